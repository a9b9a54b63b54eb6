/*
 * Builds the condition on another object's current action, from project JSON or from a script
 * object. Each create allocates an instance and returns it only if the matching init succeeds. The
 * two inits fill the same three members, but only the JSON one also runs the base init on its
 * source.
 */
#include "data/ObjectActionLinkConditionObjectActionChangedData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionObjectActionChangedData>
ObjectActionLinkConditionObjectActionChangedData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionObjectActionChangedData> condition(
        new ObjectActionLinkConditionObjectActionChangedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionObjectActionChangedData>
ObjectActionLinkConditionObjectActionChangedData::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionObjectActionChangedData> condition(
        new ObjectActionLinkConditionObjectActionChangedData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionObjectActionChangedData::init(const rapidjson::Value& json) {
    // Leaving here keeps the three members at their earlier values, and create then returns null.
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _actionId = in.getInt(NumberKind::Id, "actionId");
    _otherActions = in.getBool("otherActions");
    return true;
}

bool ObjectActionLinkConditionObjectActionChangedData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // These defaults must come before the reads, which write into the same members. Without a
    // script value for "objectId" the condition names no object, since -1 means none.
    _objectId = -1;
    _actionId = -1;
    _otherActions = false;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyInt(cx, object, "actionId", &_actionId);
    getJsPropertyBool(cx, object, "otherActions", &_otherActions);
    return true;
}

}  // namespace zerv::data
