// Harm in the shipped house: a player who falls out of the house is caught by the volume over the
// catch floor and put back in the hall standing, with the ambience changed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_ANIM) && defined(HEXMA_WITH_UI)
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"
#include "player/FPSControllerNEW.h"
#include "player/PlayerFloors.h"
#include "player/PlayerFreeze.h"
#include "themes_audio/BackgroundAudio.h"
#include "tests/app/HouseScene.h"
#include "utilities/SettingsKeys.h"

namespace {

class HarmHouse : public hexma::test::HouseScene {
protected:
    engine::SceneObject* player = nullptr;
    void SetUp() override {
        eng.store().write(hexma::keys::DiffData, 4);  // Practice: she keeps out of it
        HouseScene::SetUp();
        engine::Trace::captureToMemory();
        player = anywhere("Player");
        ASSERT_NE(player, nullptr);
        for (int i = 0; i < 60 * 60 && !player->activeInHierarchy(); ++i) eng.frame(1.0 / 60.0);
        ASSERT_TRUE(player->activeInHierarchy()) << "no hand-over of control";
    }
    size_t count(const std::string& event) const {
        size_t n = 0;
        for (const std::string& l : engine::Trace::captured())
            if (l.find("\"event\": \"" + event + "\"") != std::string::npos ||
                l.find("\"event\":\"" + event + "\"") != std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(HarmHouse, APlayerFallingOutOfTheHouseComesBackStandingInTheHall) {
    auto* reset = anywhere("CheckResetFloor")->getComponent<hexma::playerResetFloor>();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(reset->Sound1 && reset->Sound2 && reset->playerResetPos);
    auto* outside = reset->Sound1->getComponent<hexma::backgroundSound>();
    auto* house = reset->Sound2->getComponent<hexma::backgroundSound>();
    ASSERT_TRUE(outside && house && outside != house);
    // Out in the open the outside ambience is up and the house's down.
    auto* outsideVolume = reset->Sound1->getComponent<engine::AudioSource>();
    auto* houseVolume = reset->Sound2->getComponent<engine::AudioSource>();
    ASSERT_TRUE(outsideVolume && houseVolume);
    outsideVolume->setVolume(0.4f);
    houseVolume->setVolume(0);
    auto* body = player->getComponent<hexma::FPSControllerNEW>();
    const size_t landsBefore = count("land");
    // Beside the house, below its ground: nothing under him but the catch floor 40 units down.
    player->setPosition({-30, -12, 28});
    double fell = -1;
    for (int i = 0; i < 60 * 4 && fell < 0; ++i) {
        eng.frame(1.0 / 60.0);
        if (count("player_reset") > 0) fell = eng.time();
    }
    ASSERT_GT(fell, 0) << "the catch volume never met him";
    for (int i = 0; i < 60 * 3; ++i) eng.frame(1.0 / 60.0);
    const engine::Vec3 at = player->position(), home = reset->playerResetPos->position();
    EXPECT_NEAR(at.x, home.x, 0.5f);
    EXPECT_NEAR(at.z, home.z, 0.5f);
    EXPECT_NEAR(at.y, home.y, 0.2f) << "standing on the hall floor";
    EXPECT_TRUE(body->PlayerIsGrounded);
    EXPECT_EQ(count("land"), landsBefore) << "no landing reaction, fatal or hurt";
    EXPECT_FALSE(body->playerCaught);
    EXPECT_LT(outsideVolume->volume(), 0.2f) << "the outside fades down";
    EXPECT_GT(houseVolume->volume(), 0.2f) << "the house fades up";
}

// The freeze trap's call in the house as it is wired: the stick, the crouch and hiding buttons and
// the hand go; ten seconds later they come back with the walking speeds and the ice cracks.
TEST_F(HarmHouse, FrozenInTheHouseTheControlsGoAndComeBackTenSecondsLater) {
    auto* freeze = anywhere("GameController")->getComponent<hexma::PlayerFreeze>();
    auto* body = player->getComponent<hexma::FPSControllerNEW>();
    ASSERT_TRUE(freeze && body);
    std::vector<engine::SceneObject*> controls = {freeze->joystick.get(), freeze->crawlButtonParent.get(),
                                                  freeze->allBedButtons.get(), freeze->pickUpRay.get()};
    for (engine::SceneObject* o : controls) {
        ASSERT_NE(o, nullptr);
        o->setActive(true);
    }
    freeze->playerFreezeStuck();
    EXPECT_EQ(count("player_frozen"), 1u);
    for (engine::SceneObject* o : controls) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_EQ(body->forwardSpeed, 0);
    for (int i = 0; i < 60 * 9; ++i) eng.frame(1.0 / 60.0);
    EXPECT_GT(freeze->FreezeScreen->alpha(), 0.9f) << "the ice is up";
    EXPECT_EQ(count("player_thawed"), 0u);
    for (int i = 0; i < 60 * 2; ++i) eng.frame(1.0 / 60.0);
    EXPECT_EQ(count("player_thawed"), 1u);
    for (engine::SceneObject* o : controls) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_EQ(body->forwardSpeed, 6);
    EXPECT_EQ(body->backwardSpeed, 5);
    bool cracked = false;
    for (const std::string& l : engine::Trace::captured())
        cracked = cracked || (l.find("sound_played") != std::string::npos && l.find("iceBreak") != std::string::npos);
    EXPECT_TRUE(cracked) << "the ice-break sound";
}

}  // namespace
#endif
