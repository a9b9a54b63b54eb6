#include <string>

#include "data/ObjectEffectSettingData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectEffectSettingData> ObjectEffectSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectEffectSettingData> record(new ObjectEffectSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectEffectSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getInt("id");
    const std::string record = "effect setting " + std::to_string(_id);
    _name = in.getString("name");
    _animationType = static_cast<EnumAnimationType>(in.getInt("animationType"));
    _effectId = in.getInt("effectId");
    _particleId = in.getInt("particleId");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    _positionType = static_cast<EnumPositionType>(in.getInt("positionType"));
    _connectionId = in.getInt("connectionId");
    _adjustX = in.getInt("adjustX");
    _adjustY = in.getInt("adjustY");
    _dispDuration300 = readIntWithin(in, record, "dispDuration300", 0, DURATION300_LIMIT, 0);
    _dispDurationUnlimited = in.getBool("dispDurationUnlimited");
    return true;
}

}  // namespace zerv::data
