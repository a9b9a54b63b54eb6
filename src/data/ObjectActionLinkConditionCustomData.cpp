/*
 * Builds a plugin link condition from JSON, leaving the plugin's parameters as text.
 */
#include "data/ObjectActionLinkConditionCustomData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionCustomData> ObjectActionLinkConditionCustomData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionCustomData> condition(new ObjectActionLinkConditionCustomData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectActionLinkConditionCustomData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    // TYPE selects the "custom" member for each plugin number, while getType() still returns the
    // number in the file, such as 1005.
    const JsonReader custom = kindParameters(json, TYPE);
    _customId = custom.getInt(NumberKind::Id, "customId");
    _valueJson = custom.getString("valueJson");
    return true;
}

}  // namespace zerv::data
