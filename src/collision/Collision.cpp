/*
 * Reads the common part of a collision record from JSON and turns records into shapes. create
 * picks the class by the type name, init stores the flags and type, and getShape or getLinear
 * later call the subclass's makeShape or blend.
 */
#include "collision/Collision.h"

#include <array>
#include <string_view>

#include "collision/CollisionCircle.h"
#include "collision/CollisionEllipse.h"
#include "collision/CollisionRectangle.h"
#include "data/JsonReader.h"

namespace zerv {

engine::RefPtr<Collision> Collision::create(const rapidjson::Value& json) {
    switch (getType(json)) {
    case Shape::CIRCLE:
        return CollisionCircle::create(json);
    case Shape::ELLIPSE:
        return CollisionEllipse::create(json);
    default:
        return CollisionRectangle::create(json);
    }
}

Shape::Type Collision::getType(const rapidjson::Value& json) {
    // The order must match the values of Shape::Type, since the index found is cast straight to
    // it.
    static constexpr std::array<std::string_view, 4> names = {"none", "rect", "circle", "ellipse"};
    const rapidjson::Value* type = data::JsonReader(json).find("type");
    if (!type || !type->IsString()) return Shape::NONE;
    const std::string_view name(type->GetString(), type->GetStringLength());
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<Shape::Type>(i);
    }
    return Shape::NONE;
}

bool Collision::init(const rapidjson::Value& json) {
    const data::JsonReader in(json, "collision area");
    _ignored = in.getBool("ignored");
    _samePrevFrame = in.getBool("samePrevFrame");
    // A missing or non-string type stays a rectangle, while an unknown name becomes NONE, for
    // which getShape returns null.
    _type = Shape::RECTANGLE;
    const rapidjson::Value* type = in.find("type");
    if (type && type->IsString()) _type = getType(json);
    return true;
}

// For percent (10, 20, 50, 30) of a 200 by 100 size, the result is x 20, y 100 - 20 - 30 = 50,
// width 100, height 30.
engine::Rect Collision::rectInPercent(const engine::Rect& percent, const engine::Size& size) {
    const float width = size.width * percent.size.width / 100.0f;
    const float height = size.height * percent.size.height / 100.0f;
    return {size.width * percent.origin.x / 100.0f, size.height - size.height * percent.origin.y / 100.0f - height,
            width, height};
}

engine::RefPtr<Shape> Collision::getShape(const Collision* record) {
    if (!record || record->_ignored || record->_samePrevFrame) return nullptr;
    if (record->_type < Shape::RECTANGLE || record->_type > Shape::ELLIPSE) return nullptr;
    return record->makeShape();
}

engine::RefPtr<Shape> Collision::getLinear(const Collision* first, const Collision* second, float duration,
                                           float time) {
    if (!first || !second) return nullptr;
    // Avoids dividing by zero: weight 0 for first leaves second's values alone.
    if (duration == 0.0f) return second->blend(*first, 0.0f);
    // The weight is not clamped here: time 3 of 12 gives 0.25, and a time past duration gives more
    // than 1.
    return first->blend(*second, time / duration);
}

engine::RefPtr<Shape> Collision::getReLinear(const Collision* first, const Collision* second, float duration,
                                             float time) {
    return getLinear(second, first, duration, time);
}

}  // namespace zerv
