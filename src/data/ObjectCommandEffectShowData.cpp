/*
 * Turns a project JSON value or a script object into a command that shows an effect. Each create
 * overload allocates an empty command and passes it to the init overload for its source, which
 * settles the command kind first and then fills the fields. The script path sets its own defaults
 * before reading, and these differ from the member initialisers in the header.
 */
#include "data/ObjectCommandEffectShowData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandEffectShowData> ObjectCommandEffectShowData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandEffectShowData> command(new ObjectCommandEffectShowData());
    // A false from init becomes a null pointer here, so callers get a fully read command or
    // nothing and have to test for null.
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandEffectShowData> ObjectCommandEffectShowData::create(JSContext* cx,
                                                                                JS::HandleObject object) {
    engine::RefPtr<ObjectCommandEffectShowData> command(new ObjectCommandEffectShowData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandEffectShowData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _effectId = in.getInt(NumberKind::Id, "effectId");
    // The enum's underlying type is int32_t, so the cast keeps numbers other than 0 and 1 as they
    // are.
    _positionType = static_cast<EnumPosition>(in.getInt(NumberKind::Selector, "positionType"));
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    return true;
}

bool ObjectCommandEffectShowData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Defaults must come before the reads, which write into the same fields through pointers; set
    // afterwards they would wipe out the script's values.
    _effectId = -1;
    _positionType = static_cast<EnumPosition>(0);
    _useConnect = false;
    _connectId = -1;
    _adjustX = 0;
    _adjustY = 0;
    // 300 units of 1/300 s make one second.
    _duration300 = 300;
    _durationUnlimited = false;
    getJsPropertyInt(cx, object, "effectId", &_effectId);
    getJsPropertyEnum(cx, object, "positionType", &_positionType);
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "durationUnlimited", &_durationUnlimited);
    return true;
}

}  // namespace zerv::data
