/*
 * Stateless helpers that do plane geometry, convert between angles, keypad digits and unit
 * vectors, and replace bytes that are not valid UTF-8. The two functions that rotate a vector cut
 * the result to four decimals before normalising it, so a coordinate that should be zero really
 * is. The polygon tests complement each other: one looks at which side of the edges a point lies
 * on, the other at whether a segment meets an edge.
 */
#include "data/Helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Utf8.h"

namespace zerv {
namespace {

// Degrees to radians as the runtime has always rounded it: to a float.
constexpr float DEGREES_TO_RADIANS = static_cast<float>(std::numbers::pi / 180.0);

// Cuts a coordinate to 4 decimal places, toward zero.
float truncate4(float c) {
    // The detour through int does the cutting, so c must stay below about 214748 in size to fit.
    // For example -0.00005 becomes -0.5, then 0.
    return static_cast<float>(static_cast<int>(static_cast<double>(c) * 10000.0) / 10000.0);
}

}  // namespace

engine::Rect getRectFromPoints(const engine::Vec2* points, int count) {
    if (!points) return engine::Rect::ZERO;
    // The first point is read whatever count says, so a non-null pointer must lead to at least one
    // point.
    float minX = points[0].x, maxX = points[0].x;
    float minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

engine::Vec2 getLineIntersectPoint(const Line& a, const Line& b) {
    float s = 0.0f, t = 0.0f;
    if (!engine::Vec2::isLineIntersect(a.start, a.end, b.start, b.end, &s, &t)) return engine::Vec2::ZERO;
    // The infinite lines may cross beyond the segments: s is the position along a and t along b, 0
    // at the start and 1 at the end.
    if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f) return engine::Vec2::ZERO;
    return a.start + (a.end - a.start) * s;
}

int getDirectionFromDegree(double degrees) {
    float angle = static_cast<float>(degrees);
    // Infinity has to be turned away here, since adding or subtracting 360 would never bring it
    // into range.
    if (std::isnan(angle) || std::isinf(angle)) return -1;
    // Bring a huge angle near the range first, so the loops below stay short;
    // fmod is exact, so the result is the one the loops alone would give.
    if (std::fabs(angle) > 720.0f) angle = std::fmod(angle, 360.0f);
    while (angle > 360.0f) angle -= 360.0f;
    while (angle < 0.0f) angle += 360.0f;
    // Each direction owns 45 degrees centred on its own angle, lower bound included: 22.5 gives 9,
    // and -90 becomes 270 and gives 4.
    const double a = angle;
    if (a >= 22.5 && a < 67.5) return 9;
    if (a >= 67.5 && a < 112.5) return 6;
    if (a >= 112.5 && a < 157.5) return 3;
    if (a >= 157.5 && a < 202.5) return 2;
    if (a >= 202.5 && a < 247.5) return 1;
    if (a >= 247.5 && a < 292.5) return 4;
    if (a >= 292.5 && a < 337.5) return 7;
    // Up straddles the wrap-around, so it needs two ranges. Exactly 360 can arrive here because
    // the loop above reduces only larger angles.
    if ((a >= 337.5 && a <= 360.0) || (a >= 0.0 && a < 22.5)) return 8;
    return -1;
}

engine::Vec2 getVectorFromDegree(double degrees) {
    // Negated because these angles run clockwise while rotateByAngle turns counter-clockwise: 90
    // turns up, (0, 1), into right, (1, 0).
    const auto r = static_cast<float>(-(degrees * static_cast<double>(DEGREES_TO_RADIANS)));
    engine::Vec2 v = engine::Vec2(0.0f, 1.0f).rotateByAngle(engine::Vec2::ZERO, r);
    v.set(truncate4(v.x), truncate4(v.y));
    return v.getNormalized();
}

engine::Vec2 rotateVectorRounded(const engine::Vec2& v, double radians) {
    engine::Vec2 r = v.rotateByAngle(engine::Vec2::ZERO, static_cast<float>(radians));
    // The cut is absolute: a coordinate below 0.0001 in size drops to 0 however short v is.
    r.set(truncate4(r.x), truncate4(r.y));
    return r.getNormalized();
}

float getDegreeFromVector(const engine::Vec2& v) {
    // getAngle is signed and counter-clockwise, hence the change of sign below. Left, (-1, 0),
    // gives 90, then -90, then 270.
    const float a = engine::Vec2(0.0f, 1.0f).getAngle(v) * 57.29578f;
    float d = -a;
    if (d < 0.0f) d += 360.0f;
    return d;
}

engine::Vec2 getDirectionVector(int direction) {
    switch (direction) {
        case 1:
            return {-1.0f, -1.0f};
        case 2:
            return {0.0f, -1.0f};
        case 3:
            return {1.0f, -1.0f};
        case 4:
            return {-1.0f, 0.0f};
        case 6:
            return {1.0f, 0.0f};
        case 7:
            return {-1.0f, 1.0f};
        case 8:
            return {0.0f, 1.0f};
        case 9:
            return {1.0f, 1.0f};
        default:
            return engine::Vec2::ZERO;
    }
}

int getDirectionFromBits(int mask) {
    for (int d = 1; d <= 9; ++d) {
        // Scanning upwards makes the lowest digit win: mask 68 has bits 2 and 6 set and gives 2.
        // Bit 0 is ignored.
        if (mask & (1 << d)) return d;
    }
    return 0;
}

std::string utf8ToAnsi(const std::string& text) {
    if (engine::Utf8::isValid(text)) return text;
    // Keep the valid sequences, replace each stray byte.
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte announce the sequence length; 0 marks a byte that cannot
        // start a sequence.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        if (length > 0 && i + length <= text.size() &&
            engine::Utf8::isValid(std::string_view(text).substr(i, length))) {
            out.append(text, i, length);
            i += length;
        } else {
            out.push_back('?');
            // Moves on by one byte only, so a valid character after a broken start survives: bytes
            // E3 41 become "?A".
            ++i;
        }
    }
    return out;
}

// The point must lie on the same side of each edge, which describes the inside of a convex polygon
// only. Corners may run either way round, as the first edge sets the expected sign. With a count
// of 0 nothing is tested and the answer is true.
bool pointInPolygon(const engine::Vec2* corners, int count, const engine::Vec2& p) {
    bool firstPositive = false;
    for (int i = 0; i < count; ++i) {
        const engine::Vec2& vi = corners[i];
        const engine::Vec2& vj = corners[(i + 1) % count];
        const engine::Vec2 e = vi - vj;
        const engine::Vec2 d = p - vj;
        const float c = d.y * e.x - d.x * e.y;
        if (i == 0) firstPositive = c > 0.0f;
        if ((c > 0.0f && !firstPositive) || (c < 0.0f && firstPositive)) return false;
    }
    return true;
}

// A segment lying wholly inside meets no edge and gives false; pointInPolygon on one of its ends
// detects that case.
bool segmentCrossesPolygon(const engine::Vec2* corners, int count, const engine::Vec2& p1,
                           const engine::Vec2& p2) {
    for (int i = 0; i < count; ++i) {
        if (engine::Vec2::isSegmentIntersect(corners[i], corners[(i + 1) % count], p1, p2)) return true;
    }
    return false;
}

}  // namespace zerv
