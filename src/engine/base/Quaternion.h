/*
 * Represents 3D rotations as quaternions, which fromAxisAngle builds, operator* combines and
 * Mat4::createRotation turns into a matrix.
 */
#pragma once

#include <cmath>

#include "engine/base/Vec3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Rotation of angle radians around a (not necessarily unit) axis.
    static Quaternion fromAxisAngle(Vec3 axis, float angle) {
        axis.normalize();
        // Quaternions store half the angle: a half turn around z gives sine 1 and cosine 0, so (0,
        // 0, 1, 0).
        const float s = std::sin(angle * 0.5f);
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
    }
    // The right operand's rotation is applied first, as with matrices, so swapping the operands
    // generally changes the result.
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    constexpr bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    static constexpr Quaternion identity() { return {}; }
};

}  // namespace engine
