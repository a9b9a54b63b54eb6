#include <string>

#include "data/ObjectInvincibleSettingData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectInvincibleSettingData> ObjectInvincibleSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectInvincibleSettingData> record(new ObjectInvincibleSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectInvincibleSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "invincible setting " + std::to_string(_id);
    _name = in.getString("name");
    _duration300 = readIntWithin(in, record, "duration300", 0, DURATION300_LIMIT, 0);
    _infinite = in.getBool("infinite");
    _wink = in.getBool("wink");
    _winkInterval300 = readIntWithin(in, record, "winkInterval300", 0, DURATION300_LIMIT, 0);
    _finishWink = in.getBool("finishWink");
    _finishWinkInterval300 = readIntWithin(in, record, "finishWinkInterval300", 0, DURATION300_LIMIT, 0);
    _finishWinkDuration300 = readIntWithin(in, record, "finishWinkDuration300", 0, DURATION300_LIMIT, 0);
    _wallAreaAttack = in.getBool("wallAreaAttack");
    _playBgm = in.getBool("playBgm");
    _bgmId = in.getInt("bgmId");
    _filterEffectFlag = in.getBool("filterEffectFlag");
    _filterEffect = FilterEffect::create(in.get("filterEffect"));
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    return true;
}

}  // namespace zerv::data
