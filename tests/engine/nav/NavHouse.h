#pragma once
// A small two-storey house for navigation tests, benchmarks and debugging: a 12 x 12 m ground
// floor split by a wall with a 1.4 m door gap, stairs of 15 steps in the north room, and an
// upper floor 3 m up over the north room.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/nav/Navigation.h"

namespace hexma::test {

struct NavHouse {
    static constexpr engine::Vec3 kSouth{0, 0, -4};   // ground floor, south room
    static constexpr engine::Vec3 kNorth{-3, 0, 3};   // ground floor, north room, past the door
    static constexpr engine::Vec3 kUpper{-3, 3, 3};   // upper floor, over the north room
    static constexpr engine::Vec3 kDoor{0, 0, 0};     // middle of the door gap
    static constexpr float kDoorWidth = 1.4f;

    // Creates the house's objects (and its bake settings); `shift` moves the stairs along x
    // so tests can make a different bake input.
    static void build(engine::Engine& e, float shift = 0.0f);
    static engine::SceneObject& box(engine::Engine& e, const char* name, engine::Vec3 center, engine::Vec3 size);
    static engine::NavAgent& agent(engine::Engine& e, const char* name, engine::Vec3 at);
};

}  // namespace hexma::test
