/*
 * Computes the corners of a rotated rectangle and tests such rectangles against points, lines and
 * each other. calcArea fills the corners and the bounding rectangle that the tests read, so it has
 * to run again on each area before a test can see new values.
 */
#include "data/AreaData.h"

#include <numbers>

#include "data/Helpers.h"

namespace zerv {
namespace {

constexpr float DEGREES_TO_RADIANS = static_cast<float>(std::numbers::pi / 180.0);

// Left squared because it only serves to compare two sizes, which needs no root.
float diagonalSquared(const engine::Rect& r) {
    return r.size.width * r.size.width + r.size.height * r.size.height;
}

bool cornersOrEdgesInside(const AreaData* area, const AreaData* other) {
    const engine::Vec2* v = area->getVertices();
    const auto count = static_cast<int>(area->getSegments());
    for (int i = 0; i < count; ++i) {
        // The modulo closes the outline: with four corners, i = 3 pairs the last corner with the
        // first.
        if (AreaData::intersectsPoint(other, v[i]) ||
            AreaData::intersectsLine(other, v[i], v[(i + 1) % count]))
            return true;
    }
    return false;
}

}  // namespace

engine::RefPtr<AreaData> AreaData::create(const engine::Vec2& position, const engine::Size& size,
                                          const engine::Vec2& origin, float angle) {
    engine::RefPtr<AreaData> area(new AreaData());
    area->_position = position;
    area->_size = size;
    area->_origin = origin;
    area->_angle = angle;
    return area;
}

engine::Vec2* AreaData::calcArea() {
    // Negative: a positive angle turns clockwise in y-up space.
    const float a = -_angle * DEGREES_TO_RADIANS;
    const float w = _size.width;
    const float h = _size.height;
    const engine::Vec2 offsets[SEGMENTS] = {{0.0f, 0.0f}, {0.0f, h}, {w, h}, {w, 0.0f}};
    // Turning comes before moving, so position is not rotated. With origin (0,0), position (0,0)
    // and angle 90, the corner (10,0) lands at (0,-10).
    for (uint32_t i = 0; i < SEGMENTS; ++i)
        _vertices[i] = (_origin + offsets[i]).rotateByAngle(engine::Vec2::ZERO, a) + _position;
    _rect = getRectFromPoints(_vertices, static_cast<int>(SEGMENTS));
    return _vertices;
}

bool AreaData::intersectsPoint(const AreaData* area, const engine::Vec2& p) {
    return area && pointInPolygon(area->_vertices, static_cast<int>(area->_segments), p);
}

bool AreaData::intersectsLine(const AreaData* area, const engine::Vec2& p1, const engine::Vec2& p2) {
    return area && segmentCrossesPolygon(area->_vertices, static_cast<int>(area->_segments), p1, p2);
}

bool AreaData::intersectsArea(const AreaData* a, const AreaData* b) {
    // Cheap rejection only: bounding rectangles of turned areas can overlap while the areas
    // themselves do not touch.
    if (!a || !b || !a->_rect.intersectsRect(b->_rect)) return false;
    const bool aFirst = diagonalSquared(a->_rect) < diagonalSquared(b->_rect);
    const AreaData* first = aFirst ? a : b;
    const AreaData* second = aFirst ? b : a;
    // A small area lying wholly inside a large one is found at its first corner.
    return cornersOrEdgesInside(first, second) || cornersOrEdgesInside(second, first);
}

}  // namespace zerv
