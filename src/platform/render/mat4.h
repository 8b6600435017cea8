// Column-major 4x4 matrices as OpenGL takes them. Camera space is the
// camera's own: x right, y up, z forward (the way it looks).
#pragma once

#include "platform/core/math.h"

#include <array>
#include <cmath>

namespace mv {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    s += a.at(row, k) * b.at(k, c);
                }
                r.at(row, c) = s;
            }
        }
        return r;
    }

    // Translation x rotation x scale: an object's local-to-world matrix.
    static Mat4 Trs(Vec3 t, Quat q, Vec3 s) {
        const Vec3 x = q * Vec3{1, 0, 0};
        const Vec3 y = q * Vec3{0, 1, 0};
        const Vec3 z = q * Vec3{0, 0, 1};
        Mat4 r;
        r.m = {x.x * s.x, x.y * s.x, x.z * s.x, 0, y.x * s.y, y.y * s.y, y.z * s.y, 0,
               z.x * s.z, z.y * s.z, z.z * s.z, 0, t.x,       t.y,       t.z,       1};
        return r;
    }

    // World to the camera space of an eye at `eye` turned by `q`.
    static Mat4 View(Vec3 eye, Quat q) {
        const Quat inv = q.Inverse();
        const Vec3 x = inv * Vec3{1, 0, 0};
        const Vec3 y = inv * Vec3{0, 1, 0};
        const Vec3 z = inv * Vec3{0, 0, 1};
        const Vec3 t = inv * (eye * -1.0f);
        Mat4 r;
        r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
        return r;
    }

    // Perspective for camera space looking along +z: near maps to depth -1,
    // far to +1 (OpenGL's clip space).
    static Mat4 Perspective(float fov_y_degrees, float aspect, float near_plane, float far_plane) {
        const float f = 1.0f / std::tan(fov_y_degrees * 0.5f * 3.14159265358979f / 180.0f);
        Mat4 r;
        r.m = {f / aspect,
               0,
               0,
               0,
               0,
               f,
               0,
               0,
               0,
               0,
               (far_plane + near_plane) / (far_plane - near_plane),
               1,
               0,
               0,
               -2.0f * far_plane * near_plane / (far_plane - near_plane),
               0};
        return r;
    }
};

} // namespace mv
