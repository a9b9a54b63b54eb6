/*
 * Turns a JSON area into a rectangle and hands it on as Shape objects with angle 0. init fills
 * _rect once, and makeShape, blend and GetCollisionRect then read that field without changing it.
 */
#include "collision/CollisionRect.h"

#include "collision/Rectangle.h"
#include "data/JsonReader.h"

namespace zerv {

namespace {

bool hasNumber(const data::JsonReader& in, const char* key) {
    const rapidjson::Value* value = in.find(key);
    return value && value->IsNumber();
}

}  // namespace

engine::RefPtr<CollisionRect> CollisionRect::create(const rapidjson::Value& json) {
    engine::RefPtr<CollisionRect> record(new CollisionRect());
    return record->init(json) ? record : nullptr;
}

// Returns true even when the area gives no rectangle; _rect then keeps the value it had before.
bool CollisionRect::init(const rapidjson::Value& json) {
    Collision::init(json);
    const data::JsonReader in(json, "collision area");
    // One key that is missing or not a number rejects the whole group, so _rect never mixes new
    // and old parts.
    if (hasNumber(in, "x") && hasNumber(in, "y") && hasNumber(in, "width") && hasNumber(in, "height")) {
        _rect = engine::Rect(static_cast<float>(in.getInt(data::NumberKind::Coordinate, "x")), static_cast<float>(in.getInt(data::NumberKind::Coordinate, "y")),
                             static_cast<float>(in.getInt(data::NumberKind::Extent, "width")), static_cast<float>(in.getInt(data::NumberKind::Extent, "height")));
    }
    return true;
}

engine::Rect CollisionRect::GetCollisionRect(const engine::Size& size) const {
    return rectInPercent(_rect, size);
}

engine::RefPtr<Shape> CollisionRect::makeShape() const { return engine::RefPtr<Shape>(new Rectangle(_rect, 0.0f)); }

engine::RefPtr<Shape> CollisionRect::blend(const Collision& other, float t) const {
    const auto* end = dynamic_cast<const CollisionRect*>(&other);
    // Only a record of this same class can be mixed; another kind gives null.
    if (!end) return nullptr;
    const engine::Rect& a = _rect;
    const engine::Rect& b = end->_rect;
    // Linear mix: t = 0 gives x and t = 1 gives y. With x = 10, y = 30 and t = 0.25 it gives 7.5 +
    // 7.5 = 15.
    const auto mix = [t](float x, float y) { return x * (1.0f - t) + y * t; };
    return engine::RefPtr<Shape>(new Rectangle(mix(a.origin.x, b.origin.x), mix(a.origin.y, b.origin.y),
                                               mix(a.size.width, b.size.width), mix(a.size.height, b.size.height),
                                               0.0f));
}

}  // namespace zerv
