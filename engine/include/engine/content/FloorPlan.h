#pragma once
// The floor-plan generator: a building described as levels, rectangular rooms, wall openings,
// stairs, holes, low zones, yards and fences (JSON, see docs/scene-format.md) becomes scene
// objects — floor, wall and ceiling slabs and stair ramps as unit boxes scaled to size, each
// with a BoxCollider, a MeshRenderer coloured by its surface and NavGeometry; door leaves on
// hinge pivots in the openings of the plan's door kinds; ladders of collider steps.
// Every name, tag and colour comes from the plan; the generator knows none of the game's.
#include "engine/io/SceneFile.h"

namespace engine::content {

// The plan's text -> a scene document ({"objects": [one root named input.name or "Building"]}).
io::GeneratorOutput generateFloorPlan(const io::GeneratorInput& input);
// Registers generateFloorPlan as the scene generator "floorplan".
void registerFloorPlanGenerator();

}  // namespace engine::content
