/*
 * Turns one JSON value into an effect setting: create allocates the record and init copies the
 * keys into its fields. init has a single path, which returns true, so create's null branch is not
 * taken here. Effect and particle ids, and both switch ids, are stored whichever one is selected.
 */
#include <string>

#include "data/ObjectEffectSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectEffectSettingData> ObjectEffectSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectEffectSettingData> record(new ObjectEffectSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectEffectSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "effect setting");
    _id = in.getInt(NumberKind::Id, "id");
    // Must follow the read of id; any earlier it would pass on the default 0.
    in.setRecordId(_id);
    _name = in.getString("name");
    _animationType = static_cast<EnumAnimationType>(in.getInt(NumberKind::Selector, "animationType"));
    _effectId = in.getInt(NumberKind::Id, "effectId");
    _particleId = in.getInt(NumberKind::Id, "particleId");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt(NumberKind::Id, "objectSwitchId");
    _systemSwitchId = in.getInt(NumberKind::Id, "systemSwitchId");
    _positionType = static_cast<EnumPositionType>(in.getInt(NumberKind::Selector, "positionType"));
    _connectionId = in.getInt(NumberKind::Id, "connectionId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    _dispDuration300 = in.getInt(NumberKind::Duration300, "dispDuration300", 0);
    // Leaves the duration alone: 450 (1.5 s) stays stored even when this is true.
    _dispDurationUnlimited = in.getBool("dispDurationUnlimited");
    return true;
}

}  // namespace zerv::data
