/*
 * Builds the filter-effect command from project JSON or from a script object. Both routes leave
 * the filter's own values to FilterEffect::create and keep only the resulting reference.
 */
#include "data/ObjectCommandObjectFilterEffectData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandObjectFilterEffectData> ObjectCommandObjectFilterEffectData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandObjectFilterEffectData> command(new ObjectCommandObjectFilterEffectData());
    // A failed init yields null, and the RefPtr drops the half-built command on return.
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandObjectFilterEffectData> ObjectCommandObjectFilterEffectData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandObjectFilterEffectData> command(new ObjectCommandObjectFilterEffectData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandObjectFilterEffectData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The whole parameter value is handed over, since the filter has no key of its own inside it.
    _filterEffect = FilterEffect::create(in.value());
    return true;
}

bool ObjectCommandObjectFilterEffectData::init(JSContext* cx, JS::HandleObject object) {
    // Stands where the JSON route calls the base init.
    initScript(TYPE);
    _filterEffect = FilterEffect::create(cx, object);
    return true;
}

}  // namespace zerv::data
