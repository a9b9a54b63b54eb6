#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/DirectionBit.h"
#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the chosen other objects lie in the given direction (the keypad
// direction of the line between the centres) and distance from the object.
class ObjectActionLinkConditionObjectNearData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::ObjectNear;

    // From the project file; "directionBit" falls back to the bit of "direction".
    static engine::RefPtr<ObjectActionLinkConditionObjectNearData> create(const rapidjson::Value& json);
    // From a script object; "objectGroup" falls back to "objectTypeByType:" minus 1 when it is undefined.
    static engine::RefPtr<ObjectActionLinkConditionObjectNearData> create(JSContext* cx,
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
    int getDistanceType() const { return _distanceType; }
    void setDistanceType(int distanceType) { _distanceType = distanceType; }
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

private:
    ObjectActionLinkConditionObjectNearData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    bool _otherDirections = false;
    bool _objectDirection = false;
    int _directionBit = ALL_DIRECTION_BITS;
    int _distanceType = 0;
    int _distance = 0;
    int _objectType = 0;
    int _objectGroup = 0;
    int _objectId = 0;
};

}  // namespace zerv::data
