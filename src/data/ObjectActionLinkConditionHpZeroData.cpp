/*
 * Builds the hit-point link condition from project JSON or from a script object. Each create
 * allocates a condition, passes it to the matching init and turns a false result into null; of the
 * two inits only the JSON one has a failing branch.
 */
#include "data/ObjectActionLinkConditionHpZeroData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionHpZeroData> ObjectActionLinkConditionHpZeroData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionHpZeroData> condition(new ObjectActionLinkConditionHpZeroData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionHpZeroData> ObjectActionLinkConditionHpZeroData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionHpZeroData> condition(new ObjectActionLinkConditionHpZeroData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionHpZeroData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

bool ObjectActionLinkConditionHpZeroData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Set ahead of the read so that a value stored by the read wins. The starting target is the
    // object itself, whereas the member's initial 0 is none of the targets listed for getObjectId.
    _objectId = -2;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
