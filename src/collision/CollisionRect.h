#pragma once

#include "collision/Collision.h"
#include "engine/base/Size.h"

namespace zerv {

// A plain rectangle record; its rect is taken only when all of "x", "y",
// "width" and "height" are given.
class CollisionRect : public Collision {
public:
    static engine::RefPtr<CollisionRect> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;
    virtual const engine::Rect& getRect() const { return _rect; }
    virtual void setRect(const engine::Rect& rect) { _rect = rect; }
    // The rect read as percentages of size: x and width of its width, y and
    // height of its height with y from the top, turned into layer space (y
    // up).
    engine::Rect GetCollisionRect(const engine::Size& size) const;

protected:
    CollisionRect() = default;
    engine::RefPtr<Shape> makeShape() const override;
    engine::RefPtr<Shape> blend(const Collision& other, float t) const override;

private:
    engine::Rect _rect;
};

}  // namespace zerv
