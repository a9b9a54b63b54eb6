/*
 * Builds the command that removes filter effects, either from project JSON or from a script
 * object. The two routes fall back to different fade times: 0 from JSON, 300 from a script.
 */
#include "data/ObjectCommandObjectFilterEffectRemoveData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandObjectFilterEffectRemoveData> ObjectCommandObjectFilterEffectRemoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandObjectFilterEffectRemoveData> command(
        new ObjectCommandObjectFilterEffectRemoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandObjectFilterEffectRemoveData> ObjectCommandObjectFilterEffectRemoveData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandObjectFilterEffectRemoveData> command(
        new ObjectCommandObjectFilterEffectRemoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandObjectFilterEffectRemoveData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // One bit per filter-effect type, so several can go at once: 5 (bits 0 and 2) removes types 0
    // and 2.
    _removeBit = in.getInt(NumberKind::Bits, "removeBit");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    return true;
}

bool ObjectCommandObjectFilterEffectRemoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _removeBit = 0;
    // In units of 1/300 s this is a one-second fade. It must be set before the property reads,
    // which change it only if the script gives a value.
    _duration300 = 300;
    getJsPropertyInt(cx, object, "removeBit", &_removeBit);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    return true;
}

}  // namespace zerv::data
