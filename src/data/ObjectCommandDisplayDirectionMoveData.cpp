/*
 * Builds a display direction move command by three routes: project JSON, a script object, or plain
 * values. Each create makes an empty record and hands it to the init overload with the same
 * arguments, returning null if that fails. The last two routes set the type themselves, since only
 * the JSON carries it.
 */
#include "data/ObjectCommandDisplayDirectionMoveData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandDisplayDirectionMoveData> ObjectCommandDisplayDirectionMoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandDisplayDirectionMoveData> command(
        new ObjectCommandDisplayDirectionMoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandDisplayDirectionMoveData> ObjectCommandDisplayDirectionMoveData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandDisplayDirectionMoveData> command(
        new ObjectCommandDisplayDirectionMoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandDisplayDirectionMoveData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _moveDistance = in.getInt(NumberKind::Extent, "moveDistance");
    _reverse = in.getBool("reverse");
    // The distance counts only when this is true, so a file giving just "moveDistance" stores a
    // number that is not used.
    _distanceOverride = in.getBool("distanceOverride", _distanceOverride);
    return true;
}

bool ObjectCommandDisplayDirectionMoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _moveDistance = 0;
    _reverse = false;
    _distanceOverride = false;
    // Each property is read on its own: an object with only moveDistance 50 yields 50, reverse
    // false and distanceOverride false.
    getJsPropertyInt(cx, object, "moveDistance", &_moveDistance);
    getJsPropertyBool(cx, object, "reverse", &_reverse);
    getJsPropertyBool(cx, object, "distanceOverride", &_distanceOverride);
    return true;
}

engine::RefPtr<ObjectCommandDisplayDirectionMoveData> ObjectCommandDisplayDirectionMoveData::create(
    int moveDistance, bool reverse, bool distanceOverride) {
    engine::RefPtr<ObjectCommandDisplayDirectionMoveData> command(
        new ObjectCommandDisplayDirectionMoveData());
    return command->init(moveDistance, reverse, distanceOverride) ? command : nullptr;
}

// Stores the values as given, without range checks, and leaves the id at 0; a caller needing
// another id sets it afterwards.
bool ObjectCommandDisplayDirectionMoveData::init(int moveDistance, bool reverse, bool distanceOverride) {
    initScript(TYPE);
    setMoveDistance(moveDistance);
    setReverse(reverse);
    setDistanceOverride(distanceOverride);
    return true;
}

}  // namespace zerv::data
