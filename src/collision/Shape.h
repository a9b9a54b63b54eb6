#pragma once

#include "collision/PolygonShape.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// A shape given by its parameters (a turned rectangle, a circle, an
// ellipse) that turns into a polygon on request. Values are copied freely.
class Shape : public engine::Ref {
public:
    enum Type : int { NONE = 0, RECTANGLE = 1, CIRCLE = 2, ELLIPSE = 3 };

    static engine::RefPtr<Shape> createWithRectangle(float x, float y, float width, float height, float angle);
    static engine::RefPtr<Shape> createWithCircle(float x, float y, float radius);
    static engine::RefPtr<Shape> createWithEllipse(float x, float y, float radiusX, float radiusY, float angle);

    // The bounding rectangle of the shape.
    virtual engine::Rect getRect() const = 0;
    virtual engine::RefPtr<PolygonShape> getPolygonShape() const = 0;
    virtual Type getType() const { return _type; }
    virtual void setType(Type type) { _type = type; }

protected:
    explicit Shape(Type type = NONE) : _type(type) {}
    Shape(const Shape& other) : engine::Ref(), _type(other._type) {}
    Shape& operator=(const Shape& other) {
        _type = other._type;
        return *this;
    }

private:
    Type _type;
};

}  // namespace zerv
