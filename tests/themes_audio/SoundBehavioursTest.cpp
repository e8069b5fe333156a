// The player's sound bank, the day title's sting, the ambience and calm music players and the
// hunt music's start and stop.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"
#include "tests/support/Fixture.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/HuntMusic.h"
#include "themes_audio/soundEffects.h"

using namespace engine;
using namespace hexma;
using hexma::test::EngineTest;

namespace {

// Judges the sound behaviours by the trace they leave. SetUp sends the trace to memory and heard()
// hands back the clips started since its last call, so it works as a cursor: a call whose result
// is dropped still moves it on.
class SoundBehavioursTest : public EngineTest {
protected:
    void SetUp() override { Trace::captureToMemory(); }
    void TearDown() override { Trace::close(); }
    // A clip is made once for each name and then shared, so the length counts only on the first
    // call for that name: 0.5 s gives 24000 samples at 48000 a second. The sharing lets a test
    // compare clip pointers.
    AudioClip* clip(const std::string& name, float seconds = 0.5f) {
        if (!eng.asset<AudioClip>(name)) eng.addAsset(AudioClip::fromSamples(name, std::vector<float>(static_cast<size_t>(seconds * 48000), 0.1f)));
        return eng.asset<AudioClip>(name);
    }
    // The clips traced as started since the last call, in order.
    std::vector<std::string> heard() {
        std::vector<std::string> out;
        const auto& lines = Trace::captured();
        // seen_ keeps its value between calls, so lines that an earlier call has read are not
        // reported again.
        for (; seen_ < lines.size(); ++seen_)
            if (lines[seen_].find("sound_played") != std::string::npos) {
                // 9 is the length of the searched text, so `at` lands on the first letter of the
                // clip's name, which runs to the next quote.
                size_t at = lines[seen_].find("\"clip\": \"") + 9;
                out.push_back(lines[seen_].substr(at, lines[seen_].find('"', at) - at));
            }
        return out;
    }
    // Play on activation is off, so a start found in the trace comes from an explicit play and not
    // from the source waking up.
    AudioSource* sourceOn(SceneObject& o, const std::string& clipName, bool loop = true) {
        auto* s = o.addComponent<AudioSource>();
        s->setPlayOnActivation(false);
        s->setLoop(loop);
        s->setClip(clip(clipName, 5));
        return s;
    }

private:
    size_t seen_ = 0;
};

TEST_F(SoundBehavioursTest, EachBankOperationPlaysItsClipAtTheSoundObject) {
    auto& holder = make("SoundEffects");
    auto* bank = holder.addComponent<soundEffects>();
    bank->PCaught = clip("blow"), bank->PCaughtNightmare = clip("screech"), bank->hukaSig = clip("crouch");
    bank->landJumpSound = clip("land"), bank->playerHit = clip("hit");
    struct Row {
        const char* method;
        std::vector<std::string> clips;
    } rows[] = {
        {"playerCaught", {"blow"}},
        {"playerCaughtNightmare", {"blow", "screech"}},  // both start together
        {"hukarSig", {"crouch"}},
        {"playerLandJumpSound", {"land"}},
        {"playerGetHit", {"hit"}},
        {"underBed", {}},  // no clip set: nothing plays
    };
    // heard() is emptied for each row, so a row is compared only with the clips its own message
    // started.
    for (const Row& r : rows) {
        EXPECT_TRUE(holder.sendMessage(r.method)) << r.method;
        EXPECT_EQ(heard(), r.clips) << r.method;
    }
    // A positional one-shot outlives the object that asked for it.
    holder.sendMessage("playerCaught");
    // The half-second clip is expected to be still sounding two frames after its object is gone.
    eng.destroy(&holder);
    frames(2);
    EXPECT_GE(eng.service<AudioSystem>().activeVoices(), 1);
}

TEST_F(SoundBehavioursTest, TheDayTitleStingReplacesTheSourcesClipAndPlays) {
    auto& holder = make("soundHolder");
    // The source begins with another clip, so the check on clip() shows that the sting took its
    // place.
    auto* src = sourceOn(holder, "other", false);
    auto* sting = holder.addComponent<SoundEffectsPlayerInBed>();
    sting->startText = clip("bell");
    sting->startTextSound();
    EXPECT_EQ(src->clip(), clip("bell"));
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(heard(), std::vector<std::string>{"bell"});
}

TEST_F(SoundBehavioursTest, TheAmbienceStartsWithTheThemesNoiseHalloweenFirst) {
    struct Row {
        int halloween, christmas, nightmare;
        const char* expected;
    } rows[] = {{0, 0, 0, "house"}, {1, 1, 0, "halloween"}, {0, 1, 0, "christmas"}, {0, 0, 1, "house"}};
    // Row {1, 1, 0} has both themes on and expects Halloween, which fixes the order of the two;
    // the nightmare row falls back to the house clip.
    for (const Row& r : rows) {
        Store::write(keys::HalloweenOnOff, r.halloween);
        Store::write(keys::ChristmasOnOff, r.christmas);
        Store::write(keys::NightMareOnOff, r.nightmare);
        // Built inactive so that the source and the clips are in place before activation runs
        // onCreate, which picks and starts the track.
        auto& o = eng.createObjectInactiveBuild("soundHolder2", nullptr);
        auto* src = sourceOn(o, "none");
        auto* amb = o.addComponent<backgroundSound>();
        amb->audio = src;
        amb->HouseNoice = clip("house", 5), amb->SpiderNoice = clip("spider", 5);
        amb->HalloweenNoice = clip("halloween", 5), amb->ChristmasNoice = clip("christmas", 5);
        eng.activateBuilt(o);
        EXPECT_EQ(heard(), std::vector<std::string>{r.expected}) << r.expected;
        amb->changeBackgroundSpider();
        amb->changeBackgroundHouse();
        // Going back from the spider track picks the theme's clip again, not HouseNoice in every
        // case.
        EXPECT_EQ(heard(), (std::vector<std::string>{"spider", r.expected}));
        eng.destroy(&o);
        frames(1);
    }
}

TEST_F(SoundBehavioursTest, FadesStopAtTopVolAndAtZeroAndBothFlagsCancel) {
    auto& o = make("music");
    auto* src = sourceOn(o, "calm");
    src->setVolume(0);
    auto* m = o.addComponent<backgroundMusic>();
    m->topVol = 0.5f, m->fadeSpeed = 0.5f;
    // onCreate finds and keeps the source; until it has, onFrame returns before any fade.
    m->onCreate();
    m->fadeUp = true;
    // Rising from 0 at 0.5 a second, the volume is near 0.45 after 0.9 s, short of topVol, and has
    // passed 0.5 by 1.1 s, when the flag drops.
    runFor(0.9);
    EXPECT_TRUE(m->fadeUp);
    runFor(0.2);
    EXPECT_FALSE(m->fadeUp);
    EXPECT_FLOAT_EQ(src->volume(), 0.5f);
    m->fadeDown = true;
    // A fall from 0.5 at the same speed takes 1.0 s, so 1.1 s is enough to reach 0.
    runFor(1.1);
    EXPECT_FALSE(m->fadeDown);
    EXPECT_EQ(src->volume(), 0.0f);
    src->setVolume(0.25f);
    // Each frame adds a step and takes the same step away, so the volume stays at 0.25 but for
    // float rounding, and neither end is reached.
    m->fadeUp = m->fadeDown = true;
    runFor(2);
    EXPECT_TRUE(m->fadeUp && m->fadeDown);
    EXPECT_NEAR(src->volume(), 0.25f, 1e-4f);
}

TEST_F(SoundBehavioursTest, TheCalmMusicIsMutedWhileTheMusicSwitchIsNotZero) {
    auto& o = make("music");
    auto* src = sourceOn(o, "calm");
    o.addComponent<backgroundMusic>()->onCreate();
    // The 2 shows that a value other than 1 mutes as well, and the last 0 that the mute is lifted
    // again.
    for (int value : {0, 1, 2, 0}) {
        Store::write(keys::musikOnOff, value);
        frames(1);
        EXPECT_EQ(src->mute(), value != 0) << value;
    }
}

// Puts the calm and the hunt source on separate objects, with the fader beside the hunt source: it
// looks for that one on its own object and for the calm one on MusicHolder.
class HuntMusicTest : public SoundBehavioursTest {
protected:
    SceneObject* calmObj = nullptr;
    AudioSource *calm = nullptr, *hunt = nullptr;
    fadeUpDownHexmaHunt* fader = nullptr;
    void SetUp() override {
        SoundBehavioursTest::SetUp();
        calmObj = &make("musicHolder");
        calm = sourceOn(*calmObj, "calm");
        calm->setVolume(0.45f);
        calm->play();
        auto& h = make("hexmaHuntMusicHolder");
        hunt = sourceOn(h, "hunt");
        fader = h.addComponent<fadeUpDownHexmaHunt>();
        fader->MaxVolumeHunt = 0.7f, fader->MaxVolumeMusic = 0.45f, fader->MusicHolder = calmObj;
        // Drops the start of the calm track, so the tests see only what comes after it.
        heard();
    }
};

TEST_F(HuntMusicTest, TheHuntTrackStartsOncePerHuntAndTheCalmTrackWaits) {
    fader->startFade = true;
    // Ten frames with the request held must give a single start.
    frames(10);
    EXPECT_EQ(heard(), std::vector<std::string>{"hunt"});
    EXPECT_TRUE(hunt->isPlaying());
    EXPECT_FLOAT_EQ(hunt->volume(), 0.7f);
    EXPECT_EQ(calm->volume(), 0.0f);
    fader->startFade = false;  // she gave up
    frames(1);
    EXPECT_FALSE(hunt->isPlaying());
    EXPECT_FLOAT_EQ(calm->volume(), 0.45f);
    fader->startFade = true;  // a new hunt starts the track again
    frames(1);
    EXPECT_EQ(heard(), std::vector<std::string>{"hunt"});
}

TEST_F(HuntMusicTest, ACatchOrHerDeathStopsTheTrackAndClearsTheRequests) {
    // The second pass also shows that the first one left the fader ready for a new hunt.
    for (bool caught : {true, false}) {
        fader->startFade = true;
        frames(1);
        (caught ? fader->playerCaught : fader->hexmaDead) = true;
        fader->hexmaSmackPlayer = caught;
        frames(1);
        EXPECT_FALSE(hunt->isPlaying());
        EXPECT_FALSE(fader->startFade || fader->playerCaught || fader->hexmaDead || fader->hexmaSmackPlayer);
        EXPECT_FALSE(fader->musicOn || fader->startMusic);
        EXPECT_FLOAT_EQ(calm->volume(), 0.45f);
    }
}

TEST_F(HuntMusicTest, TheCalmTrackIsLeftAloneWhileTheMusicIsOffOrInTheSpiderCellar) {
    struct Row {
        const char* label;
        int music;
        bool cellar;
    } rows[] = {{"music off", 1, false}, {"in the spider cellar", 0, true}};
    for (const Row& r : rows) {
        Store::write(keys::musikOnOff, r.music);
        fader->playerSpiderCellar = r.cellar;
        // 0.3 is neither 0 nor MaxVolumeMusic (0.45), so a write to the calm volume at the start
        // or the end of the hunt would show.
        calm->setVolume(0.3f);
        fader->startFade = true;
        frames(1);
        EXPECT_TRUE(hunt->isPlaying()) << r.label;  // the hunt track itself does not follow the switch
        EXPECT_FLOAT_EQ(calm->volume(), 0.3f) << r.label;
        fader->startFade = false;
        frames(1);
        EXPECT_FLOAT_EQ(calm->volume(), 0.3f) << r.label;
    }
}

}  // namespace
