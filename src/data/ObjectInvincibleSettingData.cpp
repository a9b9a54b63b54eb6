#include "data/ObjectInvincibleSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectInvincibleSettingData> ObjectInvincibleSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectInvincibleSettingData> record(new ObjectInvincibleSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectInvincibleSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    _name = in.getString("name");
    _duration300 = in.getInt("duration300");
    _infinite = in.getBool("infinite");
    _wink = in.getBool("wink");
    _winkInterval300 = in.getInt("winkInterval300");
    _finishWink = in.getBool("finishWink");
    _finishWinkInterval300 = in.getInt("finishWinkInterval300");
    _finishWinkDuration300 = in.getInt("finishWinkDuration300");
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
