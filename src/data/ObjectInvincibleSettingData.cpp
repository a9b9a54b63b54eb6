/*
 * Turns one JSON object into an invincibility setting. create() allocates the record and init()
 * copies the members into it through a JsonReader, with the filter effect built as an object of
 * its own.
 */
#include <string>

#include "data/ObjectInvincibleSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectInvincibleSettingData> ObjectInvincibleSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectInvincibleSettingData> record(new ObjectInvincibleSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectInvincibleSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "invincible setting");
    _id = in.getUint(NumberKind::Id, "id");
    // The id is read first so that the reader has it while the remaining members are read.
    in.setRecordId(_id);
    _name = in.getString("name");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _infinite = in.getBool("infinite");
    _wink = in.getBool("wink");
    _winkInterval300 = in.getInt(NumberKind::Duration300, "winkInterval300", 0);
    _finishWink = in.getBool("finishWink");
    _finishWinkInterval300 = in.getInt(NumberKind::Duration300, "finishWinkInterval300", 0);
    _finishWinkDuration300 = in.getInt(NumberKind::Duration300, "finishWinkDuration300", 0);
    _wallAreaAttack = in.getBool("wallAreaAttack");
    _playBgm = in.getBool("playBgm");
    _bgmId = in.getInt(NumberKind::Id, "bgmId");
    _filterEffectFlag = in.getBool("filterEffectFlag");
    // Built even when filterEffectFlag is false, so the flag, not the pointer, tells whether to
    // show it.
    _filterEffect = FilterEffect::create(in.get("filterEffect"));
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt(NumberKind::Id, "objectSwitchId");
    _systemSwitchId = in.getInt(NumberKind::Id, "systemSwitchId");
    // No check above returns false, so create() returns a record whatever the members hold.
    return true;
}

}  // namespace zerv::data
