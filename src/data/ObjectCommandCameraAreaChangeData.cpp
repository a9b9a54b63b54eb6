/*
 * Builds the command that scales the camera's display area, from project JSON or a script object.
 * The script way starts from a complete set of defaults and overwrites what the script gives; the
 * JSON way reads the rates and duration by key. Both fix the position to the same value.
 */
#include "data/ObjectCommandCameraAreaChangeData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/NumberKind.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandCameraAreaChangeData> ObjectCommandCameraAreaChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandCameraAreaChangeData> command(new ObjectCommandCameraAreaChangeData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandCameraAreaChangeData> ObjectCommandCameraAreaChangeData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandCameraAreaChangeData> command(new ObjectCommandCameraAreaChangeData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandCameraAreaChangeData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _xRate = in.getDouble(NumberKind::ScaleFactor, "xRate", 0.0);
    _yRate = in.getDouble(NumberKind::ScaleFactor, "yRate", 0.0);
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    // Assigned rather than read, so a position in the JSON has no influence.
    _positionType = EnumPosition::Center;
    return true;
}

bool ObjectCommandCameraAreaChangeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // A rate left out by the script keeps that axis at its normal size.
    _xRate = 1.0;
    _yRate = 1.0;
    // Counted in 1/300 s, so the default change lasts one second; 150 would last half a second.
    _duration300 = 300;
    // The value 0 is Center, the same position the JSON way sets.
    _positionType = static_cast<EnumPosition>(0);
    getJsPropertyDouble(cx, object, "xRate", &_xRate);
    getJsPropertyDouble(cx, object, "yRate", &_yRate);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    return true;
}

}  // namespace zerv::data
