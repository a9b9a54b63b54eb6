#pragma once

#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace zerv {

// A quadrilateral given by its four corners, in order along its outline
// (usually a rotated rectangle: a wall, hit or attack area, a tile, a slope's
// box). Edge i runs from corner i to corner (i + 1) % 4.
//
// The tests take quads by value and keep no state, so the threaded wall pass
// may run them on its workers. Boundaries: a point on edge 1, 2 or 3 is
// inside; on edge 0 it depends on the corner order (see intersectsPoint).
class Vertex4 {
public:
    Vertex4() = default;
    Vertex4(const engine::Vec2& v0, const engine::Vec2& v1, const engine::Vec2& v2, const engine::Vec2& v3)
        : _v{v0, v1, v2, v3} {}

    engine::Vec2& operator[](int i) { return _v[i]; }
    const engine::Vec2& operator[](int i) const { return _v[i]; }
    engine::Vec2* addr() { return _v; }
    const engine::Vec2* addr() const { return _v; }
    static constexpr int length() { return 4; }

    Vertex4& operator+=(const engine::Vec2& d);
    Vertex4& operator-=(const engine::Vec2& d);
    bool operator==(const Vertex4& o) const;
    bool operator!=(const Vertex4& o) const { return !(*this == o); }
    void Zero();

    // The bounding rectangle of the four corners.
    engine::Rect getRect() const;

    // Whether p is inside by the signs of the edge cross products. A zero
    // product never decides alone, but when the first one is zero any later
    // positive product puts the point outside.
    static bool intersectsPoint(Vertex4 v, engine::Vec2 p);
    // Whether the segment crosses an edge; a segment wholly inside gives false.
    static bool intersectsLine(Vertex4 v, engine::Vec2 p1, engine::Vec2 p2);
    static bool intersectsVertex4(Vertex4 a, Vertex4 b);
    static bool intersectsRect(Vertex4 v, engine::Rect r);
    // The union of the bounding rectangles; the zero rectangle when empty.
    static engine::Rect getRectMerge(const std::vector<Vertex4>& quads);

private:
    engine::Vec2 _v[4];
};

}  // namespace zerv
