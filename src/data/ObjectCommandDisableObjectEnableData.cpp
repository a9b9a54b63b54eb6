/*
 * Builds the command that brings back disabled instances, from project JSON or a script object,
 * with the object id as its only parameter. Both routes end with -1 when no id is given.
 */
#include "data/ObjectCommandDisableObjectEnableData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandDisableObjectEnableData> ObjectCommandDisableObjectEnableData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandDisableObjectEnableData> command(new ObjectCommandDisableObjectEnableData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandDisableObjectEnableData> ObjectCommandDisableObjectEnableData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandDisableObjectEnableData> command(new ObjectCommandDisableObjectEnableData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandDisableObjectEnableData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The explicit -1 matters: an absent number would otherwise read as 0, which could not be told
    // from a given id of 0.
    _objectId = in.getInt(NumberKind::Id, "objectId", -1);
    return true;
}

bool ObjectCommandDisableObjectEnableData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Preset before the read, so it survives when the script object has no "objectId".
    _objectId = -1;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
