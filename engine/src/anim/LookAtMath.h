#pragma once
// The turn shared by the head look-at controller and the animator's look-at pass.
#include "engine/core/Math.h"

namespace engine::detail {

// `world` turned so that its `forwardAxis` points from `from` towards `target`: by at most
// maxAngle degrees, then blended by weight (0..1).
inline Quat turnTowards(Quat world, Vec3 forwardAxis, Vec3 from, Vec3 target, float weight, float maxAngle) {
    Vec3 to = target - from;
    if (!(weight > 0) || to.sqrLength() < 1e-10f || !(maxAngle > 0)) return world;
    Vec3 fwd = world * forwardAxis;
    Quat delta = Quat::fromTo(fwd, to);
    float angle = angleBetween(fwd, to);
    if (angle > maxAngle) delta = slerp(Quat::identity(), delta, maxAngle / angle);
    if (weight < 1) delta = slerp(Quat::identity(), delta, weight);
    return (delta * world).normalized();
}

}  // namespace engine::detail
