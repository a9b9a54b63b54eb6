/*
 * Builds switch records from a definition or a saved JSON value through the shared base, and
 * classifies the last write by comparing the two values the base keeps.
 */
#include "data/PlaySwitchData.h"

namespace zerv::data {

engine::RefPtr<PlaySwitchData> PlaySwitchData::create(SwitchData* switchData) {
    engine::RefPtr<PlaySwitchData> record(new PlaySwitchData());
    record->initFromDefinition(switchData);
    return record;
}

engine::RefPtr<PlaySwitchData> PlaySwitchData::create(const rapidjson::Value& json) {
    engine::RefPtr<PlaySwitchData> record(new PlaySwitchData());
    record->initFromJson(json, "switch");
    return record;
}

// Writing true over true gives NoChange; false to true gives SwitchedOn.
PlaySwitchData::EnumState PlaySwitchData::isState() const {
    if (_oldValue == _value) return EnumState::NoChange;
    return _value ? EnumState::SwitchedOn : EnumState::SwitchedOff;
}

}  // namespace zerv::data
