// Small vector maths for scene transforms. Angles are in degrees wherever an
// API takes Euler angles; rotations are unit quaternions.
#pragma once

#include <cmath>

namespace mv {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    friend bool operator==(Vec3 a, Vec3 b) = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    // The zero vector stays zero.
    Vec3 Normalized() const;
};

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
// Mirror of direction about a plane with the given unit normal.
inline Vec3 Reflect(Vec3 direction, Vec3 normal) {
    return direction - normal * (2.0f * Dot(direction, normal));
}
// A half-line from origin along direction (unit length when made by a camera).
struct Ray {
    Vec3 origin{};
    Vec3 direction = Vec3::Forward();
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// t is clamped to [0, 1].
Vec3 Lerp(Vec3 a, Vec3 b, float t);
float Clamp01(float t);
float Clamp(float v, float lo, float hi);

// Linear colour, each channel 0 to 1 (alpha 1 is opaque).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(Color, Color) = default;
};

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quat Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Rotation by angles in degrees: z first, then x, then y (roll, pitch, yaw),
    // so that (pitch, yaw, 0) aims like a camera.
    static Quat Euler(Vec3 degrees);
    static Quat AngleAxis(float degrees, Vec3 axis);
    // The rotation whose forward (+z) is forward and whose up is as close to up
    // as forward allows. A zero forward gives the identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

    // Back to Euler degrees in [0, 360), the inverse of Euler().
    Vec3 ToEuler() const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;

    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
    friend bool operator==(Quat a, Quat b) = default;
};

float Dot(Quat a, Quat b);
// Spherical interpolation; t is clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
// Linear interpolation of the components along the shorter way, then
// normalised; t is clamped to [0, 1]. Cheaper than Slerp, uneven in speed.
Quat Nlerp(Quat a, Quat b, float t);
// Angle between two rotations in degrees, 0 to 180.
float Angle(Quat a, Quat b);

} // namespace mv
