/*
 * Turns points, strokes, circles and polygons into one growing list of flat-coloured triangles in
 * the node's own space. The public shape methods premultiply their colour and pass it to helpers
 * for bands, outlines, fans and filled polygons, which end in addTriangle. Shapes accumulate in
 * call order and stay until clear, so a caller that redraws a changing picture must clear first.
 * draw leaves the stored vertices alone: it applies the node's colour and opacity to a copy when
 * needed, then submits the list in chunks that 16-bit indices can address.
 */
#include "engine/render/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The most vertices one indexed draw may address with 16-bit indices (a
// multiple of 3, so triangles never straddle two draws).
constexpr size_t kMaxVerticesPerDraw = 65535;

// The colour is scaled by the clamped alpha, so an alpha of 2 acts as 1. For example (1, 0.5, 0,
// 0.5) becomes (0.5, 0.25, 0, 0.5).
Color4B premultiplied(const Color4F& c) {
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    return Color4B(Color4F(c.r * a, c.g * a, c.b * a, a));
}

// Triangles here share no vertices, so index i simply names vertex i. The table is built on first
// use and serves all draw nodes.
const std::vector<uint16_t>& sequentialIndices() {
    static const std::vector<uint16_t> indices = [] {
        std::vector<uint16_t> v(kMaxVerticesPerDraw);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint16_t>(i);
        return v;
    }();
    return indices;
}

// Twice the signed area (positive counter-clockwise).
float signedArea2(const Vec2* p, size_t n) {
    float a = 0.0f;
    // j trails i and starts at the last point, so the closing edge is counted too. The square
    // (0,0), (2,0), (2,2), (0,2) gives 8, twice its area of 4.
    for (size_t i = 0, j = n - 1; i < n; j = i++) a += p[j].cross(p[i]);
    return a;
}

// The point is inside when the three cross products do not differ in sign, which works for either
// winding. A zero counts for neither side, so points on an edge are inside.
bool pointInTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    const float d1 = (b - a).cross(p - a);
    const float d2 = (c - b).cross(p - b);
    const float d3 = (a - c).cross(p - c);
    const bool hasNeg = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool hasPos = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(hasNeg && hasPos);
}

unsigned int segmentsForRadius(float radius) {
    // About one segment per 2 units of circumference, within sane bounds.
    const float circumference = kTwoPi * std::fabs(radius);
    // A radius of 10 has a circumference of about 62.8 and gets 31 segments. Radii below about 3.8
    // get 12, and those above about 115 get 360.
    return static_cast<unsigned int>(std::clamp(circumference / 2.0f, 12.0f, 360.0f));
}

}  // namespace

DrawNode::~DrawNode() = default;

RefPtr<DrawNode> DrawNode::create(float defaultLineWidth) {
    RefPtr<DrawNode> node(new DrawNode(defaultLineWidth));
    return node->init() ? node : nullptr;
}

bool DrawNode::init() {
    if (!Node::init()) return false;
    // The vertices carry their whole appearance in their colour, so a program without a texture is
    // enough; draw passes a null texture to match.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR));
    return true;
}

void DrawNode::clear() {
    _vertices.clear();
}

