#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Sets the executing object's attack: its rate, the object and tile groups it hits and its attribute.
class ObjectCommandAttackSettingData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::AttackSetting;

    static engine::RefPtr<ObjectCommandAttackSettingData> create(const rapidjson::Value& json);
    // From a script object: rate 100 %, hitting nothing, attribute unchanged, changed by the properties of
    // the same names. Without "objectGroupBit" the groups whose "playerAttackArea" or "enemyAttackArea" is
    // false are hit; without "tileGroupBit", "tileAttackArea:": false hits tile group 1; the hit flags then
    // follow the masks unless they are given.
    static engine::RefPtr<ObjectCommandAttackSettingData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "attackSetting" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // The object's attack rate in percent.
    double getAttackChange() const { return _attackChange; }
    void setAttackChange(double value) { _attackChange = value; }
    // The attack hits objects; when false the object group mask is left as it was.
    bool getHitObjectFlag() const { return _hitObjectFlag; }
    void setHitObjectFlag(bool value) { _hitObjectFlag = value; }
    // Object groups the attack hits (bit 0 the player group, bit 1 the enemy group).
    int getObjectGroupBit() const { return _objectGroupBit; }
    void setObjectGroupBit(int value) { _objectGroupBit = value; }
    // The attack hits tiles; when false the tile group mask becomes 0.
    bool getHitTileFlag() const { return _hitTileFlag; }
    void setHitTileFlag(bool value) { _hitTileFlag = value; }
    // Tile groups the attack hits.
    int getTileGroupBit() const { return _tileGroupBit; }
    void setTileGroupBit(int value) { _tileGroupBit = value; }
    // Attack attribute: 0 unchanged, 1 the preset attributePresetId, other values the number attributeValue
    // (written to the object's attack-attribute variable).
    int getAttributeType() const { return _attributeType; }
    void setAttributeType(int value) { _attributeType = value; }
    // Preset attribute for attribute type 1.
    int getAttributePresetId() const { return _attributePresetId; }
    void setAttributePresetId(int value) { _attributePresetId = value; }
    // Attribute number for the other types.
    int getAttributeValue() const { return _attributeValue; }
    void setAttributeValue(int value) { _attributeValue = value; }

private:
    ObjectCommandAttackSettingData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    double _attackChange = 0.0;
    bool _hitObjectFlag = false;
    int _objectGroupBit = 0;
    bool _hitTileFlag = false;
    int _tileGroupBit = 0;
    int _attributeType = 0;
    int _attributePresetId = 0;
    int _attributeValue = 0;
};

}  // namespace zerv::data
