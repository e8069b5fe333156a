// Sources, one-shots, the listener and the mixer, rendered offline through the loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;

namespace {

// What the mixer makes of a centred mono sample in each stereo channel (its pan law).
constexpr float kCentre = 0.595662f;

// Checks what the mixer puts out and what the engine reports about sound. A clip of one constant
// value goes into a source, the mixer renders into a buffer, and the last frame is compared with
// value times volume times pan, so expected results can be worked out by hand. Voices move on in
// two ways: render pulls a given number of sample frames through the mixer, and engine frames
// advance them by unscaled time. The later tests build engines of their own for file loading,
// silent runs and log output.
class AudioTest : public EngineTest {
protected:
    AudioSystem& mixer() { return eng.service<AudioSystem>(); }
    // A clip holding one constant value: the mix of constants is easy to predict.
    AudioClip* constant(const std::string& name, float seconds, float value) {
        // 48000 samples for each second, so 0.1 s is 4800 equal samples.
        eng.addAsset(AudioClip::fromSamples(name, std::vector<float>(static_cast<size_t>(seconds * 48000), value)));
        return eng.asset<AudioClip>(name);
    }
    AudioSource& source(const std::string& name, AudioClip* clip, bool playNow = false) {
        auto* s = make(name).addComponent<AudioSource>();
        // Play on activation is on by default; with it off, a source made here sounds only once
        // play is called.
        s->setPlayOnActivation(false);
        s->setClip(clip);
        if (playNow) s->play();
        return *s;
    }
    // 0.1 s of the mix; returns its last frame (L, R), after gain changes have ramped in.
    Vec2 renderBlock(int frames = 4800) {
        // Two floats per frame, left and right interleaved, so the last frame is the last two.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer().render(out.data(), frames);
        return {out[out.size() - 2], out[out.size() - 1]};
    }
};

TEST_F(AudioTest, VolumeIsClampedOnWriteAndMuteKeepsPlaying) {
    AudioSource& s = source("music", constant("c", 1, 0.5f), true);
    for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.3f, 0.3f}, {1.7f, 1.0f}}) {
        s.setVolume(in);
        EXPECT_EQ(s.volume(), out) << in;
    }
    // The last write, 1.7, was clamped to 1, so the clip is heard at its full 0.5.
    EXPECT_NEAR(renderBlock().x, 0.5f * kCentre, 1e-4f);
    s.setMute(true);
    EXPECT_EQ(renderBlock().x, 0.0f);
    EXPECT_TRUE(s.isPlaying());
    s.setPitch(-2);
    EXPECT_EQ(s.pitch(), 0.0f);
}

TEST_F(AudioTest, OneShotsOverlapWithoutReplacingTheClipAndAreClippedAtTheOutput) {
    AudioClip* music = constant("music", 1, 0.1f);
    AudioClip* crash = constant("crash", 1, 0.2f);
    AudioSource& s = source("src", music, true);
    s.setLoop(true);
    s.playOneShot(crash);
    s.playOneShot(crash, 0.5f);
    EXPECT_EQ(s.clip(), music);
    EXPECT_EQ(mixer().activeVoices(), 3);
    // The music at 0.1, one crash at 0.2 and one at half of 0.2 sum to 0.4 before the pan law.
    EXPECT_NEAR(renderBlock().x, (0.1f + 0.2f + 0.1f) * kCentre, 1e-4f);
    // 0.2 * 8 = 1.6 added to the 0.4 already playing makes 2.0, and times kCentre about 1.19.
    s.playOneShot(crash, 8.0f);  // a scale above 1: the sum passes full scale and is clipped
    Vec2 lr = renderBlock();
    EXPECT_EQ(lr.x, 1.0f);
    EXPECT_EQ(lr.y, 1.0f);
    // Stop ends the one-shots along with the looping clip.
    s.stop();
    EXPECT_EQ(mixer().activeVoices(), 0);
    EXPECT_EQ(renderBlock().x, 0.0f);
}

TEST_F(AudioTest, PlayRestartsAndSetClipStops) {
    AudioClip* a = constant("a", 0.1f, 0.5f);
    AudioSource& s = source("src", a, true);
    std::vector<float> out(2 * 3600);
    mixer().render(out.data(), 3600);  // 75 ms of the 100 ms clip
    s.play();                          // from the start again: 100 ms more
    // Without the restart this would ask 150 ms of a 100 ms clip and it would have ended; with it
    // the clip is at 75 ms.
    mixer().render(out.data(), 3600);
    EXPECT_TRUE(s.isPlaying());
    // The new clip does not take over the playing state: the source is silent until play is called
    // again.
    s.setClip(constant("b", 1, 0.5f));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(renderBlock().x, 0.0f);
    s.play();
    EXPECT_TRUE(s.isPlaying());
}

