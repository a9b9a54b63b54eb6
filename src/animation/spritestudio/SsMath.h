#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Mat4.h"

namespace ss {

constexpr float SS_PI = 3.14159265358979f;

inline float ssRadians(float degrees) {
    return degrees * (2.0f * SS_PI / 360.0f);
}

// The integer part of a value read from a file or computed from one,
// clamped to the range of int (0 for not-a-number): a plain cast of an
// out-of-range float is undefined.
inline int ssToInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    if (value <= lowest) return std::numeric_limits<int>::min();
    if (value >= highest) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// A byte from a value that may lie outside 0-255 (truncated, then clamped).
inline uint8_t ssToByte(double value) {
    if (!(value > 0.0)) return 0;
    return value >= 255.0 ? 255 : static_cast<uint8_t>(value);
}

// Rotations about the x and y axes (the engine's matrix has the z one).
inline engine::Mat4 ssRotationX(float radians) {
    engine::Mat4 r;
    const float c = std::cos(radians), s = std::sin(radians);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

inline engine::Mat4 ssRotationY(float radians) {
    engine::Mat4 r;
    const float c = std::cos(radians), s = std::sin(radians);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

}  // namespace ss
