/*
 * Combines and applies 2D and 3D transforms. The factories each build one transform, operator*
 * chains them, and transformPoint or transformVector applies the result. The in-place helpers
 * multiply on the right, so the latest call acts on a point first.
 */
#pragma once

#include "engine/base/Quaternion.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace engine {

// Column-major 4x4 matrix (m[12], m[13], m[14] hold the translation).
struct Mat4 {
    // Starts as the identity; setIdentity and the factories rely on this.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Mat4() = default;
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
         float m32, float m33, float m34, float m41, float m42, float m43, float m44);

    Mat4 operator*(const Mat4& o) const;
    Mat4& operator*=(const Mat4& o) { return *this = *this * o; }
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }

    bool isIdentity() const;
    void setIdentity() { *this = Mat4(); }
    // The inverse; identity when the matrix is singular.
    Mat4 getInversed() const;
    // Inverts in place; returns false and keeps the matrix unchanged when it is singular.
    bool inverse();
    Mat4 getTransposed() const;

    // Points are moved by the translation, vectors are not.
    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const;
    Vec3 transformVector(const Vec3& v) const;

    // Order matters: translate(10, 0, 0) and then scale(2, 2, 2) takes x = 1 to 12, because the
    // scale is applied before the move.
    void translate(float x, float y, float z) { *this *= createTranslation(x, y, z); }
    void scale(float x, float y, float z) { *this *= createScale(x, y, z); }
    void rotateZ(float radians) { *this *= createRotationZ(radians); }

    static Mat4 createTranslation(float x, float y, float z);
    static Mat4 createScale(float x, float y, float z);
    static Mat4 createRotationZ(float radians);
    static Mat4 createRotation(const Quaternion& q);
    static Mat4 createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                            float zFar);
    static Mat4 createPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);

    static const Mat4 IDENTITY;
};

}  // namespace engine
