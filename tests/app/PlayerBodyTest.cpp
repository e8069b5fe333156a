// The player's body in the shipped house as the game wires it: crouching and standing up through
// the head holder, the crouch clips and the mover, and the crawl spaces a crouched player fits.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_ANIM)
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "player/FPSControllerNEW.h"
#include "player/playerCrawl.h"
#include "tests/app/HouseScene.h"
#include "utilities/SettingsKeys.h"

namespace {

using engine::Vec3;
using json = nlohmann::json;

class PlayerBody : public hexma::test::HouseScene {
protected:
    engine::SceneObject* player = nullptr;
    engine::SceneObject* eye = nullptr;
    engine::CharacterMover* mover = nullptr;
    hexma::playerCrawl* crawl = nullptr;

    void SetUp() override {
        HouseScene::SetUp();
        player = anywhere("Player");
        eye = anywhere("Main Camera");
        auto* button = anywhere("PlayerHukarSigButton");
        ASSERT_TRUE(player && eye && button);
        mover = player->getComponent<engine::CharacterMover>();
        crawl = button->getComponent<hexma::playerCrawl>();
        ASSERT_TRUE(mover && crawl);
    }
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) eng.frame(1.0 / 60.0);
    }
    // The eye above the feet and the capsule, as the next frame leaves them.
    struct Body {
        float eye, height, centre;
        bool operator==(const Body&) const = default;
    };
    Body body() const { return {eye->position().y - player->position().y, mover->height(), mover->center().y}; }
    // The crawl spaces of the floor plan: world rectangle, floor height, head room left.
    struct Crawl {
        std::string name;
        float x0, z0, x1, z1, floor, clear;
    };
    std::vector<Crawl> crawlSpaces() {
        std::ifstream in(eng.assetsDir() + "/scenes/house/plan.json");
        std::stringstream ss;
        ss << in.rdbuf();
        json p = json::parse(ss.str());
        std::vector<Crawl> out;
        for (auto& z : p["lowzones"]) {
            float floor = 0;
            for (auto& l : p["levels"])
                if (l["name"] == z["level"]) floor = l["y"];
            out.push_back({z["name"], z["rect"][0], z["rect"][1], z["rect"][2], z["rect"][3], floor,
                           z.value("clear", 3.2f)});
        }
        return out;
    }
};

// Crouch, stand, crouch, stand on Practice: every stand gives back exactly the standing eye and
// capsule, and the crouched eye and capsule fit under every crawl space's low ceiling.
TEST_F(PlayerBody, CrouchingAndStandingAlwaysReturnToTheStandingEyeAndCapsule) {
    engine::Store::write(hexma::keys::DiffData, 4);
    for (int i = 0; i < 60 * 25 && !player->activeInHierarchy(); ++i) eng.frame(1.0 / 60.0);
    ASSERT_TRUE(player->activeInHierarchy()) << "no hand-over of control";
    run(1.0);
    const Body standing = body();
    EXPECT_NEAR(standing.eye, 3.5f, 1e-4f);
    EXPECT_EQ(standing.height, 4.0f);
    const auto spaces = crawlSpaces();
    ASSERT_FALSE(spaces.empty());
    auto* controller = player->getComponent<hexma::FPSControllerNEW>();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        crawl->TaskOnClick();
        run(1.0);
        const Body crouched = body();
        EXPECT_TRUE(crawl->PlayerHukarSig);
        EXPECT_TRUE(controller->playerCrouch);
        EXPECT_NEAR(crouched.eye, 1.75f, 1e-3f);
        EXPECT_EQ(crouched.height, 2.0f);
        EXPECT_EQ(crouched.centre - crouched.height / 2, standing.centre - standing.height / 2) << "the feet stay";
        for (const Crawl& c : spaces) {
            EXPECT_LT(crouched.height + 0.1f, c.clear) << c.name;
            EXPECT_LT(crouched.eye + 0.1f, c.clear) << c.name;
            EXPECT_GT(standing.height, c.clear) << c.name << ": a standing player must not fit";
        }
        crawl->TaskOnClick();
        run(1.0);
        EXPECT_FALSE(crawl->PlayerHukarSig);
        EXPECT_EQ(body(), standing);
    }
}

