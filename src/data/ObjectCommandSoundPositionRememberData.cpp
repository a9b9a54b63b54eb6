/*
 * Builds the command from a JSON value or from a script object. In both cases create allocates the
 * command, runs the matching init and returns null when init reports failure, so a caller gets a
 * filled command or nothing. The JSON path can fail in the base class, while the script path
 * starts from defaults and lays the object's properties over them.
 */
#include "data/ObjectCommandSoundPositionRememberData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSoundPositionRememberData> ObjectCommandSoundPositionRememberData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSoundPositionRememberData> command(
        new ObjectCommandSoundPositionRememberData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSoundPositionRememberData> ObjectCommandSoundPositionRememberData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSoundPositionRememberData> command(
        new ObjectCommandSoundPositionRememberData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSoundPositionRememberData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _soundType = static_cast<EnumSound>(in.getInt(NumberKind::Selector, "soundType"));
    // No fallback is passed, so an absent key replaces the -1 the field starts with by the
    // reader's own default.
    _variableObjectId = in.getInt(NumberKind::Id, "variableObjectId");
    _variableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "variableQualifierId"));
    _variableId = in.getInt(NumberKind::Id, "variableId");
    return true;
}

bool ObjectCommandSoundPositionRememberData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Defaults must come before the reads, because a property that is absent leaves its field
    // alone. An object with only variableId 7 ends as sound type 0 (Se), object -1, qualifier -1,
    // variable 7.
    _soundType = static_cast<EnumSound>(0);
    _variableObjectId = -1;
    _variableQualifierId = static_cast<EnumQualifierType>(-1);
    _variableId = -1;
    getJsPropertyEnum(cx, object, "soundType", &_soundType);
    getJsPropertyInt(cx, object, "variableObjectId", &_variableObjectId);
    getJsPropertyEnum(cx, object, "variableQualifierId", &_variableQualifierId);
    getJsPropertyInt(cx, object, "variableId", &_variableId);
    return true;
}

}  // namespace zerv::data
