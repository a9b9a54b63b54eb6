/*
 * Holds a width and a height with per-component arithmetic and exact comparison, and converts to
 * or from Vec2 only on explicit request.
 */
#pragma once

#include "engine/base/Vec2.h"

namespace engine {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

    constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    // Nothing is clamped, so subtracting a larger size gives negative components.
    constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    // The divisor is not checked; callers must pass a non-zero value.
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    explicit constexpr operator Vec2() const { return {width, height}; }
    void setSize(float w, float h) { width = w; height = h; }
    bool equals(const Size& o) const { return *this == o; }

    static const Size ZERO;
};

// Defined after the struct because a constexpr object needs the complete type.
inline constexpr Size Size::ZERO{0.0f, 0.0f};

}  // namespace engine
