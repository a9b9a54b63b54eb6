/*
 * Builds the facing condition from project JSON or from a script object. Each create allocates an
 * instance, and its init fills in how the other objects are chosen: by group or by object id. A
 * false init makes create return null, which only the JSON path can bring about.
 */
#include "data/ObjectActionLinkConditionObjectFacingData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionObjectFacingData> ObjectActionLinkConditionObjectFacingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionObjectFacingData> condition(
        new ObjectActionLinkConditionObjectFacingData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionObjectFacingData> ObjectActionLinkConditionObjectFacingData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionObjectFacingData> condition(
        new ObjectActionLinkConditionObjectFacingData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionObjectFacingData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

bool ObjectActionLinkConditionObjectFacingData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Script defaults choose by group and accept any group. They differ from the members' use in
    // the JSON path, so they are written out before the reads.
    _objectType = 0;
    _objectGroup = -1;
    _objectId = -1;
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    // The older-style key counts one higher than the group: if "objectGroup" is undefined, an
    // "objectTypeByType:" of 1 gives group 0.
    readScriptObjectGroup(cx, object, "objectGroup", "objectTypeByType:", &_objectGroup);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
