/*
 * Reads a rectangle from JSON and keeps it as a Rectangle, so that an angle set later is carried
 * along. makeShape copies it and blend mixes it with another record; neither touches the shape
 * stored by setShape.
 */
#include "collision/CollisionRectangle.h"

#include "data/JsonReader.h"

namespace zerv {

engine::RefPtr<CollisionRectangle> CollisionRectangle::create(const rapidjson::Value& json) {
    engine::RefPtr<CollisionRectangle> record(new CollisionRectangle());
    return record->init(json) ? record : nullptr;
}

bool CollisionRectangle::init(const rapidjson::Value& json) {
    Collision::init(json);
    const data::JsonReader in(json, "collision area");
    // The four keys are read without a check for presence, so init always replaces the old
    // rectangle, including its angle.
    _rectangle = Rectangle(static_cast<float>(in.getInt(data::NumberKind::Coordinate, "x")), static_cast<float>(in.getInt(data::NumberKind::Coordinate, "y")),
                           static_cast<float>(in.getInt(data::NumberKind::Extent, "width")), static_cast<float>(in.getInt(data::NumberKind::Extent, "height")), 0.0f);
    return true;
}

engine::Rect CollisionRectangle::getRect(const engine::Size& size) const {
    return rectInPercent(_rectangle.getRectangle(), size);
}

engine::RefPtr<Shape> CollisionRectangle::makeShape() const {
    // A new copy, so later changes to _rectangle do not reach a shape already handed out.
    return engine::RefPtr<Shape>(new Rectangle(_rectangle));
}

engine::RefPtr<Shape> CollisionRectangle::blend(const Collision& other, float t) const {
    const auto* end = dynamic_cast<const CollisionRectangle*>(&other);
    if (!end) return nullptr;
    const engine::Rect& a = _rectangle.getRectangle();
    const engine::Rect& b = end->_rectangle.getRectangle();
    const auto mix = [t](float x, float y) { return x * (1.0f - t) + y * t; };
    // The angle is mixed as a plain number with no wrap-around: from 0 to 6 at t = 0.5 it is 3.
    return engine::RefPtr<Shape>(new Rectangle(mix(a.origin.x, b.origin.x), mix(a.origin.y, b.origin.y),
                                               mix(a.size.width, b.size.width), mix(a.size.height, b.size.height),
                                               mix(_rectangle.getAngle(), end->_rectangle.getAngle())));
}

}  // namespace zerv
