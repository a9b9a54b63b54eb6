/*
 * Builds the action switching command from either project JSON or a script object. Both ways fill
 * the same three fields, but they differ when a value is left out: JSON gives 0, a script object
 * gives -1.
 */
#include "data/ObjectCommandActionExecData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandActionExecData> ObjectCommandActionExecData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandActionExecData> command(new ObjectCommandActionExecData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandActionExecData> ObjectCommandActionExecData::create(JSContext* cx,
                                                                                JS::HandleObject object) {
    engine::RefPtr<ObjectCommandActionExecData> command(new ObjectCommandActionExecData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandActionExecData::init(const rapidjson::Value& json) {
    // The base part is read first, and its failure ends the reading, so create returns null.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _qualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "qualifierId"));
    _actionId = in.getInt(NumberKind::Id, "actionId");
    return true;
}

bool ObjectCommandActionExecData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Set before the property reads, because a property that is not given leaves its field alone;
    // otherwise the member default 0 would remain.
    _objectId = -1;
    _qualifierId = EnumQualifierType{-1};
    _actionId = -1;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyEnum(cx, object, "qualifierId", &_qualifierId);
    getJsPropertyInt(cx, object, "actionId", &_actionId);
    return true;
}

}  // namespace zerv::data
