#pragma once
// Exact distance tests between the primitive shapes (box, sphere, capsule), used for trigger
// overlaps instead of Bullet's contact generation. Only physics sources include this.
#include <btBulletDynamicsCommon.h>

namespace engine::physics {

// A primitive in world space: a box (frame and half extents) or a swept sphere (a segment
// with a radius; a sphere is a segment of length zero).
struct Primitive {
    bool box = false;
    btTransform frame = btTransform::getIdentity();  // boxes
    btVector3 half{0, 0, 0};                         // boxes
    btVector3 a{0, 0, 0}, b{0, 0, 0};                // segment ends (spheres and capsules)
    btScalar radius = 0;
};

// Fills `p` from a Bullet shape placed at `t`; false for shapes without an exact test.
bool primitiveOf(const btCollisionShape* shape, const btTransform& t, Primitive& p);

// Signed distance: negative when the shapes overlap, otherwise the gap between them. Gaps of
// at least `band` may be returned as any value not below `band` (callers only compare).
btScalar primitiveDistance(const Primitive& x, const Primitive& y, btScalar band);

}  // namespace engine::physics
