/*
 * Builds an ellipse area from JSON and makes shapes from it. Creation runs init, which reads
 * position and size as two pairs; later calls copy the stored ellipse or mix it with another
 * record's, leaving both records unchanged.
 */
#include "collision/CollisionEllipse.h"

#include "data/JsonReader.h"

namespace zerv {

namespace {

bool hasNumber(const data::JsonReader& in, const char* key) {
    const rapidjson::Value* value = in.find(key);
    return value && value->IsNumber();
}

// The pair of keys as a vector, or zero unless both are numbers.
engine::Vec2 readPair(const data::JsonReader& in, const data::NumberKind& kind, const char* first,
                      const char* second) {
    // One missing or non-numeric key drops the whole pair: "x" 5 without "y" gives (0, 0), not (5,
    // 0).
    if (!hasNumber(in, first) || !hasNumber(in, second)) return engine::Vec2::ZERO;
    return {static_cast<float>(in.getInt(kind, first)), static_cast<float>(in.getInt(kind, second))};
}

}  // namespace

engine::RefPtr<CollisionEllipse> CollisionEllipse::create(const rapidjson::Value& json) {
    engine::RefPtr<CollisionEllipse> record(new CollisionEllipse());
    return record->init(json) ? record : nullptr;
}

bool CollisionEllipse::init(const rapidjson::Value& json) {
    Collision::init(json);
    const data::JsonReader in(json, "collision area");
    _ellipse = Ellipse(readPair(in, data::NumberKind::Coordinate, "x", "y"),
                       readPair(in, data::NumberKind::Extent, "width", "height"), 0.0f);
    return true;
}

engine::RefPtr<Shape> CollisionEllipse::makeShape() const { return engine::RefPtr<Shape>(new Ellipse(_ellipse)); }

engine::RefPtr<Shape> CollisionEllipse::blend(const Collision& other, float t) const {
    const auto* end = dynamic_cast<const CollisionEllipse*>(&other);
    // An ellipse blends with another ellipse alone; for a different record class the result is
    // null, which callers must handle.
    if (!end) return nullptr;
    const Ellipse& a = _ellipse;
    const Ellipse& b = end->_ellipse;
    // The angle is a plain weighted sum, not the short way round: 350 and 10 at t 0.5 give 180.
    return engine::RefPtr<Shape>(new Ellipse(a.getCentre().lerp(b.getCentre(), t), a.getRadii().lerp(b.getRadii(), t),
                                             a.getAngle() * (1.0f - t) + b.getAngle() * t));
}

}  // namespace zerv
