/*
 * Fills the command that turns the executing object into another one, from a JSON value or from a
 * script object. Both create functions allocate first and return the command only if the matching
 * init succeeds. The two inits set the same fields but differ in what an omitted entry means, so a
 * new field needs handling in both.
 */
#include "data/ObjectCommandObjectChangeData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandObjectChangeData> ObjectCommandObjectChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandObjectChangeData> command(new ObjectCommandObjectChangeData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandObjectChangeData> ObjectCommandObjectChangeData::create(JSContext* cx,
                                                                                    JS::HandleObject object) {
    engine::RefPtr<ObjectCommandObjectChangeData> command(new ObjectCommandObjectChangeData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandObjectChangeData::init(const rapidjson::Value& json) {
    // A rejected base part ends the load here, and create turns that false into a null result.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _createPosition = in.getInt(NumberKind::Selector, "createPosition");
    _useConnect = in.getBool("useConnect");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    // Read as a double, so a chance such as 12.5 percent keeps its fraction.
    _probability = in.getDouble(NumberKind::Percent, "probability");
    _takeOverSwitches = in.getBool("takeOverSwitches");
    _takeOverVariables = in.getBool("takeOverVariables");
    _takeOverParentChild = in.getBool("takeOverParentChild");
    return true;
}

bool ObjectCommandObjectChangeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // An omitted probability is 100 here but 0 from JSON, and an omitted takeOver property is true
    // here but false there. A script object with just objectId 7 thus means a certain change to
    // object 7 that carries over switches, variables and relations.
    _objectId = -1;
    _createPosition = 0;
    _useConnect = false;
    _connectId = -1;
    _adjustX = 0;
    _adjustY = 0;
    _probability = 100.0;
    _takeOverSwitches = true;
    _takeOverVariables = true;
    _takeOverParentChild = true;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyBool(cx, object, "takeOverVariables", &_takeOverVariables);
    getJsPropertyBool(cx, object, "takeOverSwitches", &_takeOverSwitches);
    getJsPropertyBool(cx, object, "takeOverParentChild", &_takeOverParentChild);
    getJsPropertyInt(cx, object, "createPosition", &_createPosition);
    getJsPropertyBool(cx, object, "useConnect", &_useConnect);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "adjustX", &_adjustX);
    getJsPropertyInt(cx, object, "adjustY", &_adjustY);
    getJsPropertyDouble(cx, object, "probability", &_probability);
    return true;
}

}  // namespace zerv::data
