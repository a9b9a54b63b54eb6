#include <string>

#include "data/ObjectDamagedSettingData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectDamagedSettingData> ObjectDamagedSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectDamagedSettingData> record(new ObjectDamagedSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectDamagedSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "damaged setting " + std::to_string(_id);
    _name = in.getString("name");
    _damagedRateFlag = in.getBool("damagedRateFlag");
    _damagedRate = in.getInt("damagedRate");
    _damagedScript = in.getString("damagedScript");
    _attributeType = in.getInt("attributeType");
    _attributePresetId = in.getInt("attributePresetId");
    _attributeValue = in.getInt("attributeValue");
    _attributeEqual = in.getBool("attributeEqual");
    _critical = in.getBool("critical");
    _criticalRate = in.getInt("criticalRate");
    _duration300 = readDoubleWithin(in, record, "duration300", 0.0, DURATION300_LIMIT, 0.0);
    _filterEffectFlag = in.getBool("filterEffectFlag");
    if (_filterEffectFlag) _filterEffect = FilterEffect::create(in.get("filterEffect"));
    _wink = in.getBool("wink");
    _winkInterval300 = readIntWithin(in, record, "winkInterval300", 0, DURATION300_LIMIT, 0);
    _dioGameSpeed = readDoubleWithin(in, record, "dioGameSpeed", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _dioEffectDuration = readDoubleWithin(in, record, "dioEffectDuration", 0.0, DURATION_SECONDS_LIMIT, 0.0);
    _dioReceiving = in.getBool("dioReceiving");
    _dioRecvParent = in.getBool("dioRecvParent");
    _dioRecvChild = in.getBool("dioRecvChild");
    _dioDealing = in.getBool("dioDealing");
    _dioDealParent = in.getBool("dioDealParent");
    _dioDealChild = in.getBool("dioDealChild");
    _playSe = in.getBool("playSe");
    _seId = in.getInt("seId");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    return true;
}

}  // namespace zerv::data
