/*
 * Builds one input condition from JSON; the inherited init fills it, and a failed init yields
 * null.
 */
#include "data/FlowLinkInputConditionData.h"

namespace zerv::data {

engine::RefPtr<FlowLinkInputConditionData> FlowLinkInputConditionData::create(const rapidjson::Value& json) {
    engine::RefPtr<FlowLinkInputConditionData> condition(new FlowLinkInputConditionData());
    return condition->init(json) ? condition : nullptr;
}

}  // namespace zerv::data
