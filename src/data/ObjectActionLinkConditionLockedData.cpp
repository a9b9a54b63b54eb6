/*
 * Fills a lock-on condition from project JSON or from a script object. Both create overloads
 * allocate first and let an init fill the members, so a false init becomes a null result. The JSON
 * route depends on the base init succeeding, while the script route starts from fixed defaults and
 * has no failing return.
 */
#include "data/ObjectActionLinkConditionLockedData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionLockedData> ObjectActionLinkConditionLockedData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionLockedData> condition(new ObjectActionLinkConditionLockedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionLockedData> ObjectActionLinkConditionLockedData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionLockedData> condition(new ObjectActionLinkConditionLockedData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionLockedData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _lockingObjectId = in.getInt(NumberKind::Id, "lockingObjectId");
    _lockedObjectType = in.getInt(NumberKind::Selector, "lockedObjectType");
    _lockedObjectGroup = in.getInt(NumberKind::Selector, "lockedObjectGroup");
    _lockedObjectId = in.getInt(NumberKind::Id, "lockedObjectId");
    return true;
}

bool ObjectActionLinkConditionLockedData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The members start at 0, so the script defaults must be written here, before the reads: no
    // locking object, choice by group, any group, no locked object.
    _lockingObjectId = -1;
    _lockedObjectType = 0;
    _lockedObjectGroup = -1;
    _lockedObjectId = -1;
    getJsPropertyInt(cx, object, "lockingObjectId", &_lockingObjectId);
    getJsPropertyInt(cx, object, "lockedObjectType", &_lockedObjectType);
    // With "lockedObjectGroup" undefined, a "lockedObjectTypeByType:" of 3 gives group 2. The
    // colon is part of the property name.
    readScriptObjectGroup(cx, object, "lockedObjectGroup", "lockedObjectTypeByType:", &_lockedObjectGroup);
    getJsPropertyInt(cx, object, "lockedObjectId", &_lockedObjectId);
    return true;
}

}  // namespace zerv::data
