// State animator: entry state, parameters and transitions, play by name, speed, look-at pass.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/StateAnimator.h"
#include "tests/support/Fixture.h"

namespace hexma::test {
namespace {

using engine::StateAnimator;

// Drives a small state machine through its parameters and by state name, and checks which state it
// is in, how far its clip has run and the resulting pose. The JSON holds two looping one-second
// clips, two half-second clips that do not loop, and the animator that links them. SetUp parses
// it, hands the clips and the controller to the engine and attaches an animator to an object with
// a neck and a head bone. Transitions are taken when a frame runs, so tests set parameters,
// advance, then look at the state.
const char* kVisitor = R"({
  "clips": [
    {"name": "vIdle", "length": 1, "loop": true, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]]]}]},
    {"name": "vWalk", "length": 1, "loop": true, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}],
     "events": [{"time": 0.5, "method": "step", "arg": 1}]},
    {"name": "vFall", "length": 0.5, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, -1, 0]]]}]},
    {"name": "vBite", "length": 0.5, "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]]]}]}
  ],
  "animators": [{
    "name": "Visitor",
    "parameters": [{"name": "IsWalking", "type": "bool"}, {"name": "Speed", "type": "float", "default": 1},
                   {"name": "IsBiting", "type": "bool"}, {"name": "IsStunnedAnimator", "type": "bool"},
                   {"name": "FallDown", "type": "trigger"}, {"name": "StandUp", "type": "trigger"}],
    "states": [{"name": "Idle", "clip": "vIdle"}, {"name": "Walk", "clip": "vWalk", "speedParam": "Speed"},
               {"name": "Fallen", "clip": "vFall"}, {"name": "Bite", "clip": "vBite"}],
    "transitions": [
      {"from": "*", "to": "Fallen", "when": [{"trigger": "FallDown"}], "fade": 0},
      {"from": "Fallen", "to": "Idle", "when": [{"trigger": "StandUp"}], "exitTime": 1, "fade": 0},
      {"from": "Idle", "to": "Walk", "when": [{"param": "IsWalking", "is": true}, {"param": "Speed", "greater": 0.1}], "fade": 0},
      {"from": "Walk", "to": "Idle", "when": [{"param": "IsWalking", "is": false}], "fade": 0},
      {"from": "*", "to": "Bite", "when": [{"param": "IsBiting", "is": true}], "fade": 0}
    ]
  }]
})";

class StateAnimatorTest : public EngineTest {
protected:
    engine::SceneObject& obj = make("LittleSanta");
    engine::SceneObject& neck = make("Neck", &obj);
    engine::SceneObject& headBone = make("HeadBone", &neck);
    EventLog* log = obj.addComponent<EventLog>();
    StateAnimator* anim = nullptr;
    void SetUp() override {
        engine::ClipFileContent f = engine::parseClipFile(kVisitor, "visitor");
        ASSERT_TRUE(f.problems.empty()) << f.problems.front();
        for (auto& c : f.clips) eng.addAsset(std::move(c));
        // Taken before the move on the next line empties the pointer in f; the controller itself
        // stays at the same address.
        auto* ctl = f.animators.front().get();
        eng.addAsset(std::move(f.animators.front()));
        // Inactive until the controller and the head bone name are set, so that both are in place
        // when activation starts the animator.
        obj.setActive(false);
        anim = obj.addComponent<StateAnimator>();
        anim->controller = ctl;
        anim->headBone = "HeadBone";
        neck.setLocalPosition({0, 1.5f, 0});
        obj.setActive(true);
    }
};

TEST_F(StateAnimatorTest, ParametersDriveTransitions) {
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->setBool("IsWalking", true);
    // Below the 0.1 that the Idle to Walk transition asks for, so IsWalking alone is not enough.
    anim->setFloat("Speed", 0.05f);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");  // both conditions must hold
    anim->setFloat("Speed", 1);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Walk");
    anim->setBool("IsWalking", false);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->setBool("IsBiting", true);
    frames(1);
    EXPECT_EQ(anim->currentState(), "Bite");
    frames(5);
    EXPECT_EQ(anim->currentState(), "Bite");  // "any state" does not re-enter the state it is in
    EXPECT_TRUE(anim->getBool("IsBiting"));
    EXPECT_FALSE(anim->getBool("NoSuchParam"));
}

