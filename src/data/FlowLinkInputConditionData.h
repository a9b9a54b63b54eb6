#pragma once

#include <rapidjson/fwd.h>

#include "data/ObjectInputConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// An input condition of a transition link: the same members and meaning as
// an action link's.
class FlowLinkInputConditionData : public ObjectInputConditionData {
public:
    // Null (logged) when a member is missing.
    static engine::RefPtr<FlowLinkInputConditionData> create(const rapidjson::Value& json);

private:
    FlowLinkInputConditionData() = default;
};

}  // namespace zerv::data
