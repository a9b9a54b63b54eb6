#pragma once

#include "collision/Collision.h"
#include "collision/Rectangle.h"
#include "engine/base/Size.h"

namespace zerv {

// A rectangle record (angle 0 when read); missing keys read as 0.
class CollisionRectangle : public Collision {
public:
    static engine::RefPtr<CollisionRectangle> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;
    virtual Rectangle getRectangle() const { return _rectangle; }
    virtual void setRectangle(const Rectangle& rectangle) { _rectangle = rectangle; }
    virtual Shape* getShape() const { return _shape.get(); }
    virtual void setShape(Shape* shape) { _shape = shape; }
    // The bounding rectangle of the turned rectangle.
    engine::Rect getRect() const { return _rectangle.getRect(); }
    // The rectangle read as percentages of size, as CollisionRect reads it.
    engine::Rect getRect(const engine::Size& size) const;

protected:
    CollisionRectangle() = default;
    engine::RefPtr<Shape> makeShape() const override;
    engine::RefPtr<Shape> blend(const Collision& other, float t) const override;

private:
    Rectangle _rectangle;
    engine::RefPtr<Shape> _shape;
};

}  // namespace zerv
