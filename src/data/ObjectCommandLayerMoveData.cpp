/*
 * Builds the layer move command from JSON or a script object and reads its single field, a layer
 * index. It derives straight from ObjectCommandData, so it has its own base check, kind lookup and
 * default, which the hide, show, stop and restart commands get from ObjectCommandLayerData.
 */
#include "data/ObjectCommandLayerMoveData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandLayerMoveData> ObjectCommandLayerMoveData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandLayerMoveData> command(new ObjectCommandLayerMoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandLayerMoveData> ObjectCommandLayerMoveData::create(JSContext* cx,
                                                                              JS::HandleObject object) {
    engine::RefPtr<ObjectCommandLayerMoveData> command(new ObjectCommandLayerMoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandLayerMoveData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _layerIndex = in.getInt(NumberKind::Selector, "layerIndex");
    return true;
}

bool ObjectCommandLayerMoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // A missing property leaves -1 here, while the JSON path gives 0, which names the layer with
    // id 1.
    _layerIndex = -1;
    getJsPropertyInt(cx, object, "layerIndex", &_layerIndex);
    return true;
}

}  // namespace zerv::data
