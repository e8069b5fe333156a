#pragma once
// A straight-line query of the physics world for engine modules that must not depend on physics
// (particles that stop at walls). The physics module installs it; without physics nothing is hit.
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

struct SegmentHit {
    SceneObject* object = nullptr;  // the solid collider's object
    Vec3 point;
};

using SegmentCastFn = bool (*)(Vec3 from, Vec3 to, LayerMask mask, SegmentHit& hit);

// The closest solid collider between two points of the current engine's world; false for none.
bool castSegment(Vec3 from, Vec3 to, LayerMask mask, SegmentHit& hit);
void installSegmentCast(SegmentCastFn fn);

}  // namespace engine
