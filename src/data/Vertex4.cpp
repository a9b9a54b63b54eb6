/*
 * Moves, compares and bounds a shape of four corners and tests it against points, segments,
 * rectangles and other such shapes. The area tests first compare bounding rectangles, then combine
 * the point and line tests. Corners must follow the outline, because each edge joins one corner to
 * the next.
 */
#include "data/Vertex4.h"

#include "data/Helpers.h"

namespace zerv {

Vertex4& Vertex4::operator+=(const engine::Vec2& d) {
    for (auto& corner : _v) corner += d;
    return *this;
}

Vertex4& Vertex4::operator-=(const engine::Vec2& d) {
    for (auto& corner : _v) corner -= d;
    return *this;
}

bool Vertex4::operator==(const Vertex4& o) const {
    // Corners are compared by position, so the same outline starting at another corner is not
    // equal.
    return _v[0] == o._v[0] && _v[1] == o._v[1] && _v[2] == o._v[2] && _v[3] == o._v[3];
}

void Vertex4::Zero() {
    for (auto& corner : _v) corner = engine::Vec2::ZERO;
}

engine::Rect Vertex4::getRect() const {
    return getRectFromPoints(_v, 4);
}

bool Vertex4::intersectsPoint(Vertex4 v, engine::Vec2 p) {
    return pointInPolygon(v._v, 4, p);
}

bool Vertex4::intersectsLine(Vertex4 v, engine::Vec2 p1, engine::Vec2 p2) {
    return segmentCrossesPolygon(v._v, 4, p1, p2);
}

bool Vertex4::intersectsVertex4(Vertex4 a, Vertex4 b) {
    if (!a.getRect().intersectsRect(b.getRect())) return false;
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the outline: for i = 3 the edge runs from corner 3 to corner 0.
        if (intersectsPoint(b, a[i]) || intersectsLine(b, a[i], a[(i + 1) % 4])) return true;
    }
    // The second direction is needed when b lies wholly inside a: no corner of a is in b then, but
    // b's corners are in a.
    for (int i = 0; i < 4; ++i) {
        if (intersectsPoint(a, b[i]) || intersectsLine(a, b[i], b[(i + 1) % 4])) return true;
    }
    return false;
}

bool Vertex4::intersectsRect(Vertex4 v, engine::Rect r) {
    if (!v.getRect().intersectsRect(r)) return false;
    for (const auto& corner : v._v) {
        if (r.containsPoint(corner)) return true;
    }
    // Listed around the outline, because the last loop takes neighbouring entries as edges.
    const engine::Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                                     {r.getMinX(), r.getMaxY()},
                                     {r.getMaxX(), r.getMaxY()},
                                     {r.getMaxX(), r.getMinY()}};
    for (const auto& corner : corners) {
        if (intersectsPoint(v, corner)) return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (intersectsLine(v, corners[i], corners[(i + 1) % 4])) return true;
    }
    return false;
}

engine::Rect Vertex4::getRectMerge(const std::vector<Vertex4>& quads) {
    if (quads.empty()) return engine::Rect::ZERO;
    // Starts from the first quad, not from an empty rectangle, which would pull the origin into
    // the result.
    engine::Rect merged = quads.front().getRect();
    for (size_t i = 1; i < quads.size(); ++i) merged.merge(quads[i].getRect());
    return merged;
}

}  // namespace zerv
