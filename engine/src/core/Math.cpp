/*
 * Implements the vector and quaternion arithmetic for stepping, turning and blending. The
 * functions keep no state, and the larger ones are built from a few basics: angleAxis makes a
 * rotation, the product chains rotations, and normalized removes the length drift. Inputs with no
 * clear answer, such as zero vectors or opposite directions, have their own branches. Angles are
 * in degrees except in the vector form of rotateTowards, which takes radians.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Vec3 Vec3::normalized() const {
    float len = length();
    return len > 1e-5f ? *this / len : Vec3{};
}

Vec3 moveTowards(Vec3 a, Vec3 b, float maxStep) {
    Vec3 d = b - a;
    float len = d.length();
    // Returning b itself rather than a computed sum makes the arrival exact, so callers can
    // compare for equality. The zero test matters when maxStep is negative, where the division
    // below would be 0 / 0.
    if (len <= maxStep || len == 0.0f) return b;
    return a + d / len * maxStep;
}

float moveTowards(float a, float b, float maxStep) {
    if (std::fabs(b - a) <= maxStep) return b;
    return a + (b > a ? maxStep : -maxStep);
}

float angleBetween(Vec3 a, Vec3 b) {
    float denom = std::sqrt(a.sqrLength() * b.sqrLength());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, for which acos returns NaN.
    float c = std::clamp(dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

// Direction and length change separately, each with its own limit. From (2, 0, 0) to (0, 4, 0)
// with a quarter of pi and 1, the result has length 3 and points halfway, about (2.12, 2.12, 0).
Vec3 rotateTowards(Vec3 from, Vec3 to, float maxRadians, float maxLengthDelta) {
    float lenFrom = from.length(), lenTo = to.length();
    float newLen = moveTowards(lenFrom, lenTo, maxLengthDelta);
    // A vector this short has no usable direction to turn from or to, so the step is made in a
    // straight line.
    if (lenFrom < 1e-6f || lenTo < 1e-6f) return moveTowards(from, to, maxLengthDelta);
    Vec3 a = from / lenFrom, b = to / lenTo;
    float angle = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
    if (angle <= maxRadians || angle < 1e-6f) return b * newLen;
    Vec3 axis = cross(a, b);
    if (axis.sqrLength() < 1e-12f) {  // opposite: pick any perpendicular axis
        // The cross product with right shrinks to nothing when a lies along x, so up takes over
        // once |a.x| reaches 0.9.
        axis = std::fabs(a.x) < 0.9f ? cross(a, Vec3::right()) : cross(a, Vec3::up());
    }
    Quat q = Quat::angleAxis(maxRadians * kRadToDeg, axis.normalized());
    return (q * a) * newLen;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    // The rightmost factor acts first: roll about forward, then pitch about right, then yaw about
    // up. eulerAngles relies on this order to take the rotation apart.
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 here. The next line turns values just
    // under 360 into 0, so a tiny negative rounding error does not read as a full turn.
    if (a < 0) a += 360.0f;
    if (a >= 359.9995f) a = 0.0f;
    return a;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = qY * qX * qZ: pitch from the rotated forward's height, then yaw and roll.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    Vec3 e;
    // With pitch at 90 degrees, yaw and roll turn about the same line and only their combination
    // is defined. Both atan2 arguments of the ordinary yaw formula also shrink towards 0 there.
    if (std::fabs(sinX) > 0.99999f) {  // looking straight up or down: put everything in yaw
        e.x = std::copysign(90.0f, sinX);
        e.y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        e.z = 0.0f;
    } else {
        e.x = std::asin(sinX) * kRadToDeg;
        e.y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        e.z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    return {wrap360(e.x), wrap360(e.y), wrap360(e.z)};
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Gives the same result as q * v * conjugate(q) with fewer multiplications, but only for a
    // quaternion of length 1.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() == 0.0f) return identity();
    Vec3 r = cross(up, f);
    if (r.sqrLength() < 1e-10f) r = cross(Vec3::forward(), f);  // forward parallel to up
    if (r.sqrLength() < 1e-10f) r = Vec3::right();
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by s, which is four times the component it takes from the diagonal. A
    // positive trace means |w| is above 0.5; otherwise the largest diagonal entry picks x, y or z,
    // so the divisor stays well away from 0. For the identity the trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::fromTo(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float c = dot(a, b);
    if (c > 0.999999f) return identity();
    // For opposite directions both the cross product and 1 + c go to 0, leaving no axis to use, so
    // this makes a half turn about a perpendicular one.
    if (c < -0.999999f) {
        Vec3 axis = std::fabs(a.x) < 0.9f ? cross(a, Vec3::right()) : cross(a, Vec3::up());
        return angleAxis(180.0f, axis);
    }
    Vec3 axis = cross(a, b);
    // The cross product has length sin(angle) and c is cos(angle), so these four numbers are the
    // half-angle quaternion times a common factor, which normalizing removes.
    return Quat{axis.x, axis.y, axis.z, 1.0f + c}.normalized();
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRadToDeg;
}

Quat nlerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Near-equal rotations make sin(theta) almost 0, and the weights below divide by it. At such
    // small angles the linear blend is practically the same.
    if (d > 0.9995f) return nlerp(a, b, t);
    float theta = std::acos(d), s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = angleBetween(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // A limit of 10 degrees on a 40 degree gap gives t = 0.25. A negative limit gives a negative
    // t, which slerp clamps to 0, so the rotation stays at from.
    return slerp(from, to, maxDegrees / angle);
}

}  // namespace engine