// A behaviour that turns play-on-activation off in onCreate, as several creatures do.
struct Silencer : Behaviour {
    HEXMA_TYPE(Silencer)
public:
    // Looks up the source on its own object, so the source has to be there before onCreate runs.
    void onCreate() override { object().getComponent<AudioSource>()->setPlayOnActivation(false); }
};

TEST_F(AudioTest, PlayOnActivationRunsAfterCreationAndOnEachReactivation) {
    AudioClip* clip = constant("wind", 0.2f, 0.5f);
    // Assembles the object while inactive, so that activateBuilt finds all components in place:
    // onCreate runs first and can still cancel the play on activation that follows.
    auto build = [&](bool silence) -> AudioSource& {
        SceneObject& o = eng.createObjectInactiveBuild("snd", nullptr);
        auto* s = o.addComponent<AudioSource>();
        s->setClip(clip);
        if (silence) o.addComponent<Silencer>();
        eng.activateBuilt(o);
        return *s;
    };
    EXPECT_TRUE(build(false).isPlaying());
    EXPECT_FALSE(build(true).isPlaying());

    AudioSource& s = build(false);
    frames(20);  // the 0.2 s clip has ended
    EXPECT_FALSE(s.isPlaying());
    s.object().setActive(true);  // already active: no replay
    EXPECT_FALSE(s.isPlaying());
    s.object().setActive(false);
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.object().setActive(false);  // deactivation stops it
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, VoicesFinishInUnscaledTimeWhileTheGameIsPaused) {
    // At 60 frames a second, 17 frames are 0.28 s, past the 0.25 s that the clip lasts at pitch 2;
    // 90 frames are 1.5 s, three passes of the loop.
    struct Case { bool loop; float pitch; int frames; bool playing; } cases[] = {
        {false, 1, 27, true}, {false, 1, 33, false},  // a 0.5 s clip, 0.45 s and 0.55 s in
        {false, 2, 17, false},                        // twice as fast
        {true, 1, 90, true},
    };
    AudioClip* clip = constant("step", 0.5f, 0.5f);
    Time::setTimeScale(0);  // frames still drive the mix, with their unscaled time
    for (auto& k : cases) {
        AudioSource& s = source("s", clip);
        s.setLoop(k.loop);
        s.setPitch(k.pitch);
        s.play();
        frames(k.frames);
        EXPECT_EQ(s.isPlaying(), k.playing) << k.loop << " " << k.pitch << " " << k.frames;
        s.stop();
    }
    // Scaled engine time has not moved at all, so the voices ended by another clock.
    EXPECT_EQ(eng.time(), 0.0);
    Time::setTimeScale(1);
}

TEST_F(AudioTest, AttenuationAndPanFollowTheListener) {
    // The listener stands at (10, 0, 5) looking along +X, so its right is -Z.
    SceneObject& ears = make("BedCam");
    ears.setPosition({10, 0, 5});
    ears.setEulerAngles({0, 90, 0});
    ears.addComponent<AudioListener>();
    // Gain is 0.5 / distance from 1 m on, so 0.05 at 10 m. Ahead, each ear gets kCentre of it;
    // straight to one side, that ear gets all of it, 0.5 / 3 at 3 m, and the other none.
    struct Case { Vec3 offset; float l, r; } cases[] = {
        {{1, 0, 0}, 0.5f * kCentre, 0.5f * kCentre},          // 1 m ahead
        {{10, 0, 0}, 0.05f * kCentre, 0.05f * kCentre},       // 1/r beyond the reference distance
        {{0.5f, 0, 0}, 0.5f * kCentre, 0.5f * kCentre},       // closer than 1 m: no louder
        {{0, 0, -3}, 0.0f, 0.5f / 3},                         // 3 m to the right
        {{0, 0, 3}, 0.5f / 3, 0.0f},                          // 3 m to the left
    };
    AudioClip* clip = constant("steps", 1, 0.5f);
    for (auto& k : cases) {
        AudioSource& s = source("src", clip);
        s.spatial = true;
        s.object().setPosition(ears.position() + k.offset);
        s.play();
        frames(1);  // the listener and the source take their places
        Vec2 lr = renderBlock();
        EXPECT_NEAR(lr.x, k.l, 1e-4f) << k.offset.x << "," << k.offset.z;
        EXPECT_NEAR(lr.y, k.r, 1e-4f) << k.offset.x << "," << k.offset.z;
        // Otherwise this source would still sound in the next case's mix.
        s.stop();
    }
}

