/*
 * Builds outlines as closed loops of vertices, moves and turns them, and tests them against
 * points, segments, rectangles, triangles and each other. The create functions go through make to
 * an init function or set, which lays out the vertices and ends in finishInit; that stores the
 * position, the bounds and a base copy of the outline. setPosition shifts the current vertices,
 * while setAngle rebuilds them from the base copy. Shape pairs are first compared by their stored
 * bounds, then by vertices and edges. The general point test needs a convex outline, so fans have
 * tests of their own that work on triangles or angles.
 */
#include "collision/PolygonShape.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace zerv {

namespace {

// Single precision, as the shapes are built.
constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;
constexpr float DEGREES_TO_RADIANS = PI / 180.0f;

// Counter-clockwise by degrees about the pivot.
engine::Vec2 turned(const engine::Vec2& point, const engine::Vec2& pivot, float degrees) {
    return point.rotateByAngle(pivot, degrees * DEGREES_TO_RADIANS);
}

// Starts from the first point rather than from zero, so a shape far from the origin does not get
// bounds stretched to it. Points (2, 3) and (5, 7) give origin (2, 3) and size 3 by 4.
engine::Rect boundsOf(const std::vector<engine::Vec2>& points) {
    if (points.empty()) return engine::Rect::ZERO;
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const engine::Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Counter-clockwise from the lower left, so that neighbours in the list are neighbours on the
// outline.
std::vector<engine::Vec2> cornersOf(const engine::Rect& rect) {
    return {{rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()},
            {rect.getMaxX(), rect.getMaxY()}, {rect.getMinX(), rect.getMaxY()}};
}

// Needs the corners in counter-clockwise order: a point is turned away as soon as it lies to the
// right of an edge, and a point on an edge counts as inside. For (0, 0), (4, 0), (0, 4) the first
// edge gives -4 for point (1, 1), which passes, and 4 for (1, -1), which is rejected.
bool inTriangle(const engine::Vec2& p, const engine::Vec2& x0, const engine::Vec2& x1, const engine::Vec2& x2) {
    const engine::Vec2 corners[3] = {x0, x1, x2};
    for (int j = 0; j < 3; ++j) {
        const engine::Vec2& x = corners[j];
        const engine::Vec2& y = corners[(j + 1) % 3];
        if ((p.y - y.y) * (x.x - y.x) - (p.x - y.x) * (x.y - y.y) > 0.0f) return false;
    }
    return true;
}

// Shared by the create functions: init fills the new shape in place, and a false result from it
// would make the caller get null.
template <class Init>
engine::RefPtr<PolygonShape> make(Init init) {
    struct Shape : PolygonShape {};
    engine::RefPtr<PolygonShape> shape(new Shape());
    return init(*shape) ? shape : nullptr;
}

}  // namespace

engine::RefPtr<PolygonShape> PolygonShape::create(const engine::Vec2& position, const engine::Vec2* points,
                                                  unsigned count) {
    return make([&](PolygonShape& s) {
        s.set(position, points, count);
        return true;
    });
}

engine::RefPtr<PolygonShape> PolygonShape::createCircle(const engine::Vec2& centre, float radius, int n) {
    return make([&](PolygonShape& s) { return s.initCircle(centre, radius, n); });
}

engine::RefPtr<PolygonShape> PolygonShape::createEllipse(const engine::Vec2& centre, float radiusX, float radiusY,
                                                         float angle, int n) {
    return make([&](PolygonShape& s) { return s.initEllipse(centre, radiusX, radiusY, angle, n); });
}

engine::RefPtr<PolygonShape> PolygonShape::createRectangle(const engine::Rect& rect, float angle) {
    const engine::Vec2 centre(rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f);
    return make([&](PolygonShape& s) { return s.initRectangle(centre, rect.size, angle); });
}

engine::RefPtr<PolygonShape> PolygonShape::createRectangle(const engine::Vec2& centre, const engine::Size& size,
                                                           float angle) {
    return make([&](PolygonShape& s) { return s.initRectangle(centre, size, angle); });
}

engine::RefPtr<PolygonShape> PolygonShape::createRectangle(const engine::Vec2& p0, const engine::Vec2& p1,
                                                           const engine::Vec2& p2, const engine::Vec2& p3,
                                                           float angle) {
    return make([&](PolygonShape& s) { return s.initRectangle(p0, p1, p2, p3, angle); });
}

engine::RefPtr<PolygonShape> PolygonShape::createRectangleCenterPoint(const engine::Vec2& position,
                                                                      const engine::Size& size,
                                                                      const engine::Vec2& centrePoint,
                                                                      float angle) {
    return make([&](PolygonShape& s) { return s.initRectangleCenterPoint(position, size, centrePoint, angle); });
}

// A circular fan is the general fan with the radius passed as the scale and both axis radii set to
// 1.
engine::RefPtr<PolygonShape> PolygonShape::createFan(const engine::Vec2& centre, float radius, float angle,
                                                     float arcWidth, int n) {
    return make([&](PolygonShape& s) { return s.initFan(centre, radius, angle, arcWidth, 1.0f, 1.0f, n); });
}

engine::RefPtr<PolygonShape> PolygonShape::createFan(const engine::Vec2& centre, float scale, float angle,
                                                     float arcWidth, float radiusX, float radiusY, int n) {
    return make([&](PolygonShape& s) { return s.initFan(centre, scale, angle, arcWidth, radiusX, radiusY, n); });
}

engine::RefPtr<PolygonShape> PolygonShape::createTriangle(const engine::Vec2& a, const engine::Vec2& b,
                                                          const engine::Vec2& c, float angle) {
    return make([&](PolygonShape& s) { return s.initTriangle(a, b, c, angle); });
}

// Call this last, once _vertices is final: the bounds and the base copy are taken from it. Base
// vertices, base position and base angle must be saved together, as setAngle combines all three.
bool PolygonShape::finishInit(const engine::Vec2& position, float angle) {
    _position = position;
    _angle = angle;
    _rect = boundsOf(_vertices);
    _baseAngle = angle;
    _baseVertices = _vertices;
    _basePosition = position;
    return true;
}

// Points run counter-clockwise from the right of the centre, and the first is not repeated at the
// end because the edge loops wrap round. With n = 4 and radius 1 they lie at (1, 0), (0, 1), (-1,
// 0) and (0, -1) from the centre. An n of zero or less leaves the shape empty.
bool PolygonShape::initCircle(const engine::Vec2& centre, float radius, int n) {
    _vertices.clear();
    for (int i = 0; i < n; ++i) {
        const float theta = static_cast<float>(i) * TWO_PI / static_cast<float>(n);
        _vertices.push_back(centre + engine::Vec2(std::cos(theta), std::sin(theta)) * radius);
    }
    return finishInit(centre, 0.0f);
}

bool PolygonShape::initEllipse(const engine::Vec2& centre, float radiusX, float radiusY, float angle, int n) {
    _vertices.clear();
    for (int i = 0; i < n; ++i) {
        const float theta = static_cast<float>(i) * TWO_PI / static_cast<float>(n);
        const engine::Vec2 p(radiusX * std::cos(theta), radiusY * std::sin(theta));
        // The point is placed on the unturned ellipse first, then its direction is turned while
        // its distance from the centre is kept. Adding the angle to theta instead would slide the
        // points along the same ellipse without turning it.
        const float phi = std::atan2(p.y, p.x) + angle;
        _vertices.push_back(centre + engine::Vec2(std::cos(phi), std::sin(phi)) * p.length());
    }
    return finishInit(centre, angle);
}

bool PolygonShape::initRectangle(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                                 const engine::Vec2& p3, float angle) {
    // The pivot is the mean of the four corners, which also becomes the position. The corners must
    // be given in order round the outline, since their order is kept.
    const engine::Vec2 centre = (p0 + p1 + p2 + p3) * 0.25f;
    _vertices = {turned(p0, centre, angle), turned(p1, centre, angle), turned(p2, centre, angle),
                 turned(p3, centre, angle)};
    return finishInit(centre, angle);
}

bool PolygonShape::initRectangle(const engine::Vec2& centre, const engine::Size& size, float angle) {
    const engine::Rect rect(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f, size.width, size.height);
    _vertices.clear();
    for (const engine::Vec2& corner : cornersOf(rect)) _vertices.push_back(turned(corner, centre, angle));
    return finishInit(centre, angle);
}

bool PolygonShape::initRectangleCenterPoint(const engine::Vec2& position, const engine::Size& size,
                                            const engine::Vec2& centrePoint, float angle) {
    const engine::Rect rect(position.x - centrePoint.x, position.y - centrePoint.y, size.width, size.height);
    _vertices.clear();
    for (const engine::Vec2& corner : cornersOf(rect)) _vertices.push_back(turned(corner, position, angle));
    return finishInit(position, angle);
}

bool PolygonShape::initFan(const engine::Vec2& centre, float scale, float angle, float arcWidth, float radiusX,
                           float radiusY, int n) {
    if (n < 2) {
        // The arc spacing divides by n - 1: one point sits at the start of
        // the arc, none makes a bare centre.
        engine::Log::warning("A fan shape needs at least 2 arc points; %d given.", n);
    }
    // The centre must stay the first vertex: the fan tests take the arc points from index 1 on.
    _vertices = {centre};
    // The angle is the middle of the arc, and n points leave n - 1 gaps. Angle 90, arc width 60
    // and n = 3 start at 60 degrees with a step of 30, giving points at 60, 90 and 120. The two
    // radii stay along the x and y axes whatever the angle.
    const float first = (angle - arcWidth / 2.0f) * DEGREES_TO_RADIANS;
    const float step = n > 1 ? (arcWidth / 360.0f * TWO_PI) / static_cast<float>(n - 1) : 0.0f;
    for (int i = 0; i < n; ++i) {
        const float phi = first + static_cast<float>(i) * step;
        _vertices.push_back(centre + engine::Vec2(scale * radiusX * std::cos(phi), scale * radiusY * std::sin(phi)));
    }
    return finishInit(centre, angle);
}

// The first corner is both pivot and position, so it stays put while the other two turn about it.
bool PolygonShape::initTriangle(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c, float angle) {
    _vertices = {a, turned(b, a, angle), turned(c, a, angle)};
    return finishInit(a, angle);
}

// The points are copied, and a null pointer gives an empty shape at position. They must not come
// from this shape's own vertices, because reset clears those before the copy.
void PolygonShape::set(const engine::Vec2& position, const engine::Vec2* points, unsigned count) {
    reset();
    if (points) _vertices.assign(points, points + count);
    finishInit(position, 0.0f);
}

void PolygonShape::reset() {
    _vertices.clear();
    _baseVertices.clear();
    _position = engine::Vec2::ZERO;
    _angle = 0.0f;
    _rect = engine::Rect::ZERO;
}

// The base copy is left alone: setAngle takes offsets from the base position and adds the current
// one, so a move made earlier is kept.
void PolygonShape::setPosition(const engine::Vec2& position) {
    const engine::Vec2 moved = position - _position;
    for (engine::Vec2& vertex : _vertices) vertex += moved;
    _position = position;
    _rect = boundsOf(_vertices);
}

// The angle counts from the outline as built, not from the last call, so calling this twice with
// 30 turns the shape by 30, not 60, and rounding does not build up. The sign is flipped: with 90,
// a vertex one unit right of the position ends up one unit below it.
void PolygonShape::setAngle(float angle) {
    const float radians = -angle * DEGREES_TO_RADIANS;
    for (size_t i = 0; i < _vertices.size() && i < _baseVertices.size(); ++i)
        _vertices[i] = (_baseVertices[i] - _basePosition).rotateByAngle(engine::Vec2::ZERO, radians) + _position;
    _angle = _baseAngle + angle;
}

// Worked out from the current vertices at each call, so it also fits the outline after a turn.
engine::Rect PolygonShape::getRect() const { return boundsOf(_vertices); }

bool PolygonShape::intersectsPoint(const PolygonShape* shape, const engine::Vec2& point) {
    if (!shape) return false;
    const std::vector<engine::Vec2>& v = shape->_vertices;
    const size_t count = v.size();
    bool firstPositive = false;
    bool anySide = false;
    for (size_t i = 0; i < count; ++i) {
        const engine::Vec2& next = v[(i + 1) % count];
        const engine::Vec2 e = v[i] - next;
        const engine::Vec2 d = point - next;
        // The sign tells on which side of the edge the point lies; inside a convex outline it is
        // the same for every edge, whichever way the vertices run. For the square (0, 0), (4, 0),
        // (4, 4), (0, 4), point (2, 2) gives -8 throughout, while (5, 2) gives -8 and then 4,
        // which ends the test. Zero on a later edge fits either sign, so a point on that edge may
        // still be held.
        const float c = d.y * e.x - d.x * e.y;
        anySide = anySide || c != 0.0f;
        if (i == 0) {
            firstPositive = c > 0.0f;
        } else if ((c > 0.0f && !firstPositive) || (c < 0.0f && firstPositive)) {
            return false;
        }
    }
    // A shape without vertices answers true for any point, so callers that may hold an empty shape
    // have to check for it themselves.
    if (anySide || count == 0) return true;
    // Every edge is flat against the point: the shape has no area (all its
    // vertices on one line or one spot) and holds only the points within
    // its bounds, not every point of that line or of the plane.
    return shape->_rect.containsPoint(point);
}

// Tests the outline alone, including the edge from the last vertex back to the first. A segment
// lying wholly inside meets no edge and gives false, which is why vertexOrEdgeInside tests the
// vertices as well.
bool PolygonShape::intersectsLine(const PolygonShape* shape, const engine::Vec2& a, const engine::Vec2& b) {
    if (!shape) return false;
    const std::vector<engine::Vec2>& v = shape->_vertices;
    for (size_t i = 0; i < v.size(); ++i) {
        if (engine::Vec2::isSegmentIntersect(a, b, v[i], v[(i + 1) % v.size()])) return true;
    }
    return false;
}

bool PolygonShape::intersectsRect(const PolygonShape* shape, const engine::Rect& rect) {
    if (!shape || !shape->_rect.intersectsRect(rect)) return false;
    // The temporary shape lives until the end of this full expression, so the raw pointer stays
    // valid during the call.
    return intersectsPolygonShape(shape, createRectangle(rect, 0.0f).get());
}

bool PolygonShape::intersectsTriangle(const PolygonShape* shape, const engine::Vec2& a, const engine::Vec2& b,
                                      const engine::Vec2& c) {
    return intersectsPolygonShape(shape, createTriangle(a, b, c, 0.0f).get());
}

// Both pointers must be non-null; the callers check that first.
bool PolygonShape::vertexOrEdgeInside(const PolygonShape* from, const PolygonShape* into) {
    const std::vector<engine::Vec2>& v = from->_vertices;
    for (size_t i = 0; i < v.size(); ++i) {
        if (intersectsPoint(into, v[i]) || intersectsLine(into, v[i], v[(i + 1) % v.size()])) return true;
    }
    return false;
}

bool PolygonShape::intersectsPolygonShape(const PolygonShape* a, const PolygonShape* b) {
    if (!a || !b || !a->_rect.intersectsRect(b->_rect)) return false;
    // Squared length is enough for comparing sizes and spares the root: a 3 by 4 rectangle gives
    // 25.
    const auto diagonal = [](const engine::Rect& r) { return r.size.width * r.size.width + r.size.height * r.size.height; };
    const bool aSmaller = diagonal(a->_rect) < diagonal(b->_rect);
    const PolygonShape* smaller = aSmaller ? a : b;
    const PolygonShape* larger = aSmaller ? b : a;
    // Size decides just the order of the work, as the result is true if either direction finds a
    // hit. A small shape lying wholly inside a larger one is found by the first call, through its
    // vertices.
    return vertexOrEdgeInside(smaller, larger) || vertexOrEdgeInside(larger, smaller);
}

bool PolygonShape::intersectsFunPolygonShape(const PolygonShape* fan, const PolygonShape* other) {
    if (!fan || !other || !fan->_rect.intersectsRect(other->_rect)) return false;
    if (vertexOrEdgeInside(fan, other)) return true;
    const std::vector<engine::Vec2>& v = fan->_vertices;
    // What is left is a shape lying inside the fan. An arc over 180 degrees makes the fan concave,
    // so it is split into triangles from the centre: 5 arc points make 6 vertices and 4 triangles.
    // Writing k + 2 on the left avoids an unsigned wrap when there are fewer than two vertices.
    for (size_t k = 0; k + 2 < v.size(); ++k) {
        const engine::RefPtr<PolygonShape> triangle = createTriangle(fan->_position, v[k + 1], v[k + 2], 0.0f);
        if (intersectsPolygonShape(other, triangle.get())) return true;
    }
    return false;
}

// Takes the fan as its straight-edged triangles, so a point between a chord and the true curve is
// outside. inTriangle needs them counter-clockwise, which a positive arc width in initFan
// provides.
bool PolygonShape::fanTrianglesHold(const PolygonShape* fan, const engine::Vec2& point) {
    const std::vector<engine::Vec2>& v = fan->_vertices;
    if (v.size() == 2) return false;
    for (size_t k = 0; k + 2 < v.size(); ++k) {
        if (inTriangle(point, fan->_position, v[k + 1], v[k + 2])) return true;
    }
    return false;
}

// The bounds are a cheap way to turn distant points down before the triangles are walked.
bool PolygonShape::intersectsFanPoint(const PolygonShape* fan, const engine::Vec2& point) {
    return fan && fan->getRect().containsPoint(point) && fanTrianglesHold(fan, point);
}

// The radii serve as a quick distance limit, and the triangles decide. They must be the full radii
// with any scale multiplied in, or points the fan holds would be turned away.
bool PolygonShape::intersectsFanPoint(const PolygonShape* fan, float radiusX, float radiusY,
                                      const engine::Vec2& point) {
    return fan && fan->_position.distance(point) <= std::max(radiusX, radiusY) && fanTrianglesHold(fan, point);
}

bool PolygonShape::intersectsFanPoint(const engine::Vec2& centre, float angle, float arcWidth, float radiusX,
                                      float radiusY, const engine::Vec2& point) {
    // A zero radius holds nothing (and would divide by zero).
    if (radiusX <= 0.0f || radiusY <= 0.0f) return false;
    const engine::Vec2 d = point - centre;
    // Dividing by the radii turns the ellipse into a unit circle, in which the arc's angles are
    // then measured; this matches the way initFan places its points.
    const float u = d.x / radiusX, v = d.y / radiusY;
    if (u * u + v * v > 1.0f) return false;
    // Must come before the side tests: with half the arc over 180 degrees, the sign they rely on
    // would flip for some directions.
    if (arcWidth >= 360.0f) return true;
    const float a = angle * DEGREES_TO_RADIANS;
    // The point is on the counter-clockwise side of the arc's middle, so only that end can exclude
    // it. With angle 0, arc width 90 and radii 2 and 1, offset (1, 0.25) becomes (0.5, 0.25) and
    // lies below the 45 degree end, so it is held; (0.5, 0.5) becomes (0.25, 0.5) and is not.
    if (std::cos(a) * v - std::sin(a) * u >= 0.0f) {
        const float b = (angle + arcWidth / 2.0f) * DEGREES_TO_RADIANS;
        return std::sin(b) * u - std::cos(b) * v >= 0.0f;
    }
    // The mirror case, measured against the clockwise end of the arc. Points exactly on either end
    // count as held.
    const float b = (angle - arcWidth / 2.0f) * DEGREES_TO_RADIANS;
    return std::sin(b) * u - std::cos(b) * v <= 0.0f;
}

}  // namespace zerv
