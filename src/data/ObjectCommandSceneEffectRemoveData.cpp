/*
 * Builds the parameters for removing screen effects from scene layers, from project JSON or from a
 * script object. Each create overload runs the init for its source and returns null if that fails.
 */
#include "data/ObjectCommandSceneEffectRemoveData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSceneEffectRemoveData> ObjectCommandSceneEffectRemoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSceneEffectRemoveData> command(new ObjectCommandSceneEffectRemoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSceneEffectRemoveData> ObjectCommandSceneEffectRemoveData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSceneEffectRemoveData> command(new ObjectCommandSceneEffectRemoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSceneEffectRemoveData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _layerIndex = in.getInt(NumberKind::Selector, "layerIndex");
    // Each effect type has its own bit, so 5 (1 + 4) selects types 0 and 2.
    _removeBit = in.getInt(NumberKind::Bits, "removeBit");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    return true;
}

bool ObjectCommandSceneEffectRemoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _layerIndex = -1;
    // An empty mask selects no effect type, so a script has to pass removeBit to have anything
    // removed.
    _removeBit = 0;
    // 300 / 300 gives a fade of 1 second; JSON without the key gets 0 instead.
    _duration300 = 300;
    getJsPropertyInt(cx, object, "layerIndex", &_layerIndex);
    getJsPropertyInt(cx, object, "removeBit", &_removeBit);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    return true;
}

}  // namespace zerv::data
