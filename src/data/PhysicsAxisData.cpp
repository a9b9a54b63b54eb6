#include "data/PhysicsAxisData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsAxisData> PhysicsAxisData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsAxisData> record(new PhysicsAxisData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsAxisData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics axis");
    if (!(in.readWithin("width", _width, 0, EXTENT_LIMIT) &&
          in.readWithin("height", _height, 0, EXTENT_LIMIT) &&
          in.read("addRightRotation", _addRightRotation) && in.read("reverseDirection", _reverseDirection) &&
          in.read("addBrakeFunction", _addBrakeFunction) && in.read("enableBySwitch", _enableBySwitch) &&
          in.readWithin("rpm", _rpm, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.readWithin("torque", _torque, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.readWithin("dampingRatio", _dampingRatio, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.read("rightRotationSwitchId", _rightRotationSwitchId) &&
          in.read("rightRotationSwitchObjectId", _rightRotationSwitchObjectId) &&
          in.read("rightRotationSwitchQualifierId", _rightRotationSwitchQualifierId) &&
          in.read("leftRotationSwitchId", _leftRotationSwitchId) &&
          in.read("leftRotationSwitchObjectId", _leftRotationSwitchObjectId) &&
          in.read("leftRotationSwitchQualifierId", _leftRotationSwitchQualifierId) &&
          in.read("brakeSwitchId", _brakeSwitchId) && in.read("brakeSwitchObjectId", _brakeSwitchObjectId) &&
          in.read("brakeSwitchQualifierId", _brakeSwitchQualifierId) && in.read("upperId", _upperId))) {
        return false;
    }
    in.readOptional("upperSubId", _upperSubId);
    if (!(in.readWithin("upperX", _upperX, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.readWithin("upperY", _upperY, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.read("lowerId", _lowerId)))
        return false;
    in.readOptional("lowerSubId", _lowerSubId);
    return in.readWithin("lowerX", _lowerX, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.readWithin("lowerY", _lowerY, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.read("useVerificationKey", _useVerificationKey) &&
           in.read("rightRotationKeyId", _rightRotationKeyId) &&
           in.read("leftRotationKeyId", _leftRotationKeyId) && in.read("brakeKeyId", _brakeKeyId);
}

}  // namespace zerv::data
