/*
 * Defines the factories that hand out a rectangle, circle or ellipse as a plain Shape; keeping
 * them here spares Shape.h from including the derived classes, which themselves build on it.
 */
#include "collision/Shape.h"

#include "collision/Circle.h"
#include "collision/Ellipse.h"
#include "collision/Rectangle.h"

namespace zerv {

engine::RefPtr<Shape> Shape::createWithRectangle(float x, float y, float width, float height, float angle) {
    return engine::RefPtr<Shape>(new Rectangle(x, y, width, height, angle));
}

engine::RefPtr<Shape> Shape::createWithCircle(float x, float y, float radius) {
    return engine::RefPtr<Shape>(new Circle(x, y, radius));
}

engine::RefPtr<Shape> Shape::createWithEllipse(float x, float y, float radiusX, float radiusY, float angle) {
    return engine::RefPtr<Shape>(new Ellipse(x, y, radiusX, radiusY, angle));
}

}  // namespace zerv
