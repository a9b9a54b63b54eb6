#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/DirectionBit.h"
#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when an attack area of the chosen other objects lies in the given direction
// (the keypad direction of the line between the centres) and distance from the object, and its attack
// attribute passes the test of attributeType.
class ObjectActionLinkConditionAttackAreaNearData : public ObjectActionLinkConditionData {
public:
    // The distance test.
    enum class EnumDistanceType : int32_t {
        None = 0,
        AtLeast = 1,
        AtMost = 2,
    };
    // How the attack attribute of the other object is tested.
    enum class EnumAttackAttribute : int32_t {
        None = 0,
        PresetVariable = 1,
        Value = 2,
    };

    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::AttackAreaNear;

    // From the project file; "directionBit" falls back to the bit of "direction".
    static engine::RefPtr<ObjectActionLinkConditionAttackAreaNearData> create(const rapidjson::Value& json);
    // From a script object; "objectGroup" falls back to "objectTypeByType:" minus 1 when it is undefined.
    static engine::RefPtr<ObjectActionLinkConditionAttackAreaNearData> create(JSContext* cx,
                                                                              JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Invert the direction test: the direction must not be the one named.
    bool getOtherDirections() const { return _otherDirections; }
    void setOtherDirections(bool otherDirections) { _otherDirections = otherDirections; }
    // Test against this object's display direction instead of directionBit.
    bool getObjectDirection() const { return _objectDirection; }
    void setObjectDirection(bool objectDirection) { _objectDirection = objectDirection; }
    // The directions that pass, bit d for keypad direction d; 990 all eight. Files without "directionBit" and
    // "direction" get all eight.
    int getDirectionBit() const { return _directionBit; }
    void setDirectionBit(int directionBit) { _directionBit = directionBit; }
    // Distance test: 0 none, 1 at least distance pixels, 2 at most distance pixels.
    EnumDistanceType getDistanceType() const { return _distanceType; }
    void setDistanceType(EnumDistanceType distanceType) { _distanceType = distanceType; }
    // The distance in pixels.
    int getDistance() const { return _distance; }
    void setDistance(int distance) { _distance = distance; }
    // How the other objects are chosen: 0 by objectGroup, 1 by objectId.
    int getObjectType() const { return _objectType; }
    void setObjectType(int objectType) { _objectType = objectType; }
    // The group of the other objects when choosing by group; -1 any group.
    int getObjectGroup() const { return _objectGroup; }
    void setObjectGroup(int objectGroup) { _objectGroup = objectGroup; }
    // The other object when choosing by object: -1 none, -2 this object itself, -3 every object but this one,
    // a positive id every instance of that object.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }
    // 0 no test; 1 the attack-attribute variable equals attributePresetId; 2 the attack attribute equals
    // attributeValue (attributeEqual 1) or differs from it (0).
    EnumAttackAttribute getAttributeType() const { return _attributeType; }
    void setAttributeType(EnumAttackAttribute attributeType) { _attributeType = attributeType; }
    // The attribute preset of test 1.
    int getAttributePresetId() const { return _attributePresetId; }
    void setAttributePresetId(int attributePresetId) { _attributePresetId = attributePresetId; }
    // The attribute value of test 2.
    int getAttributeValue() const { return _attributeValue; }
    void setAttributeValue(int attributeValue) { _attributeValue = attributeValue; }
    // 1 when test 2 asks for equality, 0 for difference.
    int getAttributeEqual() const { return _attributeEqual; }
    void setAttributeEqual(int attributeEqual) { _attributeEqual = attributeEqual; }

private:
    ObjectActionLinkConditionAttackAreaNearData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    bool _otherDirections = false;
    bool _objectDirection = false;
    int _directionBit = ALL_DIRECTION_BITS;
    EnumDistanceType _distanceType{};
    int _distance = 0;
    int _objectType = 0;
    int _objectGroup = 0;
    int _objectId = 0;
    EnumAttackAttribute _attributeType{};
    int _attributePresetId = 0;
    int _attributeValue = 0;
    int _attributeEqual = 0;
};

}  // namespace zerv::data
