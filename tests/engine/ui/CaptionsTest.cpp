// Captions: a captioned positional sound shows its caption while the player has captions on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Captions.h"
#include "engine/core/Overlay.h"
#include "engine/store/Store.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/Fixture.h"

using namespace engine;

namespace {

// The fixture writes a small asset folder with a caption table and two sounds, then builds an
// engine on it. A test plays a sound through an AudioSource, steps the engine and looks for the
// caption text among the overlay items, which is the end of the path from sound to screen. The
// captionsOnOff setting decides whether the text gets that far.
class CaptionsTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("hexma-captions-" + std::to_string(::getpid()));
    std::unique_ptr<Engine> eng;
    void SetUp() override {
        std::filesystem::create_directories(dir / "sounds");
        // Only DoorCreak has an entry, so Footstep serves as the sound without a caption.
        std::ofstream(dir / "sounds" / "captions.json") << R"({"DoorCreak": "[a door creaks]"})";
        hexma::test::writeWav((dir / "sounds" / "DoorCreak.wav").string(), std::vector<int16_t>(24000, 1000));
        hexma::test::writeWav((dir / "sounds" / "Footstep.wav").string(), std::vector<int16_t>(24000, 1000));
        EngineConfig cfg;
        cfg.assetsDir = dir.string();
        eng = std::make_unique<Engine>(cfg);
        installAudioAssets(*eng);
        eng->service<UiSystem>();
    }
    void TearDown() override {
        // The engine goes before the folder that its assets come from.
        eng.reset();
        std::filesystem::remove_all(dir);
    }
    bool captionShown() {
        for (auto& it : eng->service<Overlay>().items())
            if (it.kind == OverlayItem::Kind::Text && it.text == "[a door creaks]") return true;
        return false;
    }
    AudioSource* sourceWith(const char* clip, bool spatial) {
        auto& o = eng->createObject("Door");
        auto* src = o.addComponent<AudioSource>();
        src->spatial = spatial;
        src->setClip(eng->asset<AudioClip>(clip));
        return src;
    }
};

TEST_F(CaptionsTest, ShownOnlyWhileCaptionsAreOnAndOnlyForItsTime) {
    sourceWith("DoorCreak", true)->play();
    eng->frame(1.0 / 60);
    EXPECT_FALSE(captionShown()) << "captions are off by default";
    // The sound is not played again; switching the setting on is enough to bring up its caption in
    // the next frame.
    eng->store().write("captionsOnOff", 1);
    eng->frame(1.0 / 60);
    EXPECT_TRUE(captionShown());
    eng->runFor(3.0);
    EXPECT_FALSE(captionShown()) << "gone after its time";
}

TEST_F(CaptionsTest, UncaptionedAndNonPositionalSoundsShowNothing) {
    eng->store().write("captionsOnOff", 1);
    sourceWith("DoorCreak", false)->play();  // music and interface sounds are not positional
    sourceWith("Footstep", true)->play();    // no caption in the table
    eng->frame(1.0 / 60);
    // Asks the caption service itself, so a line that was held but not drawn would fail too. Each
    // sound lacks just one condition: the first is not positional, the second has no caption.
    EXPECT_TRUE(eng->service<Captions>().lines().empty());
}

}  // namespace
