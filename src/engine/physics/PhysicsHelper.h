#pragma once

// Conversions between engine math and Chipmunk, and the argument checks
// that keep Chipmunk's own assertions (which abort the process) from firing.
// Internal to the physics library.

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine::physics_helper {

inline cpVect toCp(const Vec2& v) {
    return cpv(v.x, v.y);
}
inline Vec2 toVec2(const cpVect& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

inline bool isFinite(float v) {
    return std::isfinite(v);
}
inline bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool isFinite(const Size& s) {
    return std::isfinite(s.width) && std::isfinite(s.height);
}

// Engine rotations are degrees clockwise; Chipmunk angles are radians
// counter-clockwise.
inline constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
inline double rotationToAngle(float degrees) {
    return -static_cast<double>(degrees) * kDegToRad;
}
inline float angleToRotation(double radians) {
    return static_cast<float>(-radians / kDegToRad);
}

// Turns v by the engine rotation (degrees clockwise).
inline Vec2 rotateClockwise(const Vec2& v, float degrees) {
    const double a = rotationToAngle(degrees);
    const double c = std::cos(a), s = std::sin(a);
    return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c)};
}

}  // namespace engine::physics_helper