// Into each crawl space from the open room: standing, the low ceiling stops the capsule at its
// edge; crouched, the player gets to the back, and there the head-clearance cast the controller
// makes finds the low ceiling within 2.95, so he may not stand up (in the room he may).
TEST_F(PlayerBody, ACrouchedPlayerFitsEveryCrawlSpaceAndCannotStandUpInIt) {
    for (auto* b : player->getComponents<engine::Behaviour>()) b->setEnabled(false);
    player->setActive(true);
    auto walk = [&](Vec3 from, int steps) {
        player->setPosition(from);
        float fall = 0;
        const float dt = 1.0f / 50.0f, g = -9.81f;
        for (int i = 0; i < steps; ++i) {
            fall = mover->isGrounded() ? 0.0f : fall + g * dt;
            mover->move((Vec3{0, 0, 6} + Vec3{0, fall + g, 0}) * dt);
        }
        return player->position();
    };
    auto headRoom = [&] {
        engine::RaycastHit hit;
        const bool any = engine::Physics::sphereCast(mover->worldCenter(), mover->height() / 5, {0, 1, 0}, hit,
                                                     engine::Physics::kInfinity, engine::LayerMask::all());
        return any ? hit.distance : engine::Physics::kInfinity;
    };
    for (const Crawl& c : crawlSpaces()) {
        SCOPED_TRACE(c.name);
        const Vec3 start{(c.x0 + c.x1) / 2, c.floor + 0.1f, c.z0 - 2.0f};
        EXPECT_LT(walk(start, 150).z, c.z0) << "standing, the low ceiling keeps him out";
        crawl->TaskOnClick();
        run(1.0);
        ASSERT_EQ(mover->height(), 2.0f);
        player->setPosition(start);
        EXPECT_GE(headRoom(), hexma::FPSControllerNEW::kHeadClearance) << "in the open room he may stand";
        EXPECT_GT(walk(start, 150).z, c.z1 - 1.5f) << "crouched, he gets to the back";
        EXPECT_LT(headRoom(), hexma::FPSControllerNEW::kHeadClearance) << "under the low ceiling he may not";
        crawl->TaskOnClick();
        run(1.0);
    }
}

// Until the elevator runs, nothing leads into its shaft in the far cellar: walking at it from each
// open side, standing or crouched, the player stays on the cellar floor.
TEST_F(PlayerBody, TheElevatorShaftIsBoardedUpUntilTheElevatorExists) {
    for (auto* b : player->getComponents<engine::Behaviour>()) b->setEnabled(false);
    player->setActive(true);
    struct Approach { const char* side; Vec3 from, dir; };
    const Approach approaches[] = {{"south", {7, -7.4f, 19}, {0, 0, 1}},
                                   {"west", {2, -7.4f, 25}, {1, 0, 0}},
                                   {"east", {12, -7.4f, 25}, {-1, 0, 0}}};
    for (bool crouched : {false, true}) {
        if (crouched != crawl->PlayerHukarSig) {
            crawl->TaskOnClick();
            run(1.0);
        }
        for (const Approach& a : approaches) {
            SCOPED_TRACE(std::string(a.side) + (crouched ? ", crouched" : ", standing"));
            player->setPosition(a.from);
            float fall = 0;
            const float dt = 1.0f / 50.0f, g = -9.81f;
            for (int i = 0; i < 200; ++i) {
                fall = mover->isGrounded() ? 0.0f : fall + g * dt;
                mover->move((a.dir * 6.0f + Vec3{0, fall + g, 0}) * dt);
            }
            EXPECT_GT(player->position().y, -7.6f) << "fell into the shaft";
            const Vec3 p = player->position();
            EXPECT_FALSE(p.x > 5 && p.x < 9 && p.z > 23 && p.z < 27) << "stands over the shaft";
        }
    }
}

}  // namespace
#endif
