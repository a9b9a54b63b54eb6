/*
 * Gives three floats with componentwise arithmetic, dot and cross products and length, in the same
 * style as the 2D type.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
    float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters, as swapping the operands flips the sign: (1,0,0) with (0,1,0) gives (0,0,1),
    // the reverse (0,0,-1).
    Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const { return std::sqrt(dot(*this)); }
    void normalize() {
        const float n = length();
        // A zero vector is left as it is, since dividing by its length would give NaN.
        if (n > 0.0f) { x /= n; y /= n; z /= n; }
    }

    static const Vec3 ZERO;
};

inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};

}  // namespace engine
