/*
 * Gives 2D positions and directions as a plain pair of floats, with the arithmetic, length, angle
 * and intersection helpers inline. The binary operators and most helpers return a new value, while
 * the compound operators, set and normalize change the object in place. Longer names such as
 * getLength and getDistance forward to the short ones, so a change to the short form reaches both.
 * The named constants are only declared inside the struct and get their values after it, because
 * the type is incomplete within its own body.
 */
#pragma once

#include <cmath>

namespace engine {

// 2D vector / point in single precision.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Exact comparison, so results of rounding arithmetic are better compared with fuzzyEquals. A
    // vector holding NaN is not equal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    void set(float x_, float y_) { x = x_; y = y_; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool equals(const Vec2& o) const { return *this == o; }
    // Tests each axis on its own, so the accepted area is a square around o, border included: with
    // variance 1, (0,0) matches (1,1) although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float variance) const {
        return std::fabs(x - o.x) <= variance && std::fabs(y - o.y) <= variance;
    }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector, negative when clockwise, zero when
    // parallel: (1,0) with (0,1) gives 1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root; compare it with a squared distance, such as 25 for a radius of 5.
    float lengthSquared() const { return x * x + y * y; }
    float getLength() const { return length(); }
    float getLengthSq() const { return lengthSquared(); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float getDistance(const Vec2& o) const { return distance(o); }
    float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    void normalize() {
        const float n = length();
        // The test leaves a zero vector at zero instead of dividing 0 by 0 into NaN. (3,4) has n =
        // 5 and becomes (0.6,0.8).
        if (n > 0.0f) { x /= n; y /= n; }
    }
    Vec2 getNormalized() const { Vec2 v = *this; v.normalize(); return v; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float getAngle() const { return std::atan2(y, x); }
    // Signed angle in radians from this vector to o.
    float getAngle(const Vec2& o) const {
        // Cross and dot both carry the product of the two lengths, which atan2 cancels, so neither
        // vector needs normalizing. From (1,0) to (0,1) they are 1 and 0, giving pi/2.
        return std::atan2(cross(o), dot(o));
    }
    // A quarter turn counter-clockwise, (1,0) to (0,1); getRPerp turns clockwise, to (0,-1).
    Vec2 getPerp() const { return {-y, x}; }
    Vec2 getRPerp() const { return {y, -x}; }
    Vec2 getMidpoint(const Vec2& o) const { return {(x + o.x) * 0.5f, (y + o.y) * 0.5f}; }
    // a is not clamped: 0 gives this point, 1 gives o, and values outside 0..1 extrapolate past
    // them.
    Vec2 lerp(const Vec2& o, float a) const { return *this * (1.0f - a) + o * a; }
    // Rotates by angle radians counter-clockwise around pivot.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const {
        const float c = std::cos(angle), s = std::sin(angle);
        // The rotation formula turns around the origin, so the pivot is subtracted first and added
        // back afterwards. (2,1) around (1,1) by pi/2: d = (1,0) turns to (0,1), giving about
        // (1,2).
        const Vec2 d = *this - pivot;
        return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    static Vec2 forAngle(float a) { return {std::cos(a), std::sin(a)}; }

    // Whether the lines through A-B and C-D cross; s and t (when not null)
    // receive the crossing's parameters along A-B and C-D. False for
    // parallel or coincident lines and for a line of zero length.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* s = nullptr, float* t = nullptr) {
        // Both early returns leave s and t unwritten, so the result has to be checked before they
        // are read.
        if (A == B || C == D) return false;
        // Cross product of the two directions, zero when they are parallel. For A(0,0), B(2,2),
        // C(0,2), D(2,0) it is -8 and both numerators are -4, so s = t = 0.5 and the crossing is
        // (1,1).
        const float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
        if (denom == 0.0f) return false;
        if (s) *s = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denom;
        if (t) *t = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / denom;
        return true;
    }
    // Whether segments A-B and C-D cross; touching end points count.
    // Collinear segments never do.
    static bool isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
        float s = 0.0f, t = 0.0f;
        // A parameter in 0..1 lies between the segment's ends; s = 1.5 would be beyond B.
        return isLineIntersect(A, B, C, D, &s, &t) && s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
    }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    // The anchors are fractions of a box's width and height with y pointing up: (0,0) is bottom
    // left, (1,1) top right.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

// inline allows these definitions in a header included by many sources; constexpr sets the values
// before dynamic initialization, so other static objects can use them.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

using Point = Vec2;

}  // namespace engine
