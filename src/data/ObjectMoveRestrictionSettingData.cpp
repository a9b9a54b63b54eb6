#include "data/ObjectMoveRestrictionSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectMoveRestrictionSettingData> ObjectMoveRestrictionSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectMoveRestrictionSettingData> record(new ObjectMoveRestrictionSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectMoveRestrictionSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getInt("id");
    _name = in.getString("name");
    _left = in.getInt("left");
    _right = in.getInt("right");
    _top = in.getInt("top");
    _bottom = in.getInt("bottom");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    return true;
}

}  // namespace zerv::data