TEST_F(AudioTest, TheNewestActiveListenerIsHeardAndTheFallbackOtherwise) {
    SceneObject& left = make("PlayerCam");
    left.setPosition({-3, 0, 0});  // the source at the origin is 3 m to its right
    SceneObject& right = make("CarCam");
    right.setPosition({3, 0, 0});
    // The fallback is a plain object, not a listener component, and is used when no listener is
    // enabled.
    mixer().setListenerFallback([&] { return &left; });
    AudioSource& s = source("engine", constant("hum", 1, 0.5f), false);
    s.spatial = true;
    s.setLoop(true);
    s.play();
    auto* l = left.addComponent<AudioListener>();
    auto* r = right.addComponent<AudioListener>();
    // Each step starts from the state the last one left, so the order matters: the third switches
    // the right listener on after the left one, and the fourth switches just the right one off.
    struct Step { bool leftOn, rightOn, heardRight; } steps[] = {
        {false, false, true},  // no listener: the fallback, the camera on the left
        {true, false, true},
        {true, true, false},   // the car cam switched on last wins
        {true, false, true},   // switching it off hands back
    };
    for (auto& st : steps) {
        l->setEnabled(st.leftOn);
        r->setEnabled(st.rightOn);
        frames(1);
        Vec2 lr = renderBlock();
        // Only which ear is louder is compared: the source is to the right of the left camera and
        // to the left of the right one.
        EXPECT_EQ(lr.y > lr.x, st.heardRight) << st.leftOn << st.rightOn;
    }
}

TEST_F(AudioTest, APositionalOneShotOutlivesItsObjectButASourcesOwnDoesNot) {
    AudioClip* laugh = constant("hexmaSkrattar", 1, 0.5f);
    SceneObject& hexma = make("HexmaParent");
    auto* s = hexma.addComponent<AudioSource>();
    s->playOneShot(laugh);
    // This voice is not tied to the object, so it survives the destroy below; clip value 0.5 at
    // scale 0.5 leaves 0.25.
    playClipAtPoint(laugh, hexma.position() + Vec3{0, 0, 1}, 0.5f);
    EXPECT_EQ(mixer().activeVoices(), 2);
    eng.destroy(&hexma);
    frames(1);
    EXPECT_EQ(mixer().activeVoices(), 1);
    EXPECT_NEAR(renderBlock().x, 0.25f * kCentre, 1e-4f);
}

TEST_F(AudioTest, ListenerVolumeScalesEverythingAndPauseHoldsEverything) {
    AudioSource& s = source("menuMusic", constant("m", 1, 0.5f), true);
    // Value set, value read back, left channel: 2 reads as 1 and gives 0.5 * kCentre, -1 reads as
    // 0 and gives silence.
    struct Case { float set, read, left; } cases[] = {{0.5f, 0.5f, 0.25f * kCentre}, {2, 1, 0.5f * kCentre}, {-1, 0, 0}};
    for (auto& k : cases) {
        AudioListener::setVolume(k.set);
        EXPECT_EQ(AudioListener::volume(), k.read);
        EXPECT_NEAR(renderBlock().x, k.left, 1e-4f);
    }
    // The last case left the volume at 0, which would hide the effect of the pause.
    AudioListener::setVolume(1);
    AudioListener::setPause(true);
    source("late", constant("l", 1, 0.5f), true);  // started while paused: held too
    EXPECT_EQ(renderBlock().x, 0.0f);
    frames(120);  // two seconds: a paused 1 s clip does not run out
    EXPECT_TRUE(s.isPlaying());
    AudioListener::setPause(false);
    // Both clips were held, so they now sound together: 0.5 + 0.5 = 1.0 times kCentre.
    EXPECT_NEAR(renderBlock().x, 1.0f * kCentre, 1e-4f);
}