// Measures the triangles, not the points the caller gave, so stroke widths are included. The
// result is in the node's own space, before its transform.
Rect DrawNode::getDrawnBounds() const {
    if (_vertices.empty()) return Rect::ZERO;
    float minX = _vertices[0].vertices.x, maxX = minX;
    float minY = _vertices[0].vertices.y, maxY = minY;
    for (const V3F_C4B_T2F& v : _vertices) {
        minX = std::min(minX, v.vertices.x);
        maxX = std::max(maxX, v.vertices.x);
        minY = std::min(minY, v.vertices.y);
        maxY = std::max(maxY, v.vertices.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- primitives --------------------------------------------------------------------------------------------

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    for (const Vec2* p : {&a, &b, &c}) {
        V3F_C4B_T2F v;
        v.vertices = {p->x, p->y, 0.0f};
        v.colors = color;
        _vertices.push_back(v);
    }
}

// Builds a rectangle centred on the line from a to b out of two triangles. From (0,0) to (10,0)
// with width 4 it covers y from -2 to 2 and x from 0 to 10, or from -2 to 12 when extendEnds is
// set.
void DrawNode::addBand(const Vec2& a, const Vec2& b, float width, const Color4B& color, bool extendEnds) {
    if (width <= 0.0f) return;
    Vec2 dir = b - a;
    const float len = dir.length();
    const float half = width * 0.5f;
    if (len <= 0.0f) {
        // A zero-length piece still shows as a square of the width.
        addTriangle(a + Vec2(-half, -half), a + Vec2(half, -half), a + Vec2(half, half), color);
        addTriangle(a + Vec2(-half, -half), a + Vec2(half, half), a + Vec2(-half, half), color);
        return;
    }
    // Must stay after the zero-length test, since dividing by a length of 0 would give unusable
    // coordinates.
    dir = dir / len;
    const Vec2 n = dir.getPerp() * half;
    const Vec2 ext = extendEnds ? dir * half : Vec2();
    const Vec2 p0 = a - ext, p1 = b + ext;
    addTriangle(p0 - n, p1 - n, p1 + n, color);
    addTriangle(p0 - n, p1 + n, p0 + n, color);
}

void DrawNode::addOutline(const std::vector<Vec2>& points, bool closed, float width, const Color4B& color) {
    const size_t n = points.size();
    if (n == 0) return;
    if (n == 1) {
        addBand(points[0], points[0], width, color, false);
        return;
    }
    // Extending each piece by half the width makes neighbours overlap at a joint, which fills the
    // notch that would otherwise show on the outer side of a corner.
    for (size_t i = 0; i + 1 < n; ++i) addBand(points[i], points[i + 1], width, color, true);
    // With two points the closing piece would retrace the first one, so it is left out.
    if (closed && n > 2) addBand(points[n - 1], points[0], width, color, true);
}

void DrawNode::addFan(const Vec2& center, const std::vector<Vec2>& rim, const Color4B& color) {
    const size_t n = rim.size();
    // The modulo joins the last rim point back to the first, so callers must not repeat it. The
    // fan fills the shape correctly only if the centre sees the whole rim; an empty rim adds
    // nothing.
    for (size_t i = 0; i < n; ++i) addTriangle(center, rim[i], rim[(i + 1) % n], color);
}

void DrawNode::addFilledPolygon(const Vec2* points, size_t count, const Color4B& color) {
    if (!points || count < 3) return;
    // Ear clipping: handles concave outlines; a polygon that crosses itself
    // (no ear found) falls back to a fan over what is left.
    std::vector<size_t> idx(count);
    for (size_t i = 0; i < count; ++i) idx[i] = i;
    // The winding decides which sign of turn counts as convex below, so points may be given in
    // either direction.
    const bool ccw = signedArea2(points, count) >= 0.0f;
    size_t guard = 0;
    // Each pass cuts one corner or ends the loop, so the guard is only a backstop.
    while (idx.size() > 3 && guard < count * count) {
        bool clipped = false;
        const size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            // Adding m before subtracting keeps the unsigned index from wrapping: i = 0 with m = 5
            // gives 4.
            const Vec2& a = points[idx[(i + m - 1) % m]];
            const Vec2& b = points[idx[i]];
            const Vec2& c = points[idx[(i + 1) % m]];
            // Positive for a left turn: (0,0), (2,0), (2,2) gives 2 * 2 - 0 * 0 = 4, a convex
            // corner in a counter-clockwise outline.
            const float turn = (b - a).cross(c - b);
            if (ccw ? turn <= 0.0f : turn >= 0.0f) continue;  // reflex or flat corner
            bool inside = false;
            for (size_t k = 0; k < m && !inside; ++k) {
                const size_t v = idx[k];
                // The ear's own corners lie on its edge and would count as inside, so no ear would
                // ever be found without this test.
                if (v == idx[(i + m - 1) % m] || v == idx[i] || v == idx[(i + 1) % m]) continue;
                inside = pointInTriangle(points[v], a, b, c);
            }
            // Cutting here would cover area outside the polygon or cross its outline, so another
            // corner is tried.
            if (inside) continue;
            addTriangle(a, b, c, color);
            idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // m and the corner references describe the list before the erase, so the search starts
            // over.
            break;
        }
        ++guard;
        if (!clipped) break;
    }
    // Normally three corners are left and this adds the last triangle. Five corners thus give two
    // ears and one final triangle, three in total.
    for (size_t i = 1; i + 1 < idx.size(); ++i)
        addTriangle(points[idx[0]], points[idx[i]], points[idx[i + 1]], color);
}

// The angle moves the starting point along the curve and does not tilt the ellipse, whose axes
// stay horizontal and vertical. Four segments with rx = 2, ry = 1 and angle 0 give (2,0), (0,1),
// (-2,0), (0,-1); the first point is not repeated.
std::vector<Vec2> DrawNode::ellipsePoints(const Vec2& center, float rx, float ry, float angleRadians,
                                          unsigned int segments) {
    std::vector<Vec2> points;
    if (segments == 0) return points;
    points.reserve(segments);
    const float step = kTwoPi / static_cast<float>(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        const float t = angleRadians + step * static_cast<float>(i);
        points.emplace_back(center.x + rx * std::cos(t), center.y + ry * std::sin(t));
    }
    return points;
}

// --- shapes ------------------------------------------------------------------------------------------------

void DrawNode::drawPoint(const Vec2& point, float pointSize, const Color4F& color) {
    // pointSize is the full side of the square, so a size of 4 reaches 2 units each way from the
    // point.
    const float h = pointSize * 0.5f;
    if (h <= 0.0f) return;
    const Color4B c = premultiplied(color);
    addTriangle(point + Vec2(-h, -h), point + Vec2(h, -h), point + Vec2(h, h), c);
    addTriangle(point + Vec2(-h, -h), point + Vec2(h, h), point + Vec2(-h, h), c);
}

void DrawNode::drawPoints(const Vec2* points, unsigned int numberOfPoints, float pointSize,
                          const Color4F& color) {
    if (!points) return;
    for (unsigned int i = 0; i < numberOfPoints; ++i) drawPoint(points[i], pointSize, color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The ends are not extended, so the line stops exactly at the two points.
    addBand(origin, destination, _lineWidth, premultiplied(color), false);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    drawRect(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4,
                        const Color4F& color) {
    // The corners are joined in the order given, so they must run around the shape; a crossed
    // order draws a bow tie.
    addOutline({p1, p2, p3, p4}, true, _lineWidth, premultiplied(color));
}

void DrawNode::drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon,
                        const Color4F& color) {
    if (!points || numberOfPoints == 0) return;
    addOutline(std::vector<Vec2>(points, points + numberOfPoints), closePolygon, _lineWidth,
               premultiplied(color));
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color) {
    std::vector<Vec2> rim = ellipsePoints(center, radius * scaleX, radius * scaleY, angle, segments);
    if (rim.empty()) return;
    const Color4B c = premultiplied(color);
    addOutline(rim, true, _lineWidth, c);
    // The first rim point lies at the given angle, so this spoke shows how far the circle has
    // turned.
    if (drawLineToCenter) addBand(rim[0], center, _lineWidth, c, true);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color) {
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawEllipse(const Vec2& center, float radiusX, float radiusY, float angle,
                           unsigned int segments, float scaleX, float scaleY, const Color4F& color) {
    std::vector<Vec2> rim = ellipsePoints(center, radiusX * scaleX, radiusY * scaleY, angle, segments);
    addOutline(rim, true, _lineWidth, premultiplied(color));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               float scaleX, float scaleY, const Color4F& color) {
    std::vector<Vec2> rim = ellipsePoints(center, radius * scaleX, radius * scaleY, angle, segments);
    // One or two rim points enclose no area.
    if (rim.size() < 3) return;
    addFan(center, rim, premultiplied(color));
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color) {
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (radius <= 0.0f) return;
    addFan(position, ellipsePoints(position, radius, radius, 0.0f, segmentsForRadius(radius)),
           premultiplied(color));
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0.0f) return;
    const Color4B c = premultiplied(color);
    // The band has flat ends and is as wide as a disc's diameter, so a radius of 5 gives a width
    // of 10. The full discs added next round off both ends.
    addBand(from, to, radius * 2.0f, c, false);
    const unsigned int segments = segmentsForRadius(radius);
    addFan(from, ellipsePoints(from, radius, radius, 0.0f, segments), c);
    addFan(to, ellipsePoints(to, radius, radius, 0.0f, segments), c);
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // A negative count has to be rejected before the cast, which would turn it into a huge size.
    if (!verts || count <= 0) return;
    const size_t n = static_cast<size_t>(count);
    if (fillColor.a > 0.0f) addFilledPolygon(verts, n, premultiplied(fillColor));
    // The border comes after the fill so that it lies on top. It is centred on the outline, so a
    // borderWidth of 3 makes a band 6 wide, 3 on each side.
    if (borderWidth > 0.0f && borderColor.a > 0.0f)
        addOutline(std::vector<Vec2>(verts, verts + n), true, borderWidth * 2.0f, premultiplied(borderColor));
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Color4B c = premultiplied(color);
    const Vec2 p2(destination.x, origin.y), p4(origin.x, destination.y);
    // The corners may be any two opposite ones; swapping them changes only the winding of the
    // triangles.
    addTriangle(origin, p2, destination, c);
    addTriangle(origin, destination, p4, c);
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color) {
    // Null points and counts below 3 are turned away by addFilledPolygon.
    addFilledPolygon(points, numberOfPoints, premultiplied(color));
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, premultiplied(color));
}

// --- drawing -----------------------------------------------------------------------------------------------

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || _vertices.empty() || !getGLProgramState()) return;
    const V3F_C4B_T2F* source = _vertices.data();
    const Color3B& tint = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    if (tint != Color3B::WHITE || opacity != 255) {
        // Premultiplied colours: the opacity scales every channel.
        _tinted = _vertices;
        // Tint and opacity are multiplied once per channel and divided out together as 255 * 255,
        // which fits easily in an int. A channel of 200 with tint 128 and opacity 128 gives 200 *
        // 16384 / 65025, cut to 50.
        const int tr = tint.r * opacity, tg = tint.g * opacity, tb = tint.b * opacity;
        for (V3F_C4B_T2F& v : _tinted) {
            v.colors.r = static_cast<uint8_t>(v.colors.r * tr / (255 * 255));
            v.colors.g = static_cast<uint8_t>(v.colors.g * tg / (255 * 255));
            v.colors.b = static_cast<uint8_t>(v.colors.b * tb / (255 * 255));
            v.colors.a = static_cast<uint8_t>(v.colors.a * opacity / 255);
        }
        // Both vectors are members, so source still points at live data after this call, until one
        // of them changes.
        source = _tinted.data();
    }
    const std::vector<uint16_t>& indices = sequentialIndices();
    for (size_t start = 0; start < _vertices.size(); start += kMaxVerticesPerDraw) {
        const size_t count = std::min(kMaxVerticesPerDraw, _vertices.size() - start);
        // Moving the vertex pointer by start lets each chunk use the same indices from 0. With
        // 90000 vertices the chunks hold 65535 and 24465, both whole numbers of triangles.
        renderer->addTriangles(nullptr, getGLProgramState(), _blendFunc, getGlobalZOrder(), source + start,
                               count, indices.data(), count, transform);
    }
}

}  // namespace engine
