/*
 * Holds a centre and a radius and derives from them, on each call, a bounding rect and a polygon
 * for code that works with shapes in general.
 */
#pragma once

#include "collision/Shape.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Circle : public Shape {
public:
    static constexpr int POLYGON_VERTICES = 32;

    Circle() : Shape(CIRCLE) {}
    Circle(const engine::Vec2& centre, float radius) : Shape(CIRCLE), _centre(centre), _radius(radius) {}
    Circle(float x, float y, float radius) : Circle(engine::Vec2(x, y), radius) {}
    Circle(const Circle& other) = default;
    Circle& operator=(const Circle& other) = default;

    // The origin is the corner with the smallest x and y: centre (10, 20) with radius 5 gives
    // origin (5, 15) and size 10 by 10.
    engine::Rect getRect() const override {
        return {_centre.x - _radius, _centre.y - _radius, _radius * 2.0f, _radius * 2.0f};
    }
    engine::RefPtr<PolygonShape> getPolygonShape() const override {
        return PolygonShape::createCircle(_centre, _radius, POLYGON_VERTICES);
    }

    const engine::Vec2& getCentre() const { return _centre; }
    float getRadius() const { return _radius; }

private:
    engine::Vec2 _centre;
    float _radius = 0.0f;
};

}  // namespace zerv
