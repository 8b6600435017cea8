/*
 * Vector and quaternion arithmetic for building, combining, blending and measuring rotations.
 * Angles enter and leave in degrees and become radians only around the trigonometric calls. In a
 * product the right factor applies first. Rotating a vector assumes a unit quaternion, so Euler,
 * LookRotation and both blends normalize their results.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <numbers>

namespace mv {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into 0 up to but not including 360: 725 gives 5, and -90 gives 270.
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) {
        r += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360
    return r >= 360.0f ? 0.0f : r;
}
} // namespace

Vec3 Vec3::Normalized() const {
    const float len = Length();
    // A vector too short to have a direction becomes zero, which LookRotation tests for.
    return len > 1e-12f ? *this / len : Vec3{};
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    // A quaternion holds half the angle, since rotating a vector applies it twice: 90 degrees
    // about up gives y and w of about 0.707.
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 degrees) {
    const Quat qx = AngleAxis(degrees.x, Vec3::Right());
    const Quat qy = AngleAxis(degrees.y, Vec3::Up());
    const Quat qz = AngleAxis(degrees.z, Vec3::Forward());
    // Turns about z first, then x, then y; ToEuler undoes exactly this order, so change them
    // together.
    return (qy * qx * qz).Normalized();
}

Vec3 Quat::ToEuler() const {
    // Inverse of y * x * z: read pitch from the rotated forward's height.
    const Quat q = Normalized();
    // Sine of the pitch: the rotated forward has height -sin(pitch).
    const float sinx = 2.0f * (q.w * q.x - q.y * q.z);
    float ex = 0.0f;
    float ey = 0.0f;
    float ez = 0.0f;
    if (std::fabs(sinx) >= 0.99999f) {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        ex = std::copysign(90.0f, sinx);
        // With roll taken as 0, the rotated right axis is (cos yaw, 0, -sin yaw), so its z and x
        // give the yaw.
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
             kRadToDeg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinx) * kRadToDeg;
        // Both arguments carry the same positive factor cos(pitch), which atan2 cancels; the roll
        // below works the same way.
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
             kRadToDeg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
             kRadToDeg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quat Quat::Normalized() const {
    const float square = x * x + y * y + z * z + w * w;
    if (square == 1.0f) {
        return *this; // what dividing by sqrt(1) would give, to the bit
    }
    const float len = std::sqrt(square);
    if (len < 1e-12f) {
        return Identity();
    }
    return {x / len, y / len, z / len, w / len};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    // Expands q * v * conjugate(q) into two cross products; the shortcut holds only for unit q.
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0.0f) {
        return Identity();
    }
    Vec3 r = Cross(up, f).Normalized();
    if (r.SqrLength() == 0.0f) {
        // forward is parallel to up: any axis at right angles to forward will do
        r = Cross(std::fabs(f.z) < 0.9f ? Vec3::Forward() : Vec3::Right(), f).Normalized();
    }
    // Already unit length, as f and r are unit vectors at right angles.
    const Vec3 u = Cross(f, r);
    // Rows of the basis matrix [r u f] to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component known to be large, so s stays away from zero.
    // No turn has trace 3, s = 4 and w = 1; a half turn about y has trace -1 and takes the m11
    // branch, with s = 4 and y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float cosom = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0 = 1.0f - t;
    float s1 = t;
    // For nearly equal rotations sinom approaches zero, so the plain linear weights stay in place
    // of the division.
    if (cosom < 0.9995f) {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Quat{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
        .Normalized();
}

Quat Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    // Same flip as in Slerp, but the weights stay linear: cheaper, though the turning speed varies
    // a little along the way.
    if (Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    const float s = 1.0f - t;
    return Quat{s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w}
        .Normalized();
}

float Angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos
    // out of its domain. A quarter turn against identity has dot 0.707, acos 45 degrees, doubled
    // to 90.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRadToDeg;
}

} // namespace mv
