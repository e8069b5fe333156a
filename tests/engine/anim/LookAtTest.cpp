// Head look-at: the two switches, the weight clamp, the angle clamp, after the clips.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/HeadLookAt.h"
#include "tests/support/Fixture.h"

namespace hexma::test {
namespace {

using engine::HeadLookAt;
using engine::Vec3;

// Signed yaw of the head's forward in degrees (positive towards +X).
float yawOf(const engine::SceneObject& o) {
    Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
}

class LookAtTest : public EngineTest {
protected:
    engine::SceneObject& body = make("Hexma");
    engine::SceneObject& head = make("Head", &body);
    engine::SceneObject& target = make("playerPos");
    HeadLookAt* look = body.addComponent<HeadLookAt>();
    void SetUp() override {
        head.setLocalPosition({0, 1.6f, 0});
        target.setPosition({10, 1.6f, 0});  // straight to her right
        look->head = &head;
        look->target = &target;
    }
};

struct SwitchCase {
    bool enabled, active;
    float weight, maxAngle, expectYaw;
};

class LookAtSwitches : public LookAtTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LookAtSwitches, TurnOnlyWithBothOnClampedByWeightAndAngle) {
    const SwitchCase& c = GetParam();
    look->setEnabled(c.enabled);
    look->lookAtActive = c.active;
    look->weight = c.weight;
    look->maxAngle = c.maxAngle;
    frames(10);  // repeated passes must not add up
    EXPECT_NEAR(yawOf(head), c.expectYaw, 0.05f);
    EXPECT_FLOAT_EQ(look->weight, c.weight);  // the game's value is left as written
}

INSTANTIATE_TEST_SUITE_P(Table, LookAtSwitches,
                         ::testing::Values(SwitchCase{true, true, 1, 180, 90}, SwitchCase{true, false, 1, 180, 0},
                                           SwitchCase{false, true, 1, 180, 0}, SwitchCase{false, false, 1, 180, 0},
                                           SwitchCase{true, true, 5, 180, 90}, SwitchCase{true, true, -2, 180, 0},
                                           SwitchCase{true, true, 0.5f, 180, 45}, SwitchCase{true, true, 1, 70, 70},
                                           SwitchCase{true, true, 0.5f, 70, 35}));

TEST_F(LookAtTest, SwitchingOffReturnsTheHeadToItsOwnPose) {
    frames(3);
    ASSERT_NEAR(yawOf(head), 70, 0.05f);
    look->lookAtActive = false;
    frames(1);
    EXPECT_NEAR(yawOf(head), 0, 0.05f);
    look->lookAtActive = true;
    frames(1);
    look->setEnabled(false);
    frames(1);
    EXPECT_NEAR(yawOf(head), 0, 0.05f);
}

// The clip turns the head 30 degrees left; the look-at starts from that pose every frame.
TEST_F(LookAtTest, AppliesAfterTheClipsAreSampled) {
    auto clip = std::make_unique<engine::AnimationClip>("Look");
    engine::ClipTrack t;
    t.path = "Head";
    t.kind = engine::TrackKind::Rotation;
    engine::Quat q = engine::Quat::euler(0, -30, 0);
    t.times = {0};
    t.values = {q.x, q.y, q.z, q.w};
    clip->tracks.push_back(t);
    clip->length = 5;
    auto* player = body.addComponent<engine::ClipPlayer>();
    player->addClip(clip.get());
    eng.addAsset(std::move(clip));
    player->play("Look");
    look->maxAngle = 180;
    look->weight = 0.5f;
    frames(5);
    EXPECT_NEAR(yawOf(head), 30, 0.05f);  // halfway from -30 to 90
    look->lookAtActive = false;
    frames(1);
    EXPECT_NEAR(yawOf(head), -30, 0.05f);
}

}  // namespace
}  // namespace hexma::test
