/*
 * Keeps the rect unturned beside its angle and turns it only when a polygon is asked for. Each
 * call builds a new polygon, getRect included, so nothing derived is stored here and a caller that
 * needs the bounds repeatedly does better to keep them.
 */
#pragma once

#include "collision/Shape.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace zerv {

// A rectangle turned counter-clockwise by an angle (degrees) about its
// middle.
class Rectangle : public Shape {
public:
    Rectangle() : Shape(RECTANGLE) {}
    Rectangle(const engine::Rect& rect, float angle) : Shape(RECTANGLE), _rect(rect), _angle(angle) {}
    Rectangle(float x, float y, float width, float height, float angle)
        : Rectangle(engine::Rect(x, y, width, height), angle) {}
    Rectangle(const engine::Vec2& origin, const engine::Size& size, float angle)
        : Rectangle(engine::Rect(origin.x, origin.y, size.width, size.height), angle) {}
    // The Shape base starts a fresh Ref for a copy, so the count of references is not copied along
    // with the values.
    Rectangle(const Rectangle& other) = default;
    Rectangle& operator=(const Rectangle& other) = default;

    // The bounding rectangle of the turned rectangle.
    engine::Rect getRect() const override { return getPolygonShape()->getRect(); }
    engine::RefPtr<PolygonShape> getPolygonShape() const override {
        return PolygonShape::createRectangle(_rect, _angle);
    }

    const engine::Rect& getRectangle() const { return _rect; }
    float getAngle() const { return _angle; }

private:
    engine::Rect _rect;
    float _angle = 0.0f;
};

}  // namespace zerv
