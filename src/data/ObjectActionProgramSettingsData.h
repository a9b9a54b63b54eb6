#pragma once

#include "data/ActionProgramSettingData.h"

namespace zerv::data {

// The editor's display settings of the object action programs: the same
// members and reading as ActionProgramSettingData, kept as its own kind.
class ObjectActionProgramSettingsData : public ActionProgramSettingData {
public:
    static engine::RefPtr<ObjectActionProgramSettingsData> create(const rapidjson::Value& json);

private:
    ObjectActionProgramSettingsData() = default;
};

}  // namespace zerv::data
