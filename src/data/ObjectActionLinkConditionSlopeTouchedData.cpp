/*
 * Builds the slope-contact link condition from project JSON or from a script object. Both paths
 * fill the same two selectors, the object's side and the slope type; only the JSON path can end in
 * null, when the base init fails.
 */
#include "data/ObjectActionLinkConditionSlopeTouchedData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionSlopeTouchedData> ObjectActionLinkConditionSlopeTouchedData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionSlopeTouchedData> condition(
        new ObjectActionLinkConditionSlopeTouchedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionSlopeTouchedData> ObjectActionLinkConditionSlopeTouchedData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionSlopeTouchedData> condition(
        new ObjectActionLinkConditionSlopeTouchedData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionSlopeTouchedData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The file stores the enumerator's number, so 2 becomes Either. The cast itself checks no
    // range.
    _directionType = static_cast<EnumDirectionType>(in.getInt(NumberKind::Selector, "directionType"));
    _downwardType = static_cast<EnumDownwardType>(in.getInt(NumberKind::Selector, "downwardType"));
    return true;
}

bool ObjectActionLinkConditionSlopeTouchedData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Zero is a real choice for both selectors, not "unset": the script path starts from Lower and
    // SlopeType0, and the two reads then work on those values.
    _directionType = static_cast<EnumDirectionType>(0);
    _downwardType = static_cast<EnumDownwardType>(0);
    getJsPropertyEnum(cx, object, "directionType", &_directionType);
    getJsPropertyEnum(cx, object, "downwardType", &_downwardType);
    return true;
}

}  // namespace zerv::data
