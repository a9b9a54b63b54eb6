/*
 * Builds scene rotate and flip commands from either project JSON or a script object. Both create
 * overloads allocate an empty command and hand it to the matching init, returning it only when
 * that init reports success. The two sources use separate defaults, so an omitted duration means 0
 * in a file, while a script starts from 300.
 */
#include "data/ObjectCommandSceneRotateFlipData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSceneRotateFlipData> ObjectCommandSceneRotateFlipData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSceneRotateFlipData> command(new ObjectCommandSceneRotateFlipData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSceneRotateFlipData> ObjectCommandSceneRotateFlipData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSceneRotateFlipData> command(new ObjectCommandSceneRotateFlipData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSceneRotateFlipData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The fallback is the field's current value, so a fresh command without this key keeps its
    // initial type 1.
    _type = in.getInt(NumberKind::Selector, "type", _type);
    _rotationFlag = in.getBool("rotationFlag");
    _rotation = in.getDouble(NumberKind::Angle, "rotation");
    _absoluteRotation = in.getBool("absoluteRotation", _absoluteRotation);
    _flipX = in.getBool("flipX");
    _flipY = in.getBool("flipY");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    return true;
}

bool ObjectCommandSceneRotateFlipData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Defaults go in before the reads because those write into the same fields; the duration of
    // 300 units of 1/300 s makes one second.
    _type = 1;
    _rotationFlag = false;
    _rotation = 0.0;
    _absoluteRotation = false;
    _flipX = false;
    _flipY = false;
    _duration300 = 300;
    getJsPropertyInt(cx, object, "type", &_type);
    getJsPropertyBool(cx, object, "rotationFlag", &_rotationFlag);
    getJsPropertyDouble(cx, object, "rotation", &_rotation);
    getJsPropertyBool(cx, object, "absoluteRotation", &_absoluteRotation);
    getJsPropertyBool(cx, object, "flipX", &_flipX);
    getJsPropertyBool(cx, object, "flipY", &_flipY);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    return true;
}

}  // namespace zerv::data
