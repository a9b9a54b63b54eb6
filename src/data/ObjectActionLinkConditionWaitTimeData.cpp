/*
 * Builds the elapsed-time link condition from project JSON: create allocates, init runs the base
 * part and then reads the duration, and a base failure gives null.
 */
#include <string>

#include "data/ObjectActionLinkConditionWaitTimeData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionWaitTimeData> ObjectActionLinkConditionWaitTimeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionWaitTimeData> condition(
        new ObjectActionLinkConditionWaitTimeData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectActionLinkConditionWaitTimeData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The explicit 0.0 is the fallback; a wait of zero seconds is already met when the action
    // starts.
    _time = in.getDouble(NumberKind::Seconds, "time", 0.0);
    return true;
}

}  // namespace zerv::data