TEST_F(StateAnimatorTest, TriggerIsUsedOnceAndExitTimeWaitsForTheClip) {
    anim->setTrigger("FallDown");
    frames(1);
    EXPECT_EQ(anim->currentState(), "Fallen");
    EXPECT_FALSE(anim->getBool("FallDown"));  // used up
    // The trigger is not lost while exitTime holds the transition back; it stays set until the
    // transition is taken.
    anim->setTrigger("StandUp");
    frames(10);
    EXPECT_EQ(anim->currentState(), "Fallen");  // the fall clip (0.5 s) has not finished
    EXPECT_TRUE(anim->getBool("StandUp"));
    runFor(0.5);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->getBool("StandUp"));
}

TEST_F(StateAnimatorTest, SpeedParameterAndAnimatorSpeedScaleTheClip) {
    anim->setBool("IsWalking", true);
    anim->play("Walk");
    // The rates multiply: Speed 2 times animator speed 0.5 is 1, so 0.25 s of game time moves the
    // state by 0.25 s.
    anim->setFloat("Speed", 2);
    anim->speed = 0.5f;
    runFor(0.25);
    EXPECT_NEAR(anim->stateTime(), 0.25f, 1e-3);
    anim->speed = 0;  // the skeleton's attack stops the animator in place
    runFor(0.25);
    EXPECT_NEAR(anim->stateTime(), 0.25f, 1e-3);
}

TEST_F(StateAnimatorTest, PlayByNameAndClipEventsReachTheBehaviours) {
    EXPECT_FALSE(anim->play("NoSuchState"));
    EXPECT_EQ(anim->currentState(), "Idle");
    // Without this the Walk to Idle transition would leave Walk on the next frame.
    anim->setBool("IsWalking", true);
    EXPECT_TRUE(anim->play("Walk"));
    runFor(1.6);
    EXPECT_EQ(log->framesOf("step").size(), 2u);  // footsteps at 0.5 s and 1.5 s
    EXPECT_TRUE(anim->play("Walk"));              // the current state continues
    // 1.6 s in a one-second loop is 0.6 s; the second play has not set it back to 0.
    EXPECT_NEAR(anim->stateTime(), 0.6f, 1e-2);
}

TEST_F(StateAnimatorTest, SwitchedOffItFreezesAndBackOnItStartsFromTheEntryState) {
    anim->setBool("IsWalking", true);
    anim->play("Walk");
    runFor(0.5);
    anim->setEnabled(false);
    float x = obj.localPosition().x;
    runFor(0.5);
    EXPECT_FLOAT_EQ(obj.localPosition().x, x);
    anim->setFloat("Speed", 3);
    anim->setEnabled(true);
    // IsWalking is still true, but no frame has run yet to take the transition to Walk.
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 3.0f);  // parameters survive
}

TEST_F(StateAnimatorTest, LookAtPassTurnsTheHeadWithinTheClamp) {
    ASSERT_TRUE(anim->isHumanoid());
    auto& player = make("Player");
    // Level with the neck at 1.5 and straight along +X, so a full turn would be 90 degrees and the
    // clamp decides the result.
    player.setPosition({10, 1.5f, 0});
    anim->setLookAtPosition(player.position());
    // The last argument is the clamp: 0.8 leaves a fifth of 180 degrees, which is 36.
    anim->setLookAtWeight(1, 0.6f, 1, 1, 0.8f);  // the creatures' values: at most 36 degrees
    frames(3);
    engine::Vec3 f = headBone.forward();
    EXPECT_NEAR(std::atan2(f.x, f.z) * engine::kRadToDeg, 36, 0.05f);
    anim->setLookAtWeight(0);
    frames(1);
    EXPECT_NEAR(engine::angleBetween(headBone.forward(), engine::Vec3::forward()), 0, 0.05f);

    // No controller or head bone name is set on this one.
    StateAnimator* plain = make("Rat").addComponent<StateAnimator>();
    EXPECT_FALSE(plain->isHumanoid());
}

}  // namespace
}  // namespace hexma::test
