// Mornings in the shipped house as the game wires them: what a capture leaves behind for the next
// day (the look level again, the limp on the head-bob, the face zoom ready again, the doors the
// morning reset is given closed) and the blood that shows from day 4 on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_ANIM) && defined(HEXMA_WITH_UI)
#include "engine/core/Engine.h"
#include "engine/core/Overlay.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Store.h"
#include "flow/StartNewDay.h"
#include "flow/endDay.h"
#include "flow/playerCaught.h"
#include "player/CameraFollowExample.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "tests/app/HouseScene.h"
#include "utilities/SettingsKeys.h"

namespace {

class HouseMorning : public hexma::test::HouseScene {
protected:
    engine::SceneObject *player = nullptr, *eye = nullptr, *headBob = nullptr;
    hexma::playerCaught* caught = nullptr;
    hexma::CameraFollowExample* look = nullptr;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        HouseScene::SetUp();
        player = anywhere("Player");
        eye = anywhere("Main Camera");
        headBob = anywhere("HeadBob");
        ASSERT_TRUE(player && eye && headBob);
        caught = player->getComponent<hexma::playerCaught>();
        look = eye->getComponent<hexma::CameraFollowExample>();
        camera = eye->getComponent<engine::Camera>();
        ASSERT_TRUE(caught && look && camera);
    }
    // Frames until the player has control again (a morning's hand-over); the lowest field of view
    // seen on the way.
    float toControl() {
        float lowest = camera->fieldOfView;
        for (int i = 0; i < 60 * 60 && !player->activeInHierarchy(); ++i) {
            eng.frame(1.0 / 60.0);
            lowest = std::min(lowest, camera->fieldOfView);
        }
        EXPECT_TRUE(player->activeInHierarchy()) << "no hand-over of control";
        return lowest;
    }
    // Her catch as her brain raises it, the view pitched up by `pitch` degrees, until the end of the
    // day has put him back in bed; the lowest field of view on the way.
    float caughtLookingUp(float pitch) {
        look->rotationx = pitch;
        eng.frame(1.0 / 60.0);
        caught->startFOV = true;
        caught->hexmaTakePlayer = true;
        float lowest = camera->fieldOfView;
        for (int i = 0; i < 60 * 10 && player->activeInHierarchy(); ++i) {  // until he is back in bed
            eng.frame(1.0 / 60.0);
            lowest = std::min(lowest, camera->fieldOfView);
        }
        EXPECT_FALSE(player->activeInHierarchy()) << "the day did not end";
        return lowest;
    }
    bool bloodOverlayDrawn() {
        auto* overlay = eng.findService<engine::Overlay>();
        if (!overlay) return false;
        for (const auto& item : overlay->items())
            if (item.kind == engine::OverlayItem::Kind::Quad && item.color.r > 0.4f && item.color.g == 0 &&
                item.color.a > 0.3f && item.max.x - item.min.x > 100)
                return true;
        return false;
    }
};

// Practice (she stands still), limping on: caught looking up on days 1 to 3. Every morning the view
// is level again and the zoom plays on the next catch; days 2 and 3 bring the limp to the head-bob;
// from day 4 the blood overlay is on screen and the blood lies on the bed. The house's doors start
// shut and the shipped reset names each; swung open by day, each is shut again in the morning.
TEST_F(HouseMorning, EachMorningIsLevelClosesTheDoorsLimpsByTheDayZoomsAgainAndBleedsFromDayFour) {
    engine::Store::write(hexma::keys::DiffData, 4);
    engine::Store::write(hexma::keys::limpingOnOff, 1);
    toControl();
    struct Door { const char* name; engine::Ref<engine::SceneObject> hexma::resetDay::*field; };
    const Door doors[] = {{"door1", &hexma::resetDay::door1}, {"door2", &hexma::resetDay::door2},
                          {"door3", &hexma::resetDay::door3}, {"door4", &hexma::resetDay::door4},
                          {"door5", &hexma::resetDay::door5}, {"door6", &hexma::resetDay::door6},
                          {"door10", &hexma::resetDay::door10}};
    auto* reset = anywhere("GameController")->getComponent<hexma::resetDay>();
    ASSERT_NE(reset, nullptr);
    auto hingeYaw = [&](const Door& d) {
        engine::SceneObject* hinge = anywhere(d.name)->findDescendant("Hinge");
        return hinge ? std::abs(hinge->localEulerAngles().y) : -1.0f;
    };
    for (const Door& d : doors) {
        ASSERT_NE(anywhere(d.name), nullptr) << d.name;
        EXPECT_NEAR(hingeYaw(d), 0.0f, 1.0f) << d.name << " starts shut";
        EXPECT_EQ((reset->*d.field).get(), anywhere(d.name)) << d.name << " is on the morning's list";
        anywhere(d.name)->findDescendant("Hinge")->setLocalRotation(engine::Quat::euler(0, 90, 0));
        EXPECT_NEAR(hingeYaw(d), 90.0f, 1.0f) << d.name << " swung open";
    }
    auto* steps = headBob->getComponent<hexma::Footsteps>();
    auto* body = player->getComponent<hexma::FPSControllerNEW>();
    ASSERT_TRUE(steps && body);
    struct Morning { int day; bool limp2, limp3; const char* bob; };
    const Morning mornings[] = {{2, true, false, "HeadBobAnimation2"},
                                {3, false, true, "HeadBobAnimation3"},
                                {4, false, true, "HeadBobAnimation3"}};
    for (const Morning& m : mornings) {
        SCOPED_TRACE("day " + std::to_string(m.day));
        EXPECT_LE(caughtLookingUp(40), hexma::playerCaught::kZoomedFOV) << "the face zoom of the catch";
        EXPECT_FALSE(caught->stopFOV) << "cleared when the day was reset";
        toControl();
        ASSERT_EQ(hexma::StartNewDay::daysCounter, m.day);
        EXPECT_EQ(look->rotationx, 0.0f);
        EXPECT_NEAR(eye->localEulerAngles().x, 0.0f, 1e-4f) << "the view is level";
        EXPECT_EQ(camera->fieldOfView, 65.0f);
        EXPECT_FALSE(caught->stopFOV) << "ready to zoom again";
        for (const Door& d : doors) EXPECT_NEAR(hingeYaw(d), 0.0f, 1.0f) << d.name << " closed in the morning";
        EXPECT_EQ(steps->day2, m.limp2);
        EXPECT_EQ(steps->day3, m.limp3);
        EXPECT_EQ(body->day2, m.limp2);
        EXPECT_EQ(steps->bobClip(), m.bob);
    }
    auto* bed = anywhere("bloodOnBed");
    ASSERT_NE(bed, nullptr);
    EXPECT_TRUE(bed->activeInHierarchy());
    EXPECT_NE(bed->getComponent<engine::MeshRenderer>(), nullptr) << "something to see on the bed";
    eng.frame(1.0 / 60.0);
    EXPECT_TRUE(bloodOverlayDrawn()) << "the blood overlay is on the screen";
}

}  // namespace
#endif
