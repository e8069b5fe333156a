// The shipped house's fitted content, loaded as the game loads it: door leaves standing open beside
// their gaps, the ladder under the living-room hatch, the collapsing attic floor and the roof.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#if defined(HEXMA_WITH_PHYSICS) && defined(HEXMA_WITH_ANIM)
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/app/HouseScene.h"

namespace {

using engine::Vec3;
using json = nlohmann::json;

class HouseContent : public hexma::test::HouseScene {
protected:
    json plan() {
        std::ifstream in(eng.assetsDir() + "/scenes/house/plan.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return json::parse(ss.str());
    }
    // The player's root (inactive until the wake-up ends), woken with its behaviours off so the
    // test walks it; its mover.
    engine::CharacterMover* wakePlayer() {
        for (auto* r : eng.roots())
            if (r->name() == "Player") {
                for (auto* c : r->getComponents<engine::Behaviour>()) c->setEnabled(false);
                r->setActive(true);
                return r->getComponent<engine::CharacterMover>();
            }
        return nullptr;
    }
    // The controller's move per physics step: 6 units/s, gravity pressing on the ground.
    float fallSpeed = 0;
    template <class Done>
    void walkPlayer(engine::CharacterMover& mover, Vec3 dir, Done done, int maxSteps) {
        const float dt = 1.0f / 50.0f, g = -9.81f;
        for (int i = 0; i < maxSteps && !done(); ++i) {
            fallSpeed = mover.isGrounded() ? 0.0f : fallSpeed + g * dt;
            mover.move((dir * 6.0f + Vec3{0, fallSpeed + g, 0}) * dt);
        }
    }
    float levelY(const json& p, const std::string& level) {
        for (auto& l : p["levels"])
            if (l["name"] == level) return l["y"].get<float>();
        ADD_FAILURE() << "no level " << level;
        return 0;
    }
};

// Every door opening of a kind with a leaf gets one: named after the door, with the family's
// clips on the holder and the state tag on the ray-hit collider. A door that starts open stands
// beside its gap on its swing side and leaves the gap clear for the player's capsule (radius 0.8)
// at its feet, middle and head; a shut one fills its gap.
TEST_F(HouseContent, DoorLeavesStandAsTheyStartOpenBesideTheGapShutInIt) {
    json p = plan();
    int doors = 0, open = 0;
    for (auto& o : p["openings"]) {
        std::string kind = o.value("kind", "");
        if (!p["doorKinds"].contains(kind)) continue;
        const json& k = p["doorKinds"][kind];
        const std::string name = o["name"];
        SCOPED_TRACE(name);
        ++doors;
        engine::SceneObject* holder = only(name);
        ASSERT_NE(holder, nullptr);
        auto* clips = holder->getComponent<engine::ClipPlayer>();
        ASSERT_NE(clips, nullptr);
        for (auto& c : o.value("clips", k["clips"])) EXPECT_TRUE(clips->has(c.get<std::string>())) << c;
        std::string leafName = k["leafName"].get<std::string>();
        if (auto at = leafName.find("{name}"); at != std::string::npos) leafName.replace(at, 6, name);
        engine::SceneObject* leaf = holder->findDescendant(leafName);
        ASSERT_NE(leaf, nullptr) << leafName;
        EXPECT_EQ(leaf->tag(), o.value("tag", k["tag"].get<std::string>()));
        ASSERT_NE(leaf->getComponent<engine::BoxCollider>(), nullptr);
        if (k.contains("trigger")) {
            std::string trigger = k["trigger"].get<std::string>();
            if (auto at = trigger.find("{name}"); at != std::string::npos) trigger.replace(at, 6, name);
            engine::SceneObject* contact = holder->findDescendant(trigger);
            ASSERT_NE(contact, nullptr);
            auto* contactBox = contact->getComponent<engine::BoxCollider>();
            ASSERT_NE(contactBox, nullptr);
            EXPECT_TRUE(contactBox->isTrigger());
        }

        // Wall geometry from the plan: which line, which way the room lies, where the gap is.
        const float y = levelY(p, o["level"]) + o.value("sill", 0.0f);
        const float ax = o["at"][0], az = o["at"][1], w = o.value("width", 3.0f);
        const std::string swing = o["swing"];
        const bool wallAlongZ = swing == "+x" || swing == "-x";
        const float side = (swing[0] == '+') ? 1.0f : -1.0f;
        const Vec3 normal = wallAlongZ ? Vec3{side, 0, 0} : Vec3{0, 0, side};
        const Vec3 along = wallAlongZ ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
        const Vec3 centre{ax, y, az};
        const Vec3 leafMid = leaf->position() - centre;
        if (o.value("startAngle", k.value("startAngle", 0.0f)) == 0.0f) {
            // Shut: the leaf lies in the gap, and a ray across the gap's middle meets it.
            EXPECT_NEAR(engine::dot(leafMid, normal), 0, 0.1f);
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::raycast(centre + normal * 2.0f + Vec3{0, 2.0f, 0}, normal * -1.0f, hit, 4.0f));
            EXPECT_EQ(hit.object, leaf);
            continue;
        }
        ++open;
        // Out into the room by about half its width, at one edge of the gap.
        EXPECT_NEAR(engine::dot(leafMid, normal), w / 2, 0.15f);
        EXPECT_NEAR(std::fabs(engine::dot(leafMid, along)), w / 2, 0.15f);

        // The player walks through: rays across the wall at the capsule's outer lines hit nothing.
        for (float lateral : {-(w / 2 - 0.85f), 0.0f, w / 2 - 0.85f})
            for (float h : {0.4f, 2.0f, 3.9f}) {
                // From beyond the open leaf's free end on its side to just past the wall.
                Vec3 from = centre + along * lateral + normal * (w + 0.2f) + Vec3{0, h, 0};
                engine::RaycastHit hit;
                EXPECT_FALSE(engine::Physics::raycast(from, normal * -1.0f, hit, w + 0.6f))
                    << "lateral " << lateral << " height " << h << " hits " << (hit.object ? hit.object->name() : "");
            }
        // ... and the leaf is where a ray along its open face finds it, tagged.
        Vec3 probeFrom = leaf->position() + along * 1.5f;
        engine::RaycastHit hit;
        if (engine::dot(leaf->position() - centre, along) > 0) probeFrom = leaf->position() + along * -1.5f;
        Vec3 dir = (leaf->position() - probeFrom).normalized();
        ASSERT_TRUE(engine::Physics::raycast(probeFrom, dir, hit, 2.0f));
        EXPECT_EQ(hit.object, leaf);
    }
    // 16 inner doors (with the steel and attic doors), 4 small doors, the back door, the cell
    // door and the secret door; the living room's, the kitchen's, the pantry's and the cell's stand open.
    EXPECT_EQ(doors, 23);
    EXPECT_EQ(open, 4);
}

// The ladder under the hatch: walking the two flights from the spider-cellar floor (turning on
// the landing) brings the player's mover up onto the living-room floor when the hatch is open;
// closed, the lid is floor: the climb ends under it and a player above stands on it.
TEST_F(HouseContent, TheLadderUnderTheHatchCarriesThePlayerUpOnlyWhenTheHatchIsOpen) {
    engine::SceneObject* lid = only("LuckaVRclosed");
    engine::CharacterMover* mover = wakePlayer();
    ASSERT_TRUE(lid && mover);
    engine::SceneObject* player = &mover->object();
    EXPECT_EQ(lid->tag(), "golv");
    auto* lidClips = lid->getComponent<engine::ClipPlayer>();
    ASSERT_NE(lidClips, nullptr);
    ASSERT_TRUE(lidClips->has("luckaVRopen"));
    auto walk = [&](Vec3 dir, auto done, int maxSteps) { walkPlayer(*mover, dir, done, maxSteps); };
    auto climb = [&] {
        player->setPosition({9.0f, -15.9f, 2.1f});
        fallSpeed = 0;
        walk({0, 0, 0}, [] { return false; }, 20);  // settle on the cellar floor
        EXPECT_LT(player->position().y, -15.5f);
        walk({-1, 0, 0}, [&] { return player->position().x < 1.1f; }, 400);
        EXPECT_NEAR(player->position().y, -8.0f, 0.1f) << "on the landing";
        walk({0, 0, 1}, [&] { return player->position().z > 4.25f; }, 200);
        walk({1, 0, 0}, [&] { return player->position().x > 9.5f; }, 400);
        walk({0, 0, 0}, [] { return false; }, 20);
        return player->position();
    };

    Vec3 shut = climb();
    EXPECT_LT(shut.y, -3.5f) << "the closed lid lets nobody through";
    player->setPosition({5.7f, 1.0f, 4.3f});
    walk({0, 0, 0}, [] { return false; }, 50);
    EXPECT_NEAR(player->position().y, 0.0f, 0.05f) << "standing on the closed lid";
    ASSERT_TRUE(mover->isGrounded());
    EXPECT_EQ(&mover->ground()->object(), lid);

    lidClips->play("luckaVRopen");
    for (int i = 0; i < 90; ++i) eng.frame(1.0 / 60.0);
    EXPECT_FALSE(lidClips->isPlaying("luckaVRopen"));
    Vec3 up = climb();
    EXPECT_NEAR(up.y, 0.0f, 0.05f) << "on the living-room floor";
    EXPECT_GT(up.x, 8.5f);
    EXPECT_TRUE(mover->isGrounded());
}

// The attic: four kinematic floor pieces carry the passage to the inner attic, the planks are
// nailed high across its mouth, and the roof closes over everything with its ridge 9 units up.
TEST_F(HouseContent, AtticFloorPiecesPlanksAndRoof) {
    json p = plan();
    const float attic = levelY(p, "Attic");
    // What the view rays meet: not the stopper at the hole, which holds dropped things only.
    const engine::LayerMask seen = ~engine::Layers::mask({"Ignore Raycast"});
    for (int i = 1; i <= 4; ++i) {
        engine::SceneObject* bit = only("bit" + std::to_string(i));
        ASSERT_NE(bit, nullptr);
        EXPECT_EQ(bit->tag(), "golv");
        auto* body = bit->getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::raycast(bit->position() + Vec3{0, 2, 0}, {0, -1, 0}, hit, 3.0f, seen));
        EXPECT_EQ(hit.object, bit) << "the piece is the floor there, nothing under the hole holds it";
        EXPECT_NEAR(hit.point.y, attic, 0.01f);
    }
    // Under the pieces the ceiling of floor 2 is open: taking a piece away leaves a drop.
    engine::SceneObject* bit2 = only("bit2");
    Vec3 over = bit2->position() + Vec3{0, 1, 1.2f};  // off the wall line between the rooms below
    bit2->setActive(false);
    engine::RaycastHit below;
    ASSERT_TRUE(engine::Physics::raycast(over, {0, -1, 0}, below, 20.0f, seen));
    EXPECT_LT(below.point.y, levelY(p, "F2") + 0.01f);
    bit2->setActive(true);

