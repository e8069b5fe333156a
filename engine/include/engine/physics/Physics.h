#pragma once
// Queries and settings of the physics world of the current engine.
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// The closest hit of a cast.
struct RaycastHit {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;  // the collider's own object
    Rigidbody* body = nullptr;      // the collider's body (its object is the body's root)
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

struct Physics {
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Casts report only the closest hit, never a collider that contains the origin, and
    // skip trigger colliders unless `includeTriggers`. `mask` selects the layers that can be hit.
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::all(), bool includeTriggers = false);
    static bool linecast(Vec3 from, Vec3 to, RaycastHit& hit, LayerMask mask = LayerMask::all(),
                         bool includeTriggers = false);
    // Sweeps a sphere; colliders it already touches at the origin are not reported.
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                           bool includeTriggers = false);

    // Stops (or restores) contacts and trigger events between two colliders. The setting lasts
    // until switched back or one of them is destroyed, also while they are inactive.
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool isIgnoring(const Collider& a, const Collider& b);

    static Vec3 gravity();
    static void setGravity(Vec3 g);
};

// Makes the physics components creatable from scene files.
void registerPhysicsComponents();

}  // namespace engine
