// The under-bed view that turns to her face.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy/BedEyes.h"
#include "enemy/HexmaSenses.h"
#include "engine/core/Math.h"
#include "tests/support/Fixture.h"

namespace hexma::test {

using engine::Vec3;

namespace {
// Returns the angle in radians between the camera's forward axis and the direction to the point.
// The dot product is clamped because rounding can push it just past 1, where acos gives NaN and
// the comparisons would fail.
float angleTo(const engine::SceneObject& cam, Vec3 point) {
    const Vec3 f = cam.forward(), d = (point - cam.position()).normalized();
    return std::acos(std::clamp(f.x * d.x + f.y * d.y + f.z * d.z, -1.0f, 1.0f));
}
}  // namespace

class BedEyesTest : public EngineTest {};

TEST_F(BedEyesTest, EachBedsViewStartsAtItsYawAndOnceSheIsThereTurnsToHerAtItsRateAndLocksTheLook) {
    struct Case { const char* camera; float yaw; engine::Behaviour* (*add)(engine::SceneObject&); };
    const Case cases[] = {
        {"BedCam1", -90, [](engine::SceneObject& o) -> engine::Behaviour* { return o.addComponent<bedEyes>(); }},
        {"BedCam2", -90, [](engine::SceneObject& o) -> engine::Behaviour* { return o.addComponent<bedEyes2>(); }},
        {"BedCam3", 270, [](engine::SceneObject& o) -> engine::Behaviour* { return o.addComponent<bedEyes3>(); }},
    };
    auto& her = make("HexmaParent");
    her.setPosition({3, 2, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        auto& bed = make(std::string("Bed") + c.camera);
        // The bed is turned 30 degrees so that local and world rotation differ; the yaw in the
        // table is relative to the bed, hence the check on localRotation below.
        bed.setEulerAngles({0, 30, 0});
        auto& cam = make(c.camera, &bed);
        auto* look = cam.addComponent<CameraFollowExample>();
        auto* eyes = static_cast<BedEyesBase*>(c.add(cam));
        eyes->hexma = &her;
        eyes->speed = 1.0f;
        frames(1);
        EXPECT_EQ(eyes->playerStop.get(), &cam);
        EXPECT_EQ(eyes->playerStopscript.get(), look);
        // Directions are compared instead of Euler angles, since a yaw of 270 and one of -90 are
        // the same rotation.
        const Vec3 wanted = engine::Quat::euler({0, c.yaw, 0}) * Vec3{0, 0, 1};
        EXPECT_LT((cam.localRotation() * Vec3{0, 0, 1} - wanted).length(), 1e-4f);

        // Not looking yet: the view stays and the player keeps his swipe-look.
        const engine::Quat before = cam.rotation();
        frames(5);
        EXPECT_EQ(cam.rotation(), before);
        EXPECT_TRUE(look->enabled());

        eyes->lookAtHexma = true;
        const float a0 = angleTo(cam, her.position());
        frames(1);
        EXPECT_NEAR(a0 - angleTo(cam, her.position()), 1.0f / 60.0f, 1e-3f) << "at most speed x frame time";
        EXPECT_FALSE(look->enabled());
        // Switched back on by hand: a component that disables the look only once, when the turn
        // starts, would leave it on and fail the last check.
        look->setEnabled(true);
        // At 1 radian per second and 60 frames per second the whole turn takes a0 * 60 frames; an
        // a0 of 1.5 gives 90, plus 2 spare for rounding.
        frames(static_cast<int>(std::ceil(a0 * 60.0f)) + 2);
        EXPECT_LT(angleTo(cam, her.position()), 1e-3f);
        EXPECT_FALSE(look->enabled()) << "switched off again every frame while she is looked at";
    }
}

}  // namespace hexma::test
