#pragma once
// Exact distance tests between the primitive shapes (box, sphere, capsule), used for trigger
// overlaps instead of Bullet's contact generation and by the mover. Only physics sources include this.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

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

// Squared distance between the segment a + s*w (s in 0..1) and the box |x_k| <= e_k, and the
// segment's closest parameter (the lowest one where several are). The squared distance is
// convex and quadratic between the points where the segment crosses a face plane.
template <class V, class S>
S segmentBoxSqr(const V& a, const V& w, const V& e, S& best) {
    S cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int k = 0; k < 3; ++k) {
        if (w[k] == 0) continue;
        for (S side : {S(-e[k]), S(e[k])}) {
            const S s = (side - a[k]) / w[k];
            if (!(s > 0 && s < 1)) continue;
            int i = n++;  // kept sorted: at most six cuts
            for (; i > 1 && cuts[i - 1] > s; --i) cuts[i] = cuts[i - 1];
            cuts[i] = s;
        }
    }
    cuts[n++] = 1;
    auto sqr = [&](S s) {
        S g = 0;
        for (int k = 0; k < 3; ++k) {
            const S out = std::fabs(a[k] + s * w[k]) - e[k];
            if (out > 0) g += out * out;
        }
        return g;
    };
    S low = std::numeric_limits<S>::infinity();
    best = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const S lo = cuts[i], hi = cuts[i + 1], mid = (lo + hi) * S(0.5);
        S ww = 0, wc = 0;
        for (int k = 0; k < 3; ++k) {
            const S x = a[k] + mid * w[k];
            if (x > e[k]) wc += w[k] * (a[k] - e[k]);
            else if (x < -e[k]) wc += w[k] * (a[k] + e[k]);
            else continue;
            ww += w[k] * w[k];
        }
        const S s = ww > 0 ? std::clamp(-wc / ww, lo, hi) : lo;
        const S g = sqr(s);
        if (g < low) {
            low = g;
            best = s;
        }
    }
    return low;
}

}  // namespace engine::physics
