/*
 * Builds the condition that looks for chosen objects with regard to a viewport id, from project
 * JSON or from a script object. Each create allocates an instance, runs the matching init and
 * returns null if that reports false. Both inits fill the same four members, but the script one
 * replaces the base init with initScript and takes nothing but the named properties from the
 * object.
 */
#include "data/ObjectActionLinkConditionObjectFoundData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionObjectFoundData> ObjectActionLinkConditionObjectFoundData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionObjectFoundData> condition(
        new ObjectActionLinkConditionObjectFoundData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionObjectFoundData> ObjectActionLinkConditionObjectFoundData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionObjectFoundData> condition(
        new ObjectActionLinkConditionObjectFoundData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionObjectFoundData::init(const rapidjson::Value& json) {
    // The shared data comes first; if it is refused, none of this kind's parameters are read.
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _viewportId = in.getInt(NumberKind::Id, "viewportId");
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

bool ObjectActionLinkConditionObjectFoundData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Defaults go in before the reads, because the results of the reads are not checked and init
    // returns true regardless.
    _viewportId = -1;
    _objectType = 0;
    _objectGroup = -1;
    _objectId = -1;
    getJsPropertyInt(cx, object, "viewportId", &_viewportId);
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    // An "objectTypeByType:" of 2 becomes group 1, but only if "objectGroup" is undefined.
    readScriptObjectGroup(cx, object, "objectGroup", "objectTypeByType:", &_objectGroup);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
