// Her senses in the shipped house as the game wires them: her own trigger around her body, the
// proximity sight it opens, her catch range for a crouched player, and the three sight points
// on the player's body that her eyes look for.
#include <gtest/gtest.h>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_NAV) && defined(HEXMA_WITH_ANIM)
#include "enemy/EnemyAIHexma.h"
#include "enemy/EnemyEye.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/store/Store.h"
#include "player/playerCrawl.h"
#include "tests/app/HouseScene.h"
#include "utilities/SettingsKeys.h"

namespace {

using engine::Vec3;

class HouseWiring : public hexma::test::HouseScene {
protected:
    engine::SceneObject *player = nullptr, *her = nullptr, *crouchParent = nullptr;
    hexma::EnemyAIHexma* brain = nullptr;
    hexma::EnemyEye* eyes = nullptr;
    hexma::playerCrawl* crawl = nullptr;

    void SetUp() override {
        HouseScene::SetUp();
        player = anywhere("Player");
        her = anywhere("HexmaParent");
        crouchParent = anywhere("CrouchButtonParent");
        auto* button = anywhere("PlayerHukarSigButton");
        auto* eye = anywhere("HexmaEye");
        ASSERT_TRUE(player && her && crouchParent && button && eye);
        brain = her->getComponent<hexma::EnemyAIHexma>();
        eyes = eye->getComponent<hexma::EnemyEye>();
        crawl = button->getComponent<hexma::playerCrawl>();
        ASSERT_TRUE(brain && eyes && crawl);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0 / 60.0);
    }
    // Her forward direction and where the player stands relative to her, flat.
    float angleToPlayer() const {
        Vec3 to = player->position() - her->position();
        to.y = 0;
        Vec3 f = her->forward();
        f.y = 0;
        return engine::angleBetween(f, to);
    }
};

// Normal, after the hand-over: the player crouches and walks into her back on the gravel in front
// of the house. Her own trigger tells her he is there (she turns to him, her proximity sight opens),
// a crouched player is in reach at her crouched catch range, and her catch stands him up and takes
// the crouch button away.
TEST_F(HouseWiring, APlayerTouchingHerBackIsNoticedSeenAndCaughtCrouchedAndStoodUp) {
    engine::Store::write(hexma::keys::DiffData, 0);
    for (int i = 0; i < 60 * 25 && !player->activeInHierarchy(); ++i) frames(1);
    ASSERT_TRUE(player->activeInHierarchy()) << "no hand-over of control";
    ASSERT_TRUE(brain->enabled());
    crawl->TaskOnClick();
    her->setPosition({20, 0, -6});
    her->setEulerAngles({0, 0, 0});  // facing away from the house, the player comes from behind
    player->setPosition({20, 0.1f, -8.4f});
    frames(1);
    ASSERT_GT(angleToPlayer(), 150.0f) << "he starts at her back";
    for (int i = 0; i < 30 && !brain->playerNearHexma; ++i) frames(1);
    EXPECT_TRUE(brain->playerNearHexma) << "her own trigger felt him";
    frames(1);  // her next step aims at him
    EXPECT_EQ(brain->target.get(), player);
    EXPECT_FLOAT_EQ(brain->attackDistance, 4.0f) << "the crouched catch range";
    for (int i = 0; i < 60 && !brain->playerGetCaught; ++i) frames(1);
    EXPECT_TRUE(brain->seePlayer) << "seen once she knew he was there";
    EXPECT_TRUE(brain->playerGetCaught);
    EXPECT_LT(angleToPlayer(), 60.0f) << "she turned to him";
    frames(2);
    EXPECT_FALSE(crawl->PlayerHukarSig) << "the catch stands him up";
    EXPECT_FALSE(crouchParent->activeSelf()) << "and takes the crouch button away";
}

// Her eyes look for the player's centre and sides at body height: over a knee-high box she sees
// a standing player; a box to the shoulders hides a crouched one but not a standing one; a box
// above his head hides him.
TEST_F(HouseWiring, HerEyesLookForHisBodyNotHisFeet) {
    for (auto* b : player->getComponents<engine::Behaviour>()) b->setEnabled(false);
    player->setActive(true);
    her->setPosition({20, 0, -11});
    her->setEulerAngles({0, 0, 0});
    player->setPosition({20, 0, -3});
    auto& box = eng.createObject("Cover");
    auto* collider = box.addComponent<engine::BoxCollider>();
    struct Row { const char* name; float height; bool crouched; bool seen; };
    const Row rows[] = {
        {"in the open", 0, false, true},
        {"over a knee-high box", 1.2f, false, true},
        {"crouched over a knee-high box", 1.2f, true, true},
        {"crouched behind a box to his shoulders", 2.0f, true, false},
        {"standing behind a box to his shoulders", 2.0f, false, true},
        {"behind a box over his head", 4.4f, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        box.setActive(r.height > 0);
        if (r.height > 0) {
            box.setPosition({20, r.height / 2, -4});
            collider->setSize({4, r.height, 0.3f});
        }
        if (r.crouched != crawl->PlayerHukarSig) crawl->TaskOnClick();
        frames(30);
        brain->seePlayer = !r.seen;
        eyes->seePlayer = eyes->seePlayerR = eyes->seePlayerL = false;
        frames(2);
        EXPECT_EQ(brain->seePlayer, r.seen);
    }
}

}  // namespace
#endif
