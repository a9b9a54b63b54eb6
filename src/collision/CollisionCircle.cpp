/*
 * Reads a circle from JSON and builds shapes from it: create runs init and returns null if that
 * fails, makeShape copies the stored circle, and blend makes a new one between two records,
 * leaving both unchanged.
 */
#include "collision/CollisionCircle.h"

#include "data/JsonReader.h"

namespace zerv {

namespace {

bool hasNumber(const data::JsonReader& in, const char* key) {
    const rapidjson::Value* value = in.find(key);
    return value && value->IsNumber();
}

}  // namespace

engine::RefPtr<CollisionCircle> CollisionCircle::create(const rapidjson::Value& json) {
    engine::RefPtr<CollisionCircle> record(new CollisionCircle());
    return record->init(json) ? record : nullptr;
}

bool CollisionCircle::init(const rapidjson::Value& json) {
    Collision::init(json);
    const data::JsonReader in(json, "collision area");
    engine::Vec2 centre;
    // A record with x but no numeric y keeps the default centre rather than a half-set one.
    if (hasNumber(in, "x") && hasNumber(in, "y"))
        centre = engine::Vec2(static_cast<float>(in.getInt(data::NumberKind::Coordinate, "x")), static_cast<float>(in.getInt(data::NumberKind::Coordinate, "y")));
    _circle = Circle(centre, static_cast<float>(in.getInt(data::NumberKind::Extent, "width")));
    return true;
}

engine::RefPtr<Shape> CollisionCircle::makeShape() const { return engine::RefPtr<Shape>(new Circle(_circle)); }

engine::RefPtr<Shape> CollisionCircle::blend(const Collision& other, float t) const {
    const auto* end = dynamic_cast<const CollisionCircle*>(&other);
    if (!end) return nullptr;
    const Circle& a = _circle;
    const Circle& b = end->_circle;
    // The radius does not clamp t: from 10 to 20 it gives 12.5 at 0.25 and 25 at 1.5.
    return engine::RefPtr<Shape>(new Circle(a.getCentre().lerp(b.getCentre(), t),
                                            a.getRadius() * (1.0f - t) + b.getRadius() * t));
}

}  // namespace zerv
