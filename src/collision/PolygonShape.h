#pragma once

#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace zerv {

// A convex polygon, or a fan of triangles (centre first, then the arc), in
// layer space (y up), with its bounding rectangle, a reference position and
// an angle. The vertices as last built are kept as a base, which setAngle
// turns from. Angles are degrees, counter-clockwise when building;
// arithmetic is single precision.
class PolygonShape : public engine::Ref {
public:
    static engine::RefPtr<PolygonShape> create(const engine::Vec2& position, const engine::Vec2* points,
                                               unsigned count);
    // n vertices on the circle, the first at angle 0.
    static engine::RefPtr<PolygonShape> createCircle(const engine::Vec2& centre, float radius, int n);
    // n vertices on the ellipse, turned by angle (radians).
    static engine::RefPtr<PolygonShape> createEllipse(const engine::Vec2& centre, float radiusX, float radiusY,
                                                      float angle, int n);
    static engine::RefPtr<PolygonShape> createRectangle(const engine::Rect& rect, float angle);
    static engine::RefPtr<PolygonShape> createRectangle(const engine::Vec2& centre, const engine::Size& size,
                                                        float angle);
    // Four points turned about their average.
    static engine::RefPtr<PolygonShape> createRectangle(const engine::Vec2& p0, const engine::Vec2& p1,
                                                        const engine::Vec2& p2, const engine::Vec2& p3,
                                                        float angle);
    // The rectangle whose point centrePoint (from its origin) lies at
    // position, turned about position.
    static engine::RefPtr<PolygonShape> createRectangleCenterPoint(const engine::Vec2& position,
                                                                   const engine::Size& size,
                                                                   const engine::Vec2& centrePoint, float angle);
    // A fan of n arc points around angle, arcWidth wide (degrees).
    static engine::RefPtr<PolygonShape> createFan(const engine::Vec2& centre, float radius, float angle,
                                                  float arcWidth, int n);
    static engine::RefPtr<PolygonShape> createFan(const engine::Vec2& centre, float scale, float angle,
                                                  float arcWidth, float radiusX, float radiusY, int n);
    // a, b, c turned about a.
    static engine::RefPtr<PolygonShape> createTriangle(const engine::Vec2& a, const engine::Vec2& b,
                                                       const engine::Vec2& c, float angle);

    virtual bool initCircle(const engine::Vec2& centre, float radius, int n);
    virtual bool initEllipse(const engine::Vec2& centre, float radiusX, float radiusY, float angle, int n);
    virtual bool initRectangle(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2,
                               const engine::Vec2& p3, float angle);
    virtual bool initRectangle(const engine::Vec2& centre, const engine::Size& size, float angle);
    virtual bool initRectangleCenterPoint(const engine::Vec2& position, const engine::Size& size,
                                          const engine::Vec2& centrePoint, float angle);
    virtual bool initFan(const engine::Vec2& centre, float scale, float angle, float arcWidth, float radiusX,
                         float radiusY, int n);
    virtual bool initTriangle(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c, float angle);

    // New vertices; position as given, angle 0.
    void set(const engine::Vec2& position, const engine::Vec2* points, unsigned count);
    // No vertices, everything zero.
    void reset();
    // Moves the vertices with the position and refreshes the stored rect.
    void setPosition(const engine::Vec2& position);
    // Turns the base vertices clockwise by angle about the base position and
    // places them at the position. The stored rect stays until the next
    // setPosition.
    void setAngle(float angle);

    const engine::Vec2& getPosition() const { return _position; }
    float getAngle() const { return _angle; }
    unsigned getCount() const { return static_cast<unsigned>(_vertices.size()); }
    const std::vector<engine::Vec2>& getVertices() const { return _vertices; }
    // The rect stored when the shape was last built or moved.
    const engine::Rect& getBoundingRect() const { return _rect; }
    // The bounding rectangle of the current vertices, computed afresh.
    engine::Rect getRect() const;

    // Point on or inside; a shape without vertices holds every point.
    static bool intersectsPoint(const PolygonShape* shape, const engine::Vec2& point);
    // Whether the segment crosses an edge.
    static bool intersectsLine(const PolygonShape* shape, const engine::Vec2& a, const engine::Vec2& b);
    static bool intersectsRect(const PolygonShape* shape, const engine::Rect& rect);
    static bool intersectsTriangle(const PolygonShape* shape, const engine::Vec2& a, const engine::Vec2& b,
                                   const engine::Vec2& c);
    static bool intersectsPolygonShape(const PolygonShape* a, const PolygonShape* b);
    static bool intersectsFunPolygonShape(const PolygonShape* fan, const PolygonShape* other);
    static bool intersectsFanPoint(const PolygonShape* fan, const engine::Vec2& point);
    static bool intersectsFanPoint(const PolygonShape* fan, float radiusX, float radiusY, const engine::Vec2& point);
    // The elliptic sector itself, without a polygon.
    static bool intersectsFanPoint(const engine::Vec2& centre, float angle, float arcWidth, float radiusX,
                                   float radiusY, const engine::Vec2& point);

protected:
    PolygonShape() = default;

private:
    // Stores what every init stores once the vertices are built.
    bool finishInit(const engine::Vec2& position, float angle);
    // Whether a vertex of from, or an edge starting there, meets into.
    static bool vertexOrEdgeInside(const PolygonShape* from, const PolygonShape* into);
    // Whether the point lies in a triangle (fan position, vertex k+1, k+2).
    static bool fanTrianglesHold(const PolygonShape* fan, const engine::Vec2& point);

    engine::Vec2 _position;
    engine::Vec2 _basePosition;
    std::vector<engine::Vec2> _vertices;
    std::vector<engine::Vec2> _baseVertices;
    engine::Rect _rect;
    float _angle = 0.0f;
    float _baseAngle = 0.0f;
};

}  // namespace zerv
