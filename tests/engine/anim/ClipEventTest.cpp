// Clip events: once per pass, at the frame the clip passes them, at any speed and time scale.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/core/Time.h"
#include "tests/support/Fixture.h"

namespace hexma::test {
namespace {

// Plays short clips with events on them and checks in which frame, how often and with what
// argument the handlers run. The table test runs segments of frames, each with its own time scale
// and frame length, and compares the logged frame numbers with the expected list. No frame may run
// before play(), because the log stores the engine's frame count while the table counts from the
// play call. Separate tests cover arguments and a handler that stops its own clip.
struct Segment {
    int frames;
    float timeScale = 1;
    double dt = 1.0 / 60;
};

struct EventCase {
    const char* name;
    float speed;
    bool loop;
    float eventTime;
    std::vector<Segment> run;
    std::vector<uint64_t> firedAt;  // frame numbers, counted from the play call
    float length = 1.0f;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }


class EventTiming : public EngineTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTiming, FiresOncePerPassAtTheRightFrame) {
    const EventCase& c = GetParam();
    auto& o = make("Hexma");
    auto* log = o.addComponent<EventLog>();
    auto* p = o.addComponent<engine::ClipPlayer>();
    auto* clip = slideClip(eng, "Walk", c.length, c.loop);
    clip->events.push_back({c.eventTime, "hit", {}});
    p->addClip(clip);
    // Set before play(), since a negative speed has to start at the clip's end: from 1.0 back to
    // 0.25 takes 0.75 s, or 45 frames.
    p->setSpeed("Walk", c.speed);
    p->play("Walk");
    for (const Segment& s : c.run) {
        engine::Time::setTimeScale(s.timeScale);
        for (int i = 0; i < s.frames; ++i) eng.frame(s.dt);
    }
    EXPECT_EQ(log->framesOf("hit"), c.firedAt);
}

// At 1/60 s a frame, 0.25 s is frame 15. At double scale it is 7.5 frames, so the event fires in
// frame 8. The pause freezes frames 11 to 30 and the last 5 come after it, giving 35. The long
// frame covers 0.33 s of a 0.1 s loop and passes 0.05, 0.15 and 0.25, hence three calls in frame
// 1.
INSTANTIATE_TEST_SUITE_P(
    Table, EventTiming,
    ::testing::Values(
        EventCase{"Forward", 1, false, 0.25f, {{120}}, {15}},
        EventCase{"AtTheStart", 1, false, 0.0f, {{120}}, {1}},
        EventCase{"AtTheEnd", 1, false, 1.0f, {{120}}, {60}},
        EventCase{"HalfTimeScale", 1, false, 0.25f, {{120, 0.5f}}, {30}},
        EventCase{"DoubleTimeScale", 1, false, 0.25f, {{60, 2.0f}}, {8}},
        EventCase{"PausedInBetween", 1, false, 0.25f, {{10}, {20, 0.0f}, {60}}, {35}},
        EventCase{"Backwards", -1, false, 0.25f, {{120}}, {45}},
        EventCase{"BackwardsAtTheEnd", -1, false, 1.0f, {{120}}, {1}},
        EventCase{"BackwardsAtTheStart", -1, false, 0.0f, {{120}}, {60}},
        EventCase{"LoopEveryPass", 1, true, 0.25f, {{180}}, {15, 75, 135}},
        EventCase{"LoopStartEveryPass", 1, true, 0.0f, {{150}}, {1, 60, 120}},
        EventCase{"LoopFastSpeed", 3, true, 0.5f, {{60}}, {10, 30, 50}},
        EventCase{"LoopBackwards", -1, true, 0.75f, {{150}}, {15, 75, 135}},
        EventCase{"SeveralPassesInOneLongFrame", 1, true, 0.05f, {{1, 1.0f, 0.33}}, {1, 1, 1}, 0.1f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(ClipEvents, PassTheirArgumentToTheMethod) {
    engine::Engine eng;
    auto& o = eng.createObject("Hexma");
    auto* log = o.addComponent<EventLog>();
    auto* p = o.addComponent<engine::ClipPlayer>();
    auto* clip = slideClip(eng, "Walk");
    clip->events = {{0.2f, "step", 1}, {0.7f, "step", 2}};
    p->addClip(clip);
    p->play("Walk");
    eng.runFor(1.5);
    EXPECT_EQ(log->args, (std::vector<int>{1, 2}));
}

// A handler that stops the clip ends its pass: later events of the same frame do not fire.
class Stopper : public engine::Behaviour {
    HEXMA_TYPE(Stopper)
public:
    // Has to be set before the event fires, because halt() uses it directly.
    engine::ClipPlayer* player = nullptr;
    int calls = 0;
    void methods(engine::Methods& m) override { m("halt", &Stopper::halt); }
    void halt() {
        ++calls;
        player->stop("Walk");
    }
};

TEST(ClipEvents, HandlerStoppingTheClipEndsThePass) {
    engine::Engine eng;
    auto& o = eng.createObject("Hexma");
    auto* s = o.addComponent<Stopper>();
    auto* p = o.addComponent<engine::ClipPlayer>();
    s->player = p;
    auto* clip = slideClip(eng, "Walk");
    clip->events = {{0.10f, "halt", {}}, {0.11f, "halt", {}}};
    p->addClip(clip);
    p->play("Walk");
    // One 0.5 s frame passes both events, so a count of 1 proves the stop took effect between
    // them.
    eng.frame(0.5);
    EXPECT_EQ(s->calls, 1);
    EXPECT_FALSE(p->isPlaying("Walk"));
}

}  // namespace
}  // namespace hexma::test
