#include "data/ObjectConnectSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectConnectSettingData> ObjectConnectSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectConnectSettingData> record(new ObjectConnectSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectConnectSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    _name = in.getString("name");
    _objectId = in.getInt("objectId");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    _positionType = static_cast<EnumPositionType>(in.getInt("positionType"));
    _connectionId = in.getInt("connectionId");
    _adjustX = in.getInt("adjustX");
    _adjustY = in.getInt("adjustY");
    _childObject = in.getBool("childObject");
    _setDirectionToConnectObjectDirection = in.getBool("setDirectionToConnectObjectDirection");
    _lowerPriority = in.getBool("lowerPriority");
    return true;
}

}  // namespace zerv::data