TEST_F(AudioTest, EveryStartIsTracedWithTheClipAndTheObjectThatPlayedIt) {
    Trace::captureToMemory();
    AudioClip* c = constant("knock", 0.05f, 0.1f);
    auto& door = make("House");
    AudioSource& s = source("Door", c);
    // The trace names a source by its path, hence House/Door below.
    s.object().setParent(&door);
    s.play();
    s.playOneShot(c);
    playClipAtPoint(c, {1, 0, 0}, 1.0f, &door);
    playClipAtPoint(c, {1, 0, 0});
    AudioSource& off = source("Off", c);
    off.object().setActive(false);
    off.play();  // an inactive source plays nothing and traces nothing
    std::vector<std::string> lines;
    for (const std::string& l : Trace::captured())
        if (l.find("sound_played") != std::string::npos) lines.push_back(l.substr(l.find("\"clip\"")));
    Trace::close();
    // In the order of the calls: the door's source twice, a positional sound with an owner, then
    // one without, whose source is empty.
    const std::vector<std::string> expected = {
        R"("clip": "knock", "source": "House/Door"})",
        R"("clip": "knock", "source": "House/Door"})",
        R"("clip": "knock", "source": "House"})",
        R"("clip": "knock", "source": ""})",
    };
    EXPECT_EQ(lines, expected);
}

TEST(AudioFiles, ClipsLoadFromTheAssetsThenTheBuiltAssetsAndANameWithoutAFileStaysUnresolved) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hexma-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "assets" / "sounds");
    fs::create_directories(dir / "built" / "sounds");
    // Full scale is 32768, so 16384 reads as 0.5. The rate and the sample count differ from those
    // of the other knock.wav, which tells the two apart.
    hexma::test::writeWav((dir / "assets" / "sounds" / "knock.wav").string(), {0, 16384, -16384, 32767}, 22050);
    hexma::test::writeWav((dir / "built" / "sounds" / "knock.wav").string(), {1, 2}, 48000);  // the assets' own file wins
    hexma::test::writeWav((dir / "built" / "sounds" / "creak.wav").string(), {0, 8192, 0}, 48000);
    { std::ofstream(dir / "built" / "sounds" / "broken.wav") << "not a wave file"; }
    { std::ofstream(dir / "secret.wav", std::ios::binary) << "RIFF"; }

    hexma::test::LogCapture log;
    EngineConfig cfg;
    cfg.assetsDir = (dir / "assets").string();
    Engine other(cfg);
    other.setCacheDir((dir / "built").string());
    installAudioAssets(other);
    auto* knock = other.asset<AudioClip>("knock");
    ASSERT_TRUE(knock);
    EXPECT_EQ(knock->data()->rate, 22050);
    ASSERT_EQ(knock->data()->samples.size(), 4u);
    EXPECT_NEAR(knock->data()->sample(1), 0.5f, 1e-4f);
    EXPECT_NEAR(knock->data()->sample(2), -0.5f, 1e-4f);
    auto* creak = other.asset<AudioClip>("creak");
    ASSERT_TRUE(creak);
    EXPECT_NEAR(creak->data()->sample(1), 0.25f, 1e-4f);

    // No stand-in sound for a missing, unreadable or out-of-folder name.
    EXPECT_EQ(other.asset<AudioClip>("footstepGrus"), nullptr);
    EXPECT_EQ(other.asset<AudioClip>("broken"), nullptr);
    EXPECT_EQ(other.asset<AudioClip>("../../secret"), nullptr);
    EXPECT_EQ(other.asset<AudioClip>(""), nullptr);
    // Four lookups fail but only broken warns, as its file exists and cannot be read; a missing,
    // outside or empty name just gives null.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("broken"), std::string::npos);
    fs::remove_all(dir);
}

