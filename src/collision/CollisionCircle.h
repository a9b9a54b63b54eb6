#pragma once

#include "collision/Circle.h"
#include "collision/Collision.h"

namespace zerv {

// A circle record: centre from "x" and "y" (both or neither), radius from
// "width".
class CollisionCircle : public Collision {
public:
    static engine::RefPtr<CollisionCircle> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;
    virtual Circle getCircle() const { return _circle; }
    virtual void setCircle(const Circle& circle) { _circle = circle; }
    engine::Rect getRect() const { return _circle.getRect(); }

protected:
    CollisionCircle() = default;
    engine::RefPtr<Shape> makeShape() const override;
    engine::RefPtr<Shape> blend(const Collision& other, float t) const override;

private:
    Circle _circle;
};

}  // namespace zerv
