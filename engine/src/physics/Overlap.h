#pragma once
// Exact distance tests between the primitive shapes (box, sphere, capsule), used for trigger
// overlaps instead of Bullet's contact generation. Only physics sources include this.
#include <btBulletDynamicsCommon.h>

namespace engine::physics {

// A primitive in world space: a box (frame and half extents) or a swept sphere (a segment
// with a radius; a sphere is a segment of length zero).
// Left uninitialised on construction (primitiveOf fills what the kind uses): trigger tests
// make many of them every step.
struct Primitive {
    bool box;
    btTransform frame;    // boxes
    btVector3 half;       // boxes
    btVector3 a, b;       // segment ends (spheres and capsules)
    btScalar radius;
};

// Fills `p` from a Bullet shape placed at `t`; false for shapes without an exact test.
bool primitiveOf(const btCollisionShape* shape, const btTransform& t, Primitive& p);

// Signed distance: negative when the shapes overlap, otherwise the gap between them. Gaps of
// at least `band` may be returned as any value not below `band` (callers only compare).
btScalar primitiveDistance(const Primitive& x, const Primitive& y, btScalar band);

}  // namespace engine::physics
