/*
 * Builds the script-decided link condition from project JSON: create allocates, init fills in the
 * text, and a refusal by the base init turns into null.
 */
#include "data/ObjectActionLinkConditionScriptData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionScriptData> ObjectActionLinkConditionScriptData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionScriptData> condition(new ObjectActionLinkConditionScriptData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectActionLinkConditionScriptData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // With "useCoffeeScript" the text to run is the compiled "javaScript".
    const bool coffee = in.getBool("useCoffeeScript");
    // With "useCoffeeScript" true only "javaScript" is read, and "script" is ignored even when it
    // is present.
    _script = in.getString(coffee ? "javaScript" : "script");
    return true;
}

}  // namespace zerv::data
