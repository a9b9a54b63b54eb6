/*
 * Fills the layer index and the except flag for the layer kinds, from JSON or from a script
 * object; the kind that the derived class passed to the constructor picks the JSON parameters and
 * the type given to initScript.
 */
#include "data/ObjectCommandLayerData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

bool ObjectCommandLayerData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, _kind);
    _exceptFlag = in.getBool("exceptFlag");
    _layerIndex = in.getInt(NumberKind::Selector, "layerIndex");
    return true;
}

bool ObjectCommandLayerData::init(JSContext* cx, JS::HandleObject object) {
    initScript(_kind);
    _exceptFlag = false;
    _layerIndex = -1;
    getJsPropertyInt(cx, object, "layerIndex", &_layerIndex);
    getJsPropertyBool(cx, object, "exceptFlag", &_exceptFlag);
    return true;
}

}  // namespace zerv::data
