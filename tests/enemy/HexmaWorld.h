#pragma once
// The Hexma in the small test house: her brain and agent on "HexmaParent", an eye, a door ray,
// sixteen waypoints on the ground floor, a player with a camera and a visible point.
#include <string>
#include <string_view>
#include <vector>

#include "enemy/EnemyAIHexma.h"
#include "enemy/EnemyEye.h"
#include "engine/nav/Navigation.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/store/Store.h"
#include "flow/playerCaught.h"
#include "player/FPSControllerNEW.h"
#include "tests/engine/nav/NavHouse.h"
#include "tests/support/Fixture.h"
#include "utilities/SettingsKeys.h"

namespace hexma::test {

// The captured trace lines of one event.
inline std::vector<std::string> events(std::string_view name) {
    std::vector<std::string> out;
    const std::string key = "\"event\": \"" + std::string(name) + "\"";
    for (const std::string& l : engine::Trace::captured())
        if (l.find(key) != std::string::npos) out.push_back(l);
    return out;
}
inline bool has(const std::string& line, std::string_view text) { return line.find(text) != std::string::npos; }

class HexmaWorld : public EngineTest {
protected:
    engine::Navigation& nav = engine::Navigation::of(eng);
    engine::SceneObject* hexma = nullptr;
    engine::SceneObject* eye = nullptr;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* cam = nullptr;
    EnemyAIHexma* ai = nullptr;
    engine::NavAgent* agent = nullptr;

    void SetUp() override {
        nav.setCacheEnabled(false);
        NavHouse::build(eng);
        ASSERT_TRUE(nav.ready());
    }

    // Waypoint k lies on the south half of the ground floor, spread along x and z.
    static engine::Vec3 waypoint(int k) {
        const float x = -5.0f + static_cast<float>((k - 1) % 4) * 3.3f;
        const float z = -1.5f - static_cast<float>((k - 1) / 4) * 1.2f;
        return {x, 0, z};
    }

    // Builds everything and runs one frame, so her first frame has run.
    void build(engine::Vec3 at, int difficulty = 0, engine::Vec3 playerAt = {0, 0, 5.5f}) {
        engine::Store::write(keys::DiffData, difficulty);
        for (int k = 1; k <= 16; ++k) make("Nav" + std::to_string(k)).setPosition(waypoint(k));
        player = &make("Player");
        player->setTag("Player");
        player->setPosition(playerAt);
        // The player's capture requests and controller, switched off: the brain reads and raises
        // their flags, nothing else runs.
        player->addComponent<playerCaught>()->setEnabled(false);
        player->addComponent<FPSControllerNEW>()->setEnabled(false);
        cam = &make("Main Camera", player);
        cam->setLocalPosition({0, 1.6f, 0});
        cam->addComponent<engine::SphereCollider>()->setRadius(0.2f);

        hexma = &make("HexmaParent");
        hexma->setTag("hexma");
        hexma->setPosition(at);
        agent = hexma->addComponent<engine::NavAgent>();
        agent->radius = 0.3f;
        eye = &make("HexmaEye", hexma);
        eye->setLocalPosition({0, 1.6f, 0.2f});
        auto& ray = make("DoorRay", hexma);
        ray.setLocalPosition({0, 1.0f, 0.45f});
        ai = hexma->addComponent<EnemyAIHexma>();
        ai->walkSpeed = 1.5f;
        ai->hexmaEye = eye;
        ai->doorRay = &ray;
        frames(1);
    }

    // Adds the eye behaviour, looking at the camera as its one visible point.
    EnemyEye& addEye() {
        auto* e = eye->addComponent<EnemyEye>();
        e->myTransform = eye;
        e->target = cam;
        e->hexma = hexma;
        return *e;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0 / 50.0);
    }
    void seconds(double s) { eng.runFor(s, 1.0 / 50.0); }

public:
    void stepsPublic(int n) { steps(n); }
    void secondsPublic(double s) { seconds(s); }
};

}  // namespace hexma::test
