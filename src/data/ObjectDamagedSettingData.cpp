/*
 * Loads one damage setting from JSON. Flags and the values they govern are mostly read
 * independently, so a value is kept even while its flag is off; the filter effect is the exception
 * and is built on demand.
 */
#include <string>

#include "data/ObjectDamagedSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectDamagedSettingData> ObjectDamagedSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectDamagedSettingData> record(new ObjectDamagedSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectDamagedSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "damaged setting");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _damagedRateFlag = in.getBool("damagedRateFlag");
    _damagedRate = in.getInt(NumberKind::Percent, "damagedRate");
    _damagedScript = in.getString("damagedScript");
    _attributeType = in.getInt(NumberKind::Selector, "attributeType");
    _attributePresetId = in.getInt(NumberKind::Id, "attributePresetId");
    _attributeValue = in.getInt(NumberKind::Whole, "attributeValue");
    _attributeEqual = in.getBool("attributeEqual");
    _critical = in.getBool("critical");
    _criticalRate = in.getInt(NumberKind::Percent, "criticalRate");
    // Read as a double, so fractions of a 1/300 s unit survive, whereas winkInterval300 below is a
    // whole number.
    _duration300 = in.getDouble(NumberKind::Duration300, "duration300", 0.0);
    _filterEffectFlag = in.getBool("filterEffectFlag");
    // Without the flag the pointer stays null, and turning the flag on later through its setter
    // does not build an effect; one has to be supplied with setFilterEffect.
    if (_filterEffectFlag) _filterEffect = FilterEffect::create(in.get("filterEffect"));
    _wink = in.getBool("wink");
    _winkInterval300 = in.getInt(NumberKind::Duration300, "winkInterval300", 0);
    _dioGameSpeed = in.getDouble(NumberKind::Percent, "dioGameSpeed", 0.0);
    // In seconds, unlike duration300: a span of 1.5 s is 1.5 here but 450 there.
    _dioEffectDuration = in.getDouble(NumberKind::Seconds, "dioEffectDuration", 0.0);
    _dioReceiving = in.getBool("dioReceiving");
    _dioRecvParent = in.getBool("dioRecvParent");
    _dioRecvChild = in.getBool("dioRecvChild");
    _dioDealing = in.getBool("dioDealing");
    _dioDealParent = in.getBool("dioDealParent");
    _dioDealChild = in.getBool("dioDealChild");
    _playSe = in.getBool("playSe");
    _seId = in.getInt(NumberKind::Id, "seId");
    // Selects which of the next two ids governs the setting; both are loaded either way.
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt(NumberKind::Id, "objectSwitchId");
    _systemSwitchId = in.getInt(NumberKind::Id, "systemSwitchId");
    return true;
}

}  // namespace zerv::data
