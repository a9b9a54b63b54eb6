/*
 * Implements 4x4 matrix maths for column vectors, with row r and column c stored at m[c * 4 + r].
 * In a product A * B, B acts on a point first. The factories start from the default identity and
 * overwrite only the entries they need, so they depend on that default. Inversion divides a matrix
 * of cofactors by the determinant and refuses when that is almost zero.
 */
#include "engine/base/Mat4.h"

#include <cmath>
#include <cstring>

namespace engine {

const Mat4 Mat4::IDENTITY{};

Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44) {
    // Arguments are given row by row; storage is column-major.
    const float rows[16] = {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};
    // For example m14, the fourth argument, is rows[3] and lands in m[12], the x translation.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = rows[r * 4 + c];
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // The result is built in a separate matrix, so either operand may be the object that is
    // assigned to, as in operator*=.
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            out.m[c * 4 + r] = m[0 * 4 + r] * o.m[c * 4 + 0] + m[1 * 4 + r] * o.m[c * 4 + 1] +
                               m[2 * 4 + r] * o.m[c * 4 + 2] + m[3 * 4 + r] * o.m[c * 4 + 3];
        }
    }
    return out;
}

// Compares the raw bytes, so there is no tolerance, and 0.0 and -0.0 count as different.
// isIdentity inherits this.
bool Mat4::operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }

bool Mat4::isIdentity() const { return *this == IDENTITY; }

Mat4 Mat4::getInversed() const {
    // Works on a copy. The identity returned on failure looks like a real result, so callers that
    // must tell the two apart should use inverse() and its return value.
    Mat4 r = *this;
    if (!r.inverse()) return Mat4();
    return r;
}

// Inverts in place. The cofactors are collected in inv because a points at m itself, and writing
// early would corrupt later terms. As m changes only after the determinant check, a failed call
// leaves the matrix as it was.
bool Mat4::inverse() {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant along the first column, reusing four cofactors computed above.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Prevents a division by zero or by almost zero. The limit is absolute: a uniform scale of
    // 0.00001 has a determinant of about 1e-15 and so counts as singular.
    if (std::fabs(det) <= 1e-12f) return false;
    const float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * invDet;
    return true;
}

Mat4 Mat4::getTransposed() const {
    Mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[c * 4 + r] = m[r * 4 + c];
    return t;
}

// Treats the point as having w = 1 and ignores the bottom row, so there is no perspective divide.
// The result is complete only for matrices whose bottom row is 0, 0, 0, 1.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Same as the 3D form with z = 0, with the resulting z dropped.
Vec2 Mat4::transformPoint(const Vec2& p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

// Leaves out m[12] to m[14], so a direction is rotated and scaled but not moved.
Vec3 Mat4::transformVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::createTranslation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::createScale(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1).
Mat4 Mat4::createRotationZ(float radians) {
    Mat4 r;
    const float c = std::cos(radians), s = std::sin(radians);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// Expects a unit quaternion, since nothing is normalized here. A half turn around z, (0, 0, 1, 0),
// gives zz = 2, so m[0] and m[5] become -1 while m[10] stays 1.
Mat4 Mat4::createRotation(const Quaternion& q) {
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Mat4 r;
    r.m[0] = 1.0f - yy - zz;
    r.m[1] = xy + wz;
    r.m[2] = xz - wy;
    r.m[4] = xy - wz;
    r.m[5] = 1.0f - xx - zz;
    r.m[6] = yz + wx;
    r.m[8] = xz + wy;
    r.m[9] = yz - wx;
    r.m[10] = 1.0f - xx - yy;
    return r;
}

// Maps the given box to -1..1 on each axis, looking down negative z. With left 0 and right 800,
// m[0] is 0.0025 and m[12] is -1, so x = 0 goes to -1 and x = 800 to 1. Opposite bounds must
// differ, or the divisions are by zero.
Mat4 Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                       float zFar) {
    Mat4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = 2.0f / (zNear - zFar);
    r.m[12] = (left + right) / (left - right);
    r.m[13] = (top + bottom) / (bottom - top);
    r.m[14] = (zNear + zFar) / (zNear - zFar);
    return r;
}

Mat4 Mat4::createPerspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar) {
    // Dividing by 360 instead of 180 converts to radians and halves the angle at once. For 90
    // degrees the tangent is 1, so f is 1.
    const float f = 1.0f / std::tan(fieldOfViewDegrees * 3.14159265358979f / 360.0f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // Makes the resulting w equal to -z, so that a later divide by w shrinks distant things. The 1
    // that the identity left in m[15] must be cleared for this.
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * zFar * zNear / (zNear - zFar);
    r.m[15] = 0.0f;
    return r;
}

}  // namespace engine
