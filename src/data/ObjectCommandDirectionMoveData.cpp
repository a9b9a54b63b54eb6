/*
 * Fills a direction move command from project JSON or from a script object. Both routes create an
 * empty record and run the matching init, but they start from different defaults.
 */
#include "data/ObjectCommandDirectionMoveData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandDirectionMoveData> ObjectCommandDirectionMoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandDirectionMoveData> command(new ObjectCommandDirectionMoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandDirectionMoveData> ObjectCommandDirectionMoveData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandDirectionMoveData> command(new ObjectCommandDirectionMoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandDirectionMoveData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _direction = in.getDouble(NumberKind::Angle, "direction");
    _directionId = in.getInt(NumberKind::Id, "directionId");
    // The current value is passed as the fallback, so an absent key leaves the member's initial
    // value in place.
    _moveDistance = in.getInt(NumberKind::Extent, "moveDistance", _moveDistance);
    _moveDistanceEnabled = in.getBool("moveDistanceEnabled", _moveDistanceEnabled);
    return true;
}

bool ObjectCommandDirectionMoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Script presets differ from the member initialisers: 270 degrees clockwise from up is left,
    // and -2 makes the display direction follow the move. They must be set before the reads below,
    // which overwrite only what the object gives.
    _direction = 270.0;
    _directionId = -2;
    _moveDistance = 0;
    _moveDistanceEnabled = false;
    getJsPropertyDouble(cx, object, "direction", &_direction);
    getJsPropertyInt(cx, object, "directionId", &_directionId);
    getJsPropertyInt(cx, object, "moveDistance", &_moveDistance);
    getJsPropertyBool(cx, object, "moveDistanceEnabled", &_moveDistanceEnabled);
    return true;
}

}  // namespace zerv::data
