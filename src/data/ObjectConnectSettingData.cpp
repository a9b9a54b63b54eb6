/*
 * Loads one connection setting from JSON; create owns the new record while init fills it field by
 * field.
 */
#include "data/ObjectConnectSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectConnectSettingData> ObjectConnectSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectConnectSettingData> record(new ObjectConnectSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectConnectSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object connect setting");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    // Both switch ids are read whichever one this flag selects, so changing the flag later through
    // its setter finds the other id already loaded.
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt(NumberKind::Id, "objectSwitchId");
    _systemSwitchId = in.getInt(NumberKind::Id, "systemSwitchId");
    // The enum has no enumerators but a fixed int32_t base, so the cast keeps the number read,
    // without a range check here.
    _positionType = static_cast<EnumPositionType>(in.getInt(NumberKind::Selector, "positionType"));
    _connectionId = in.getInt(NumberKind::Id, "connectionId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    _childObject = in.getBool("childObject");
    _setDirectionToConnectObjectDirection = in.getBool("setDirectionToConnectObjectDirection");
    _lowerPriority = in.getBool("lowerPriority");
    return true;
}

}  // namespace zerv::data
