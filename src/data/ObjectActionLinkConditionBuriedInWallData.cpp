/*
 * Builds the buried-in-wall link condition, from project JSON or from a script object. Both
 * create() functions make an empty object and let the matching init() fill it.
 */
#include "data/ObjectActionLinkConditionBuriedInWallData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionBuriedInWallData> ObjectActionLinkConditionBuriedInWallData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionBuriedInWallData> condition(
        new ObjectActionLinkConditionBuriedInWallData());
    // Null only when the base init fails, since this class's own init adds no failure.
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionBuriedInWallData> ObjectActionLinkConditionBuriedInWallData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionBuriedInWallData> condition(
        new ObjectActionLinkConditionBuriedInWallData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionBuriedInWallData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    // The base init has to run before this, because kindParameters() uses the id it stored.
    const JsonReader in = kindParameters(json, TYPE);
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

bool ObjectActionLinkConditionBuriedInWallData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Preset before the read, whose result is ignored; related conditions use -2 for the object
    // itself.
    _objectId = -2;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
