// Timed sequences: synchronous start, waits in game and real time, lifetime with the host object.
#include "engine/core/Time.h"
#include "engine/sequence/SequenceRunner.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;
using hexma::test::LogCapture;

namespace {

// Host's coroutines write a line to its log before or after a wait, so the order and number of
// entries tell which steps have run. The fixture puts one Host on an active object; a test starts
// sequences on it, moves the engine on with frames or runFor, and then compares the log. Tests
// that need a parent object, or a host that can be destroyed, build their own. Starting a sequence
// and advancing time are separate steps, which lets a test look at the log before the first frame.
class Host : public Behaviour {
    HEXMA_TYPE(Host)
public:
    std::vector<std::string> log;
    bool flag = false;
    Sequence waits(float s) {
        log.push_back("start");
        co_await wait(s);
        log.push_back("after game wait");
    }
    Sequence realWait(float s) {
        co_await waitRealtime(s);
        log.push_back("after real wait");
    }
    Sequence child() {
        log.push_back("child start");
        co_await wait(0.5f);
        log.push_back("child end");
    }
    Sequence parent() {
        // The child starts within this same step, so its first entry is in the log before
        // startSequence returns.
        co_await run(child());
        log.push_back("parent resumed");
    }
    Sequence untilFlag() {
        co_await until([this] { return flag; });
        log.push_back("flag seen");
    }
    Sequence frameByFrame(int n) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            log.push_back("frame");
        }
    }
    Sequence endOfFrameMark() {
        co_await endOfFrame();
        log.push_back("end of frame");
    }
    Sequence deactivateSelfThenContinue() {
        // Ends the sequence from inside it: the code up to the next co_await still runs, but that
        // wait does not come back.
        object().setActive(false);
        log.push_back("still running this step");
        co_await wait(0.1f);
        log.push_back("never");
    }
};

class SequenceTest : public EngineTest {
protected:
    SceneObject& obj = make("Host");
    // Initialised from obj, so obj has to stay declared above it.
    Host* host = obj.addComponent<Host>();
};

TEST_F(SequenceTest, RunsSynchronouslyToItsFirstWait) {
    host->startSequence(host->waits(1.0f));
    EXPECT_EQ(host->log, (std::vector<std::string>{"start"}));
    runFor(0.9);
    EXPECT_EQ(host->log.size(), 1u);
    // 0.9 s is short of the 1 s wait; 0.2 s more makes 1.1 s and passes it.
    runFor(0.2);
    EXPECT_EQ(host->log.back(), "after game wait");
}

TEST_F(SequenceTest, GameWaitsFreezeAtTimeScaleZeroWhileRealWaitsGoOn) {
    host->startSequence(host->waits(0.5f));
    host->startSequence(host->realWait(0.5f));
    Time::setTimeScale(0);
    // 60 frames are about one second of real time, twice the real wait, while game time has not
    // moved at all.
    frames(60);
    EXPECT_EQ(host->log, (std::vector<std::string>{"start", "after real wait"}));
    Time::setTimeScale(1);
    runFor(0.6);
    EXPECT_EQ(host->log.back(), "after game wait");
}

TEST_F(SequenceTest, ManyInstancesRunAtOnceAndAHandleStopsOne) {
    SequenceHandle a = host->startSequence(host->waits(0.5f));
    host->startSequence(host->waits(0.5f));
    host->startSequence(host->waits(0.5f));
    host->stopSequence(a);
    EXPECT_FALSE(host->isRunning(a));
    runFor(1.0);
    // Three sequences began the same 0.5 s wait and one was stopped, which leaves two entries.
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "after game wait"), 2);
}

TEST_F(SequenceTest, AwaitingAChildResumesTheParentWhenTheChildEnds) {
    host->startSequence(host->parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"child start"}));
    runFor(0.3);
    EXPECT_EQ(host->log.size(), 1u);
    runFor(0.4);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child start", "child end", "parent resumed"}));
}

TEST_F(SequenceTest, UntilNextFrameAndEndOfFrameWaits) {
    host->startSequence(host->untilFlag());
    host->startSequence(host->frameByFrame(3));
    frames(2);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "frame"), 2);
    // Set between frames, so the condition is first seen true in the third frame, the one that
    // also ends the three-frame loop.
    host->flag = true;
    frames(1);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "flag seen"), 1);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "frame"), 3);
    host->log.clear();
    host->startSequence(host->endOfFrameMark());
    frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"end of frame"}));
}

TEST_F(SequenceTest, StopOnHostDeactivationAlsoThroughAParentButNotOnDisable) {
    // Each act gets the child object, its parent and the host; continues says whether the wait
    // should still finish.
    struct Case { const char* name; std::function<void(SceneObject&, SceneObject&, Host&)> act; bool continues; };
    const Case cases[] = {
        {"disable behaviour", [](SceneObject&, SceneObject&, Host& h) { h.setEnabled(false); }, true},
        {"deactivate object", [](SceneObject& o, SceneObject&, Host&) { o.setActive(false); }, false},
        {"deactivate parent", [](SceneObject&, SceneObject& p, Host&) { p.setActive(false); }, false},
        {"destroy object", [](SceneObject& o, SceneObject&, Host&) { Engine::current().destroy(&o); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& parent = make("Parent");
        auto& o = make("Child", &parent);
        auto* h = o.addComponent<Host>();
        // Tells whether the component still exists after the act, so that the raw pointer h is
        // used only in the branch where it does.
        Ref<Host> ref(h);
        h->startSequence(h->waits(0.2f));
        c.act(o, parent, *h);
        runFor(0.5);
        if (ref) {
            EXPECT_EQ(h->log.back() == "after game wait", c.continues);
            // Both are switched on again, whichever was off. A sequence that had merely been
            // paused would finish its 0.2 s wait in the next 0.5 s and show up in the log.
            parent.setActive(true);
            o.setActive(true);
            runFor(0.5);
            EXPECT_EQ(h->log.back() == "after game wait", c.continues) << "a stopped sequence must not come back";
        } else {
            EXPECT_FALSE(c.continues);
        }
    }
}

TEST_F(SequenceTest, DeactivatingItsOwnHostFinishesTheCurrentStepOnly) {
    host->startSequence(host->deactivateSelfThenContinue());
    // Reactivated before a frame has passed, so the missing last entry shows that deactivation
    // itself ended the sequence.
    obj.setActive(true);
    runFor(0.5);
    EXPECT_EQ(host->log, (std::vector<std::string>{"still running this step"}));
    EXPECT_EQ(eng.sequences().size(), 0u);
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectDoesNothingAndWarns) {
    LogCapture logs;
    obj.setActive(false);
    SequenceHandle h = host->startSequence(host->waits(0.1f));
    EXPECT_FALSE(h);
    // Not even the entry before the first wait is there, so no part of the body ran.
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(logs.contains("cannot start a sequence"));
}

}  // namespace
