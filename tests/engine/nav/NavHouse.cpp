/*
 * Builds the test house from boxes that carry navigation geometry, and puts agents into it. build
 * creates the bake settings and then each floor, wall and step through box, so the mesh comes from
 * these objects alone. Agents get the same 0.3 m radius that the bake uses.
 */
#include "tests/engine/nav/NavHouse.h"

#include <string>

namespace hexma::test {

using engine::Vec3;

engine::SceneObject& NavHouse::box(engine::Engine& e, const char* name, Vec3 center, Vec3 size) {
    engine::SceneObject& o = e.createObject(name);
    o.setPosition(center);
    o.addComponent<engine::NavGeometry>()->size = size;
    return o;
}

void NavHouse::build(engine::Engine& e, float shift) {
    auto* s = e.createObject("NavSettings").addComponent<engine::NavMeshSettings>();
    s->agentRadius = 0.3f;
    s->cellSize = 0.1f;
    s->cellHeight = 0.1f;
    s->tileSize = 32;

    box(e, "GroundFloor", {0, -0.1f, 0}, {12, 0.2f, 12});
    const float gapHalf = kDoorWidth / 2;
    const float wallLen = 6 - gapHalf;
    box(e, "WallWest", {-(gapHalf + wallLen / 2), 1.4f, 0}, {wallLen, 2.8f, 0.2f});
    box(e, "WallEast", {gapHalf + wallLen / 2, 1.4f, 0}, {wallLen, 2.8f, 0.2f});
    // Covers x from -6 to 4 and leaves the strip from 4 to 6 open above the stairs.
    box(e, "UpperFloor", {-1, 2.9f, 2.95f}, {10, 0.2f, 6.1f});
    // Steps 0.2 m high and 0.25 m deep climb from z = 1.2 to the landing at z = 4.95.
    for (int i = 0; i < 15; ++i) {
        const float top = 0.2f * static_cast<float>(i + 1);
        // Each step is solid from the ground up. The last has its top at 3 m, level with the
        // landing and the upper floor.
        box(e, ("Step" + std::to_string(i)).c_str(), {5 + shift, top / 2, 1.325f + 0.25f * static_cast<float>(i)},
            {2, top, 0.25f});
    }
    box(e, "Landing", {5 + shift, 2.9f, 5.475f}, {2, 0.2f, 1.05f});
}

engine::NavAgent& NavHouse::agent(engine::Engine& e, const char* name, Vec3 at) {
    engine::SceneObject& o = e.createObject(name);
    o.setPosition(at);
    auto* a = o.addComponent<engine::NavAgent>();
    a->radius = 0.3f;
    return *a;
}

}  // namespace hexma::test
