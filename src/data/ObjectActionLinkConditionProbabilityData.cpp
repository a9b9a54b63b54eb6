/*
 * Builds the chance-based link condition from either a project-file JSON value or a script object.
 * Each create makes a blank instance and passes it to the matching init. The JSON path gives null
 * when the base init refuses the value, while the script path has no failing branch.
 */
#include "data/ObjectActionLinkConditionProbabilityData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionProbabilityData> ObjectActionLinkConditionProbabilityData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionProbabilityData> condition(
        new ObjectActionLinkConditionProbabilityData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionProbabilityData> ObjectActionLinkConditionProbabilityData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionProbabilityData> condition(
        new ObjectActionLinkConditionProbabilityData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionProbabilityData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _probability = in.getDouble(NumberKind::Percent, "probability");
    return true;
}

bool ObjectActionLinkConditionProbabilityData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The read below reports nothing back to this method, so the default goes in first and
    // replaces whatever an earlier init left.
    _probability = 0.0;
    getJsPropertyDouble(cx, object, "probability", &_probability);
    return true;
}

}  // namespace zerv::data
