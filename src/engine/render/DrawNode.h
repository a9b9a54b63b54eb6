#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class GLProgramState;

// Vector shapes: dots, lines, outlines and filled shapes in the node's own
// space, kept as triangles until clear().
//
// Every shape, outlines included, becomes triangles (wide GL lines do not
// exist in a core profile): an outline is a band of the line width centred
// on its path, in node units. Colours are straight (not premultiplied)
// RGBA; they are stored premultiplied and drawn with the premultiplied blend
// function, so a half-transparent white covers half of what lies below. The
// node's displayed colour and opacity tint everything it draws.
class DrawNode : public Node {
public:
    static constexpr float DEFAULT_LINE_WIDTH = 2.0f;

    static RefPtr<DrawNode> create(float defaultLineWidth = DEFAULT_LINE_WIDTH);
    ~DrawNode() override;
    bool init() override;

    // A square dot of pointSize centred on the position.
    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* points, unsigned int numberOfPoints, float pointSize, const Color4F& color);
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Outline of the axis-aligned rectangle with the two corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color);
    // Outline through the points, closed back to the first when asked.
    void drawPoly(const Vec2* points, unsigned int numberOfPoints, bool closePolygon, const Color4F& color);
    // Outline of a circle of segments points starting at angle (radians),
    // stretched by the scales.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                    bool drawLineToCenter, const Color4F& color);
    // Outline of an ellipse with the two radii, its points starting at angle
    // (radians), stretched by the scales.
    void drawEllipse(const Vec2& center, float radiusX, float radiusY, float angle, unsigned int segments,
                     float scaleX, float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                         float scaleY, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                         const Color4F& color);
    // A filled disc.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A line of width 2 x radius with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A filled polygon (convex or not, without self-crossings) with an
    // outline band of 2 x borderWidth centred on its edges (none for 0).
    void drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidPoly(const Vec2* points, unsigned int numberOfPoints, const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);

    // Drops everything drawn.
    void clear();

    void setLineWidth(float lineWidth) { _lineWidth = lineWidth; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Triangles drawn so far (three vertices each), in node space.
    size_t getTriangleCount() const { return _vertices.size() / 3; }
    const std::vector<V3F_C4B_T2F>& getVertices() const { return _vertices; }
    // The bounding rectangle of everything drawn (zero when empty).
    Rect getDrawnBounds() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    explicit DrawNode(float lineWidth) : _lineWidth(lineWidth) {}

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    // A band of the width along a-b, extended by half the width at both ends
    // when extendEnds is set (so corners of outlines close).
    void addBand(const Vec2& a, const Vec2& b, float width, const Color4B& color, bool extendEnds);
    void addOutline(const std::vector<Vec2>& points, bool closed, float width, const Color4B& color);
    void addFan(const Vec2& center, const std::vector<Vec2>& rim, const Color4B& color);
    void addFilledPolygon(const Vec2* points, size_t count, const Color4B& color);
    static std::vector<Vec2> ellipsePoints(const Vec2& center, float rx, float ry, float angleRadians,
                                           unsigned int segments);

    float _lineWidth;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<V3F_C4B_T2F> _vertices;
    std::vector<V3F_C4B_T2F> _tinted;  // scratch for tinted draws
};

}  // namespace engine
