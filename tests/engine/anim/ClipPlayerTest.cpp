// Clip player: play / continue / restart, is-playing timing, cross-fade, speed, default clip.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "AnimTestSupport.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Time.h"
#include "tests/support/Fixture.h"

namespace hexma::test {
namespace {

using engine::ClipPlayer;

// Checks which clip moves an object, for how long and from what time, as clips are played,
// cross-faded, stopped, sped up, aliased or disabled. The fixture gives a test an object and a
// player with clip A, which slides x from 0 to 1 in one second, clip B, which holds x at 5, and
// the looping slide L. Tests issue a command, advance the engine with frames or runFor, then read
// the player's state and the object's position. Play and stop change that state at once, while the
// pose waits for the next frame. The order of the fields matters: player is built from obj.
class ClipPlayerTest : public EngineTest {
protected:
    engine::SceneObject& obj = make("Prop");
    ClipPlayer* player = obj.addComponent<ClipPlayer>();
    void SetUp() override {
        player->addClip(slideClip(eng, "A"));
        player->addClip(holdClip(eng, "B", 5.0f));
        player->addClip(slideClip(eng, "L", 1.0f, true));
    }
};

// One scripted command. Run reads value as seconds to advance, Cross reads it as the fade time,
// Play and Stop read just clip, and StopAll reads neither.
struct Step {
    enum Op { Play, Cross, Stop, StopAll, Run } op;
    const char* clip = "";
    float value = 0;
};

struct PlayCase {
    const char* name;
    std::vector<Step> steps;
    std::map<std::string, bool> playing;  // expected isPlaying per clip
    float timeA = -1;                     // expected time of "A" (-1: not checked)
    float x = NAN;                        // expected position x (NaN: not checked)
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the bytes of the struct.
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }


class PlaySemantics : public ClipPlayerTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlaySemantics, FollowTheTable) {
    const PlayCase& c = GetParam();
    for (const Step& s : c.steps) {
        switch (s.op) {
            case Step::Play: player->play(s.clip); break;
            case Step::Cross: player->crossFade(s.clip, s.value); break;
            case Step::Stop: player->stop(s.clip); break;
            case Step::StopAll: player->stop(); break;
            case Step::Run: runFor(s.value); break;
        }
    }
    for (auto& [clip, want] : c.playing) EXPECT_EQ(player->isPlaying(clip), want) << clip;
    if (c.timeA >= 0) {
        EXPECT_NEAR(player->time("A"), c.timeA, 1e-3);
    }
    // Any number could be a valid x, so NaN marks an unset one; it needs isnan because NaN
    // compares unequal even to itself.
    if (!std::isnan(c.x)) {
        EXPECT_NEAR(obj.localPosition().x, c.x, 1e-3);
    }
}

// Play on a running clip keeps its time: 0.5 s, play again, 0.25 s more reads 0.75. After 1.5 s
// the clip has ended, so play puts its time at 0, while x stays 1 until a frame runs. Stopping A,
// or replacing it by B, also puts its time at 0, but a clip that runs out keeps time 1. L after
// 2.5 s is halfway through its third pass, so x is 0.5.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaySemantics,
    ::testing::Values(
        PlayCase{"PlayStartsAtOnce", {{Step::Play, "A"}}, {{"A", true}}, 0},
        PlayCase{"PlayOnAPlayingClipContinues",
                 {{Step::Play, "A"}, {Step::Run, "", 0.5f}, {Step::Play, "A"}, {Step::Run, "", 0.25f}},
                 {{"A", true}}, 0.75f, 0.75f},
        PlayCase{"PlayOnAnEndedClipStartsAgain",
                 {{Step::Play, "A"}, {Step::Run, "", 1.5f}, {Step::Play, "A"}}, {{"A", true}}, 0, 1.0f},
        PlayCase{"RestartedClipRunsFromItsStart",
                 {{Step::Play, "A"}, {Step::Run, "", 1.5f}, {Step::Play, "A"}, {Step::Run, "", 0.25f}},
                 {{"A", true}}, 0.25f, 0.25f},
        PlayCase{"PlayStopsTheOthers",
                 {{Step::Play, "A"}, {Step::Run, "", 0.5f}, {Step::Play, "B"}, {Step::Run, "", 0.1f}},
                 {{"A", false}, {"B", true}}, 0, 5.0f},
        PlayCase{"StopKeepsThePoseAndRewinds",
                 {{Step::Play, "A"}, {Step::Run, "", 0.5f}, {Step::Stop, "A"}, {Step::Run, "", 0.5f}},
                 {{"A", false}}, 0, 0.5f},
        PlayCase{"StopAllStopsFadingClipsToo",
                 {{Step::Play, "A"}, {Step::Cross, "B", 1.0f}, {Step::Run, "", 0.2f}, {Step::StopAll}},
                 {{"A", false}, {"B", false}}},
        PlayCase{"OnceClipEndsOnItsLastPose", {{Step::Play, "A"}, {Step::Run, "", 2.0f}}, {{"A", false}}, 1.0f, 1.0f},
        PlayCase{"LoopingClipKeepsPlaying", {{Step::Play, "L"}, {Step::Run, "", 2.5f}}, {{"L", true}}, -1, 0.5f},
        PlayCase{"UnknownClipChangesNothing", {{Step::Play, "A"}, {Step::Play, "Nope"}, {Step::Run, "", 0.5f}},
                 {{"A", true}, {"Nope", false}}, 0.5f}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The frame after which a once-clip no longer plays: true from the call to the last frame.
struct EndCase {
    float speed, timeScale;
    // One frame less than the one-second clip takes: 60 / (|speed| * timeScale) - 1 at 60 frames a
    // second, so speed 3 at time scale 2 takes 10 frames and gives 9.
    int lastPlayingFrame;
};

class IsPlayingTiming : public ClipPlayerTest, public ::testing::WithParamInterface<EndCase> {};

// A clip played for the first time at a negative speed starts at its end, so the -1 case also
// lasts 60 frames and finishes on x 0.
TEST_P(IsPlayingTiming, TrueUntilTheFrameTheClipEnds) {
    const EndCase& c = GetParam();
    engine::Time::setTimeScale(c.timeScale);
    player->setSpeed("A", c.speed);
    player->play("A");
    EXPECT_TRUE(player->isPlaying("A"));
    frames(c.lastPlayingFrame);
    EXPECT_TRUE(player->isPlaying("A"));
    frames(1);
    EXPECT_FALSE(player->isPlaying("A"));
    EXPECT_NEAR(obj.localPosition().x, c.speed > 0 ? 1.0f : 0.0f, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, IsPlayingTiming,
                         ::testing::Values(EndCase{1, 1, 59}, EndCase{2, 1, 29}, EndCase{0.5f, 1, 119},
                                           EndCase{-1, 1, 59}, EndCase{1, 0.5f, 119}, EndCase{3, 2, 9}));

TEST_F(ClipPlayerTest, CrossFadeBlendsByWeightsThenStopsTheOldClip) {
    player->addClip(holdClip(eng, "Zero", 0.0f, 5.0f));
    player->play("Zero");
    frames(1);
    player->crossFade("B", 1.0f);
    EXPECT_FLOAT_EQ(player->weight("B"), 0.0f);
    // Thirty of the fade's 60 frames, so each weight has gone half its way and the two still sum
    // to 1.
    frames(30);
    EXPECT_NEAR(player->weight("Zero"), 0.5f, 1e-3);
    EXPECT_NEAR(player->weight("B"), 0.5f, 1e-3);
    EXPECT_NEAR(obj.localPosition().x, 2.5f, 1e-2);  // halfway between 0 and 5
    EXPECT_TRUE(player->isPlaying("Zero"));
    // 61 frames in all, one past the end of the fade, which leaves room for rounding in the summed
    // frame times.
    frames(31);
    EXPECT_FALSE(player->isPlaying("Zero"));
    EXPECT_FLOAT_EQ(player->weight("B"), 1.0f);
    EXPECT_NEAR(obj.localPosition().x, 5.0f, 1e-4);
}

TEST_F(ClipPlayerTest, CrossFadeToAPlayingClipContinuesItsTime) {
    player->play("A");
    runFor(0.5);
    player->crossFade("A", 0.3f);
    frames(1);
    EXPECT_TRUE(player->isPlaying("A"));
    // A restart would read 1/60 here; the clip goes on from 0.5 instead.
    EXPECT_NEAR(player->time("A"), 0.5f + 1.0f / 60, 1e-3);
}

TEST_F(ClipPlayerTest, SpeedPersistsAcrossPlaysAndStops) {
    player->setSpeed("A", 2);
    player->play("A");
    runFor(0.25);
    EXPECT_NEAR(player->time("A"), 0.5f, 1e-3);
    player->stop("A");
    player->play("B");
    player->play("A");
    EXPECT_FLOAT_EQ(player->speed("A"), 2.0f);
    // Half a second at speed 2 covers the whole one-second clip, so A ends here because its speed
    // outlived the stop and the plays.
    runFor(0.5);
    EXPECT_FALSE(player->isPlaying("A"));
    EXPECT_FLOAT_EQ(player->speed("Nope"), 1.0f);
}

TEST_F(ClipPlayerTest, NegativeSpeedRunsBackToTheStartPoseAndStopsThere) {
    player->play("A");
    runFor(0.5);
    player->setSpeed("A", -1);
    // Back from 0.5 by 0.4 leaves 0.1; the next 0.2 s would pass 0, so the clip stops there and x
    // is held at 0.
    runFor(0.4);
    EXPECT_TRUE(player->isPlaying("A"));
    EXPECT_NEAR(obj.localPosition().x, 0.1f, 1e-3);
    runFor(0.2);
    EXPECT_FALSE(player->isPlaying("A"));
    EXPECT_FLOAT_EQ(obj.localPosition().x, 0.0f);
    runFor(0.5);
    EXPECT_FLOAT_EQ(obj.localPosition().x, 0.0f);  // stays on the start pose
    // Speed 1 again: the clip starts from its start, not from where it stopped going back.
    player->setSpeed("A", 1);
    player->play("A");
    frames(1);
    EXPECT_NEAR(player->time("A"), 1.0f / 60, 1e-4);
}

// The day reset: an ended wake-up clip played at -50 runs back from its end within a frame or two.
TEST_F(ClipPlayerTest, EndedClipPlayedAtMinusFiftyRewindsFromItsEnd) {
    player->play("A");
    runFor(1.5);
    ASSERT_FLOAT_EQ(obj.localPosition().x, 1.0f);
    // The speed is set before play, as its sign decides which end the ended clip restarts from.
    player->setSpeed("A", -50);
    player->play("A");
    EXPECT_TRUE(player->isPlaying("A"));
    frames(1);
    // One frame at -50 goes back 50/60, about 0.833 s, to x 0.167; a second would pass the start,
    // so the clip ends there.
    EXPECT_NEAR(obj.localPosition().x, 1.0f - 50.0f / 60, 1e-3);
    frames(1);
    EXPECT_FALSE(player->isPlaying("A"));
    EXPECT_FLOAT_EQ(obj.localPosition().x, 0.0f);
}

struct DefaultCase {
    const char* name;
    bool playAutomatically;
    bool viaEnable;  // switched on by enabling the component rather than activating the object
    bool expectPlaying;
};
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }


class DefaultClip : public EngineTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultClip, PlaysWhenTheObjectIsActivated) {
    const DefaultCase& c = GetParam();
    auto& o = make("Camera");
    // The object is inactive while the player is set up, so defaultClip and playAutomatically are
    // in place before the activation that acts on them.
    o.setActive(false);
    auto* p = o.addComponent<ClipPlayer>();
    p->addClip(slideClip(eng, "Rise"));
    p->defaultClip = "Rise";
    p->playAutomatically = c.playAutomatically;
    // Here the object is active but the component is not: ten frames play nothing, and enabling
    // the component is what starts the clip.
    if (c.viaEnable) {
        p->setEnabled(false);
        o.setActive(true);
        frames(10);
        EXPECT_FALSE(p->isPlaying());
        p->setEnabled(true);
    } else {
        o.setActive(true);
    }
    EXPECT_EQ(p->isPlaying("Rise"), c.expectPlaying);
    if (!c.expectPlaying) return;
    runFor(0.5);
    // Leaving the world stops the clip and keeps the pose; coming back plays it afresh.
    o.setActive(false);
    EXPECT_FALSE(p->isPlaying("Rise"));
    frames(5);
    EXPECT_NEAR(o.localPosition().x, 0.5f, 1e-3);
    o.setActive(true);
    EXPECT_TRUE(p->isPlaying("Rise"));
    frames(1);
    EXPECT_NEAR(p->time("Rise"), 1.0f / 60, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Table, DefaultClip,
                         ::testing::Values(DefaultCase{"OnActivation", true, false, true},
                                           DefaultCase{"OnEnable", true, true, true},
                                           DefaultCase{"NotWithoutPlayAutomatically", false, false, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ClipPlayerTest, DisabledPlayerHoldsItsPose) {
    player->play("A");
    runFor(0.5);
    player->setEnabled(false);
    runFor(0.5);
    EXPECT_NEAR(obj.localPosition().x, 0.5f, 1e-3);
    EXPECT_FALSE(player->isPlaying());
}

// A door others drive by a shared name: the alias plays the real clip, both names report it,
// stopping by either name stops it, and malformed entries are reported at load.
TEST_F(ClipPlayerTest, AnAliasPlaysItsClipAndBothNamesAnswerForIt) {
    // Each entry is alias=clip. The second names a clip the player lacks, so has and play treat
    // the alias as unknown too.
    player->aliases = {"Open=A", "Broken=Missing"};
    EXPECT_TRUE(player->has("Open"));
    EXPECT_FALSE(player->has("Broken")) << "an alias of an unknown clip is unknown";
    EXPECT_FALSE(player->play("Broken"));
    ASSERT_TRUE(player->play("Open"));
    EXPECT_TRUE(player->isPlaying("A"));
    EXPECT_TRUE(player->isPlaying("Open"));
    runFor(0.5);
    EXPECT_NEAR(obj.localPosition().x, 0.5f, 1e-2);
    player->stop("Open");
    EXPECT_FALSE(player->isPlaying("A"));
    player->play("A");
    EXPECT_TRUE(player->isPlaying("Open"));

    struct Case { const char* entry; bool ok; };
    // Only the form is checked: Open=A passes although this bare player has no clip A. An entry
    // fails without an equals sign, with either side empty, or with the same name on both.
    const Case cases[] = {{"Open=A", true}, {"NoEquals", false}, {"=A", false}, {"Open=", false}, {"A=A", false}};
    for (const Case& c : cases) {
        ClipPlayer p;
        p.aliases = {c.entry};
        std::vector<std::string> problems;
        p.validate(problems);
        EXPECT_EQ(problems.empty(), c.ok) << c.entry;
    }
}

// A closing swing that starts from the current pose: played on a closed door it stays closed,
// on an open one it closes along its own curve, and from half-way it closes from half-way.
TEST_F(ClipPlayerTest, AFromCurrentTrackStartsWhereThePropertyStands) {
    auto c = std::make_unique<engine::AnimationClip>("Close");
    engine::ClipTrack t;
    t.kind = engine::TrackKind::Rotation;
    t.fromCurrent = true;
    t.times = {0, 1};
    const engine::Quat open = engine::Quat::euler({0, 90, 0}), shut = engine::Quat::identity();
    t.values = {open.x, open.y, open.z, open.w, shut.x, shut.y, shut.z, shut.w};
    c->tracks.push_back(t);
    c->length = 1;
    // The player gets the address before the move below, which leaves c empty while the clip
    // itself stays where it is.
    player->addClip(c.get());
    eng.addAsset(std::move(c));
    struct Case { float startYaw; float yawAtHalf; };
    // At half time half of the starting yaw is left: 90 gives 45, 45 gives 22.5, and a door at 0
    // does not swing open first.
    const Case cases[] = {{0, 0}, {90, 45}, {45, 22.5f}};
    for (const Case& k : cases) {
        obj.setLocalRotation(engine::Quat::euler({0, k.startYaw, 0}));
        player->play("Close");
        runFor(0.5);
        EXPECT_NEAR(engine::angleBetween(obj.localRotation(), engine::Quat::euler({0, k.yawAtHalf, 0})), 0, 0.5f)
            << "from " << k.startYaw;
        // 1.1 s in all, past the one-second length, so the clip has ended and the next case's play
        // takes the new rotation as its start.
        runFor(0.6);
        EXPECT_NEAR(engine::angleBetween(obj.localRotation(), shut), 0, 1e-2f) << "from " << k.startYaw;
    }
}

}  // namespace
}  // namespace hexma::test
