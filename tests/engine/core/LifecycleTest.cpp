// Lifecycle order, activation, per-frame at time scale 0, and the physics-step cadence.
#include "engine/core/Time.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;
using hexma::test::Recorder;

namespace {

class LifecycleTest : public EngineTest {
protected:
    // The object's earlier active state is put back at the end. On an active object with an
    // enabled recorder, create and enable are therefore journalled before this returns; on an
    // inactive one nothing is journalled until activation.
    Recorder* addRecorder(SceneObject& o, const std::string& label, bool enabled = true) {
        // Added while the object is inactive, so the flags are set before creation runs.
        bool wasActive = o.activeSelf();
        o.setActive(false);
        auto* r = o.addComponent<Recorder>();
        r->journal = &journal;
        r->label = label;
        r->setEnabled(enabled);
        o.setActive(wasActive);
        return r;
    }
};

TEST_F(LifecycleTest, CreateEnableThenFirstFrameBeforeTheFirstFrameCall) {
    auto& o = make("A");
    auto* r = addRecorder(o, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable"}));
    EXPECT_EQ(r->frames, 0);
    frames(1);
    EXPECT_EQ(journal.back(), "a:first");
    EXPECT_EQ(r->frames, 1);
}

TEST_F(LifecycleTest, DisabledBehaviourIsCreatedButStartsOnlyWhenEnabled) {
    auto& o = make("A");
    auto* r = addRecorder(o, "a", false);
    frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create"}));
    EXPECT_EQ(r->frames, 0);
    r->setEnabled(true);
    // Enabling alone is not enough for the first-frame call, which needs a frame to run
    // afterwards.
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable", "a:first"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationAndFirstFrameIsNotRepeated) {
    auto& o = make("A");
    o.setActive(false);
    addRecorder(o, "a");
    EXPECT_TRUE(journal.empty());
    o.setActive(true);
    frames(1);
    // The second round of deactivating and activating adds only disable and enable, since create
    // and first happen once per behaviour.
    o.setActive(false);
    o.setActive(true);
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable", "a:first", "a:disable", "a:enable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeAndActivatingTwiceDoesNothing) {
    auto& parent = make("P");
    auto& child = make("C", &parent);
    addRecorder(child, "c");
    parent.setActive(false);
    // The child's own flag stays true while the parent's state hides it, so reactivating the
    // parent is enough to bring it back.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    // The object is already active here, so a second c:enable in the journal would mean the
    // repeated call was not ignored.
    parent.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:enable", "c:disable", "c:enable"}));
}

TEST_F(LifecycleTest, FramesRunAtTimeScaleZeroButPhysicsStepsDoNot) {
    auto& o = make("A");
    auto* r = addRecorder(o, "a");
    runFor(1.0);
    // One second gives 50 steps, which is a fixed step of 0.02 s.
    EXPECT_EQ(r->steps, 50);
    Time::setTimeScale(0);
    int framesBefore = r->frames;
    // Starts at a value no frame delta can have, so the zero checked below must come from Time.
    float seenDelta = -1;
    frames(30);
    seenDelta = Time::deltaTime();
    EXPECT_EQ(r->frames, framesBefore + 30);
    EXPECT_EQ(r->steps, 50);
    EXPECT_EQ(seenDelta, 0.0f);
    // The time scale is static and outlives this test's objects, so it is set back to normal
    // speed.
    Time::setTimeScale(1);
}

TEST_F(LifecycleTest, BehavioursRunInCreationOrder) {
    auto& a = make("A");
    auto& b = make("B");
    // The recorders are added in the opposite order to their objects, which shows that component
    // creation decides the order, not object creation.
    addRecorder(b, "b");
    addRecorder(a, "a");
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:first", "a:first"}));
}

TEST_F(LifecycleTest, DestroyRunsDisableAndDestroyAtTheEndOfTheFrame) {
    auto& o = make("A");
    auto* r = addRecorder(o, "a");
    frames(1);
    journal.clear();
    eng.destroy(&o);
    EXPECT_TRUE(journal.empty());
    // The reference already tests false although disable and destroy have not run yet. After the
    // next frame the raw pointer must not be used.
    EXPECT_FALSE(Ref<Recorder>(r));  // already invisible
    frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:disable", "a:destroy"}));
}

}  // namespace