    // The planks are nailed up high for now: the player walks from the loft through the arch,
    // over the floor pieces and under the planks, to the door of the inner attic.
    for (const char* name : {"PlankaVind", "PlankaVind2", "PlankaVind3"}) {
        engine::SceneObject* plank = only(name);
        ASSERT_NE(plank, nullptr);
        EXPECT_EQ(plank->tag(), "plankavind");
    }
    engine::CharacterMover* mover = wakePlayer();
    ASSERT_NE(mover, nullptr);
    mover->object().setPosition({23.0f, attic + 0.1f, 14.0f});
    walkPlayer(*mover, {0, 0, 0}, [] { return false; }, 20);
    walkPlayer(*mover, {1, 0, 0}, [&] { return mover->object().position().x > 28.5f; }, 150);
    EXPECT_GT(mover->object().position().x, 28.5f) << "through the passage";
    EXPECT_NEAR(mover->object().position().y, attic, 0.05f);

    // Roof height over the attic floor: 6.5 at the long walls, 9 at the ridge (z = 14).
    struct Case { float x, z, expect; };
    const Case cases[] = {{13, 1, 6.5f + 1.0f / 14 * 2.5f}, {13, 14, 9}, {35, 14, 9}, {35, 22, 9 - 8.0f / 14 * 2.5f}};
    for (const Case& c : cases) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::raycast({c.x, attic + 1, c.z}, {0, 1, 0}, hit, 20.0f)) << c.x << " " << c.z;
        EXPECT_EQ(hit.object->name(), "Vind");
        EXPECT_NEAR(hit.point.y - attic, c.expect, 0.1f) << c.x << " " << c.z;
    }
    // Under the ridge, sideways: gables at both ends, nothing open to the sky.
    for (Vec3 dir : {Vec3{-1, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0, 0, 1}}) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::raycast({20, attic + 7.5f, 14}, dir, hit, 40.0f));
        EXPECT_EQ(hit.object->name(), "Vind");
    }
}

}  // namespace
#endif
