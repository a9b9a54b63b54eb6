/*
 * Fills a settings record with four flags and a memo from one JSON value. init has no failing
 * path, so the null branch in create is not taken.
 */
#include "data/ActionProgramSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ActionProgramSettingData> ActionProgramSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ActionProgramSettingData> record(new ActionProgramSettingData());
    return record->init(json) ? record : nullptr;
}

bool ActionProgramSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "action program setting");
    _autoApart = in.getBool("autoApart");
    _gridShow = in.getBool("gridShow");
    _gridMagnet = in.getBool("gridMagnet");
    _actionIconHide = in.getBool("actionIconHide");
    _memo = in.getString("memo");
    return true;
}

}  // namespace zerv::data
