#include "data/PhysicsAxisData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsAxisData> PhysicsAxisData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsAxisData> record(new PhysicsAxisData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsAxisData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics axis");
    if (!(in.read("width", _width) && in.read("height", _height) &&
          in.read("addRightRotation", _addRightRotation) && in.read("reverseDirection", _reverseDirection) &&
          in.read("addBrakeFunction", _addBrakeFunction) && in.read("enableBySwitch", _enableBySwitch) &&
          in.read("rpm", _rpm) && in.read("torque", _torque) && in.read("dampingRatio", _dampingRatio) &&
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
    if (!(in.read("upperX", _upperX) && in.read("upperY", _upperY) && in.read("lowerId", _lowerId)))
        return false;
    in.readOptional("lowerSubId", _lowerSubId);
    return in.read("lowerX", _lowerX) && in.read("lowerY", _lowerY) &&
           in.read("useVerificationKey", _useVerificationKey) &&
           in.read("rightRotationKeyId", _rightRotationKeyId) &&
           in.read("leftRotationKeyId", _leftRotationKeyId) && in.read("brakeKeyId", _brakeKeyId);
}

}  // namespace zerv::data
