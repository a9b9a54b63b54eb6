/*
 * Describes an ellipse by centre, radii and angle and answers shape questions through a polygon.
 * getRect calls getPolygonShape, so the bounds and the polygon always come from the same fields.
 */
#pragma once

#include "collision/Shape.h"
#include "engine/base/Vec2.h"

namespace zerv {

// An ellipse with radii along x and y, turned by an angle (radians, as the
// polygon takes it).
class Ellipse : public Shape {
public:
    // Passed to createEllipse for each polygon; changing it changes the outline and the bounds
    // together.
    static constexpr int POLYGON_VERTICES = 32;

    Ellipse() : Shape(ELLIPSE) {}
    Ellipse(const engine::Vec2& centre, const engine::Vec2& radii, float angle)
        : Shape(ELLIPSE), _centre(centre), _radii(radii), _angle(angle) {}
    Ellipse(float x, float y, float radiusX, float radiusY, float angle)
        : Ellipse(engine::Vec2(x, y), engine::Vec2(radiusX, radiusY), angle) {}
    Ellipse(const Ellipse& other) = default;
    Ellipse& operator=(const Ellipse& other) = default;

    // These are the bounds of the polygon, not of the exact curve, and each call asks for the
    // polygon again.
    engine::Rect getRect() const override { return getPolygonShape()->getRect(); }
    engine::RefPtr<PolygonShape> getPolygonShape() const override {
        return PolygonShape::createEllipse(_centre, _radii.x, _radii.y, _angle, POLYGON_VERTICES);
    }

    const engine::Vec2& getCentre() const { return _centre; }
    const engine::Vec2& getRadii() const { return _radii; }
    float getAngle() const { return _angle; }

private:
    engine::Vec2 _centre;
    engine::Vec2 _radii;
    float _angle = 0.0f;
};

}  // namespace zerv
