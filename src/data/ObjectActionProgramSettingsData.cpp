/*
 * Builds a settings record from JSON through the inherited init, handing out null when that init
 * reports failure.
 */
#include "data/ObjectActionProgramSettingsData.h"

namespace zerv::data {

engine::RefPtr<ObjectActionProgramSettingsData> ObjectActionProgramSettingsData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionProgramSettingsData> record(new ObjectActionProgramSettingsData());
    return record->init(json) ? record : nullptr;
}

}  // namespace zerv::data
