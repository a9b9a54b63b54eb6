#pragma once

#include <rapidjson/fwd.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds once the running action has lasted time seconds or more. Read from project
// files only.
class ObjectActionLinkConditionWaitTimeData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::WaitTime;

    static engine::RefPtr<ObjectActionLinkConditionWaitTimeData> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;

    // Seconds.
    double getTime() const { return _time; }
    void setTime(double time) { _time = time; }

private:
    ObjectActionLinkConditionWaitTimeData() = default;

    double _time = 0.0;
};

}  // namespace zerv::data
