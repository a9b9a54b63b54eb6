#pragma once

#include "collision/Collision.h"
#include "collision/Ellipse.h"

namespace zerv {

// An ellipse record: centre from "x" and "y", radii from "width" and
// "height" (each pair both or neither); angle 0.
class CollisionEllipse : public Collision {
public:
    static engine::RefPtr<CollisionEllipse> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;
    virtual Ellipse getEllipse() const { return _ellipse; }
    virtual void setEllipse(const Ellipse& ellipse) { _ellipse = ellipse; }
    engine::Rect getRect() const { return _ellipse.getRect(); }

protected:
    CollisionEllipse() = default;
    engine::RefPtr<Shape> makeShape() const override;
    engine::RefPtr<Shape> blend(const Collision& other, float t) const override;

private:
    Ellipse _ellipse;
};

}  // namespace zerv
