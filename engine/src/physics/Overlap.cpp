#include "Overlap.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 d3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Distance from a point to an axis-aligned box centred at the origin (0 inside).
double pointBox(D3 p, D3 h) {
    double dx = std::max(0.0, std::fabs(p.x) - h.x);
    double dy = std::max(0.0, std::fabs(p.y) - h.y);
    double dz = std::max(0.0, std::fabs(p.z) - h.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distance from segment a-b to the box centred at the origin, both in the box's frame.
// Gaps of at least `stopAt` may be returned as any value not below it.
double segmentBox(D3 a, D3 b, D3 h, double stopAt = 1e300) {
    // Apart along one of the box's axes: that gap is a lower bound of the distance.
    double apart = 0;
    for (int i = 0; i < 3; ++i)
        apart = std::max({apart, std::min(a[i], b[i]) - h[i], -h[i] - std::max(a[i], b[i])});
    if (apart >= stopAt) return apart;
    D3 d = b - a;
    if (dot(d, d) < 1e-18) return pointBox(a, h);
    // A segment through the box is at distance zero (slab test).
    double t0 = 0, t1 = 1;
    bool through = true;
    for (int i = 0; i < 3 && through; ++i) {
        if (std::fabs(d[i]) < 1e-15) {
            if (std::fabs(a[i]) > h[i]) through = false;
            continue;
        }
        double u = (-h[i] - a[i]) / d[i], v = (h[i] - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) through = false;
    }
    if (through) return 0;
    double s;
    return std::sqrt(segmentBoxSqr(a, d, h, s));
}

// Distance between segments p1-q1 and p2-q2 (closest points of two segments).
double segmentSegment(D3 p1, D3 q1, D3 p2, D3 q2) {
    D3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    double s = 0, t = 0;
    if (a <= 1e-18 && e <= 1e-18) {
        // both points
    } else if (a <= 1e-18) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        double c = dot(d1, r);
        if (e <= 1e-18) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            double b = dot(d1, d2), denom = a * e - b * b;
            s = denom > 1e-18 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) t = 0, s = std::clamp(-c / a, 0.0, 1.0);
            else if (t > 1) t = 1, s = std::clamp((b - c) / a, 0.0, 1.0);
        }
    }
    D3 w = (p1 + d1 * s) - (p2 + d2 * t);
    return std::sqrt(dot(w, w));
}

// A box's frame in doubles: centre, axes (columns of the basis) and half extents.
struct Box {
    D3 c, axis[3], h;
    explicit Box(const Primitive& p) {
        c = d3(p.frame.getOrigin());
        const btMatrix3x3& m = p.frame.getBasis();
        for (int i = 0; i < 3; ++i) axis[i] = d3(m.getColumn(i));
        h = d3(p.half);
    }
    D3 toLocal(D3 w) const {
        D3 r = w - c;
        return {dot(r, axis[0]), dot(r, axis[1]), dot(r, axis[2])};
    }
    D3 corner(int k) const {
        return c + axis[0] * ((k & 1) ? h.x : -h.x) + axis[1] * ((k & 2) ? h.y : -h.y) + axis[2] * ((k & 4) ? h.z : -h.z);
    }
};

D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Largest separation of two boxes over the 15 separating axes: negative when they overlap,
// and never more than their distance when they do not. Once the face axes alone separate them
// by `stopAt`, that is returned.
double boxSeparation(const Box& A, const Box& B, double stopAt) {
    D3 t = B.c - A.c;
    double best = -1e300;
    auto test = [&](D3 l, bool unit) {
        if (!unit) {
            double len2 = dot(l, l);
            if (len2 < 1e-12) return;
            l = l * (1.0 / std::sqrt(len2));
        }
        double ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += A.h[i] * std::fabs(dot(A.axis[i], l));
            rb += B.h[i] * std::fabs(dot(B.axis[i], l));
        }
        best = std::max(best, std::fabs(dot(t, l)) - ra - rb);
    };
    for (int i = 0; i < 3; ++i) test(A.axis[i], true);
    for (int i = 0; i < 3; ++i) test(B.axis[i], true);
    if (best >= stopAt) return best;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) test(cross(A.axis[i], B.axis[j]), false);
    return best;
}

// Distance between two disjoint boxes: the closest points always include one on an edge.
double boxBoxGap(const Box& A, const Box& B) {
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    double best = 1e300;
    for (int pass = 0; pass < 2; ++pass) {
        const Box& P = pass == 0 ? A : B;
        const Box& Q = pass == 0 ? B : A;
        for (const auto& e : kEdges)
            best = std::min(best, segmentBox(Q.toLocal(P.corner(e[0])), Q.toLocal(P.corner(e[1])), Q.h));
    }
    return best;
}

}  // namespace

bool primitiveOf(const btCollisionShape* shape, const btTransform& t, Primitive& p) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            p.box = true;
            p.frame = t;
            p.half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            return true;
        case SPHERE_SHAPE_PROXYTYPE:
            p.box = false;
            p.a = p.b = t.getOrigin();
            p.radius = static_cast<const btSphereShape*>(shape)->getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            btVector3 axis = t.getBasis().getColumn(cap->getUpAxis()) * cap->getHalfHeight();
            p.box = false;
            p.a = t.getOrigin() - axis;
            p.b = t.getOrigin() + axis;
            p.radius = cap->getRadius();
            return true;
        }
        default:
            return false;
    }
}

btScalar primitiveDistance(const Primitive& x, const Primitive& y, btScalar band) {
    if (!x.box && !y.box)
        return static_cast<btScalar>(segmentSegment(d3(x.a), d3(x.b), d3(y.a), d3(y.b)) - x.radius - y.radius);
    if (x.box && y.box) {
        Box A(x), B(y);
        double sep = boxSeparation(A, B, band);
        if (sep <= 0 || sep >= band) return static_cast<btScalar>(sep);
        return static_cast<btScalar>(boxBoxGap(A, B));
    }
    const Primitive& bx = x.box ? x : y;
    const Primitive& sw = x.box ? y : x;
    Box B(bx);
    double g = segmentBox(B.toLocal(d3(sw.a)), B.toLocal(d3(sw.b)), B.h, band + sw.radius);
    return static_cast<btScalar>(g - sw.radius);
}

}  // namespace engine::physics