TEST(AudioFiles, ALengthIsKnownFromTheHeaderAndTheSamplesAreReadOnTheFirstPlay) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hexma-lazy-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "sounds");
    hexma::test::writeWav((dir / "sounds" / "tick.wav").string(), std::vector<int16_t>(4410, 1000), 44100);
    // A chunk before the samples and a data chunk that claims more than the file holds.
    {
        std::ofstream f(dir / "sounds" / "short.wav", std::ios::binary);
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4), u32(100), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
        // The size says 3 but 4 bytes follow; a reader that skips only 3 would not find the data
        // chunk.
        f.write("LIST", 4), u32(3), f.write("abc\0", 4);  // odd size: padded to even
        // Claims 1000 bytes, yet three 16-bit samples follow, so the length has to respect the
        // real end of the file: 3 / 8000 s.
        f.write("data", 4), u32(1000);
        for (int16_t v : {1, 2, 3}) f.write(reinterpret_cast<const char*>(&v), 2);
    }
    struct Case { const char* label; std::string path; int channels, rate; size_t frames; } cases[] = {
        {"plain wav", (dir / "sounds" / "tick.wav").string(), 1, 44100, 4410},
        {"truncated wav", (dir / "sounds" / "short.wav").string(), 1, 8000, 3},
        {"packaged ogg", std::string(HEXMA_CACHE_DIR) + "/sounds/doorWoodOpen.ogg", 1, 22050, 9245},
    };
    for (auto& k : cases) {
        auto clip = AudioClip::fromFile(k.label, k.path);
        ASSERT_TRUE(clip) << k.label;
        EXPECT_FALSE(clip->decoded()) << k.label;
        // Read before data is called, so the length is known without decoding.
        const float probed = clip->length();
        const int channels = clip->channels();
        EXPECT_EQ(channels, k.channels) << k.label;
        EXPECT_EQ(clip->rate(), k.rate) << k.label;
        EXPECT_FLOAT_EQ(probed, static_cast<float>(k.frames) / static_cast<float>(k.rate)) << k.label;
        const auto& d = clip->data();
        EXPECT_TRUE(clip->decoded()) << k.label;
        EXPECT_EQ(d->channels, channels) << k.label;
        EXPECT_GT(d->frames(), 0u) << k.label;
        // Compared in seconds, so the decoded data need not keep the file's sample rate.
        EXPECT_FLOAT_EQ(static_cast<float>(d->frames()) / static_cast<float>(d->rate), probed) << k.label;
    }

    // A file that goes away between the scene naming it and its first play: nothing plays, no crash.
    hexma::test::LogCapture log;
    Engine e;
    // Succeeds while the file exists and reads no samples, so the loss of the file shows up only
    // at play, as one warning.
    auto clip = AudioClip::fromFile("tick", (dir / "sounds" / "tick.wav").string());
    ASSERT_TRUE(clip);
    fs::remove_all(dir);
    auto* s = e.createObject("clock").addComponent<AudioSource>();
    s->setClip(clip.get());
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(e.service<AudioSystem>().activeVoices(), 0);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("tick"), std::string::npos);
}

TEST(AudioSilent, ASilentRunKeepsEveryClockWithoutDecodingOrMixing) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hexma-silent-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    hexma::test::writeWav((dir / "step.wav").string(), std::vector<int16_t>(24000, 8000), 48000);  // 0.5 s
    Engine e;
    auto& audio = e.service<AudioSystem>();
    // Has to come before anything plays: a change is refused while a voice is active, as tried
    // below.
    ASSERT_TRUE(audio.setSilent(true));
    EXPECT_FALSE(audio.hasMixer());
    auto step = AudioClip::fromFile("step", (dir / "step.wav").string());
    ASSERT_TRUE(step);
    auto make = [&](const char* name, bool loop) {
        auto* s = e.createObject(name).addComponent<AudioSource>();
        s->setPlayOnActivation(false);
        s->setClip(step.get());
        s->setLoop(loop);
        s->play();
        return s;
    };
    AudioSource* once = make("once", false);
    AudioSource* looped = make("looped", true);
    EXPECT_FALSE(audio.setSilent(false)) << "switched while something plays";
    auto run = [&](int n) { for (int i = 0; i < n; ++i) e.frame(1.0 / 60); };
    run(24);  // 0.4 s
    EXPECT_TRUE(once->isPlaying());
    audio.setPaused(true);
    run(60);  // paused: the clock holds
    EXPECT_TRUE(once->isPlaying());
    audio.setPaused(false);
    // 24 + 9 frames are 0.55 s of playing, just past the 0.5 s clip, as the 60 paused frames do
    // not count.
    run(9);  // past 0.5 s of playing
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    // The voices kept time without the samples, since the clip's length is known before decoding.
    EXPECT_FALSE(step->decoded());
    std::vector<float> out(200);
    audio.render(out.data(), 100);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    // Heard again once nothing plays: the mixer it let go is made anew, and mixes.
    looped->stop();
    ASSERT_TRUE(audio.setSilent(false));
    ASSERT_TRUE(audio.hasMixer());
    once->play();
    audio.render(out.data(), 100);
    // 8000 / 32768 is about 0.244, times kCentre 0.145, clear of the 0.1 limit.
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);
    fs::remove_all(dir);
}

TEST(AudioQuiet, AHeadlessRunPrintsNothingAboutAudio) {
    hexma::test::LogCapture log;
    ::testing::internal::CaptureStderr();
    {
        // The engine lives in an inner scope, so what its shutdown prints is captured as well.
        Engine e;
        e.addAsset(AudioClip::fromSamples("c", clipgen::tone(440, 0.1f)));
        auto* s = e.createObject("music").addComponent<AudioSource>();
        s->setClip(e.asset<AudioClip>("c"));
        s->play();
        playClipAtPoint(e.asset<AudioClip>("c"), {1, 2, 3});
        // Half a second, well past the 0.1 s tone.
        for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(e.service<AudioSystem>().clock(), AudioSystem::Clock::Frame);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
