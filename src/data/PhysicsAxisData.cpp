/*
 * Builds an axis record from JSON: the shared drawing members first, then the axis's own. Required
 * reads are chained with &&, so the first failure ends the work, while the two connection sub-ids
 * are read apart from the chains because they may be absent.
 */
#include "data/PhysicsAxisData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

// Returns null when init fails; the partly filled record is dropped here and does not reach the
// caller.
engine::RefPtr<PhysicsAxisData> PhysicsAxisData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsAxisData> record(new PhysicsAxisData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsAxisData::init(const rapidjson::Value& json) {
    // The base reads its members from the same JSON object; if one is missing there, no axis
    // member is read.
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics axis");
    // Members are assigned as the chain runs: with "rpm" missing, _width and _height are already
    // set while _torque keeps its default.
    if (!(in.read(NumberKind::Extent, "width", _width) &&
          in.read(NumberKind::Extent, "height", _height) &&
          in.read("addRightRotation", _addRightRotation) && in.read("reverseDirection", _reverseDirection) &&
          in.read("addBrakeFunction", _addBrakeFunction) && in.read("enableBySwitch", _enableBySwitch) &&
          in.read(NumberKind::Physics, "rpm", _rpm) &&
          in.read(NumberKind::Physics, "torque", _torque) &&
          in.read(NumberKind::Physics, "dampingRatio", _dampingRatio) &&
          in.read(NumberKind::Id, "rightRotationSwitchId", _rightRotationSwitchId) &&
          in.read(NumberKind::Id, "rightRotationSwitchObjectId", _rightRotationSwitchObjectId) &&
          in.read(NumberKind::Id, "rightRotationSwitchQualifierId", _rightRotationSwitchQualifierId) &&
          in.read(NumberKind::Id, "leftRotationSwitchId", _leftRotationSwitchId) &&
          in.read(NumberKind::Id, "leftRotationSwitchObjectId", _leftRotationSwitchObjectId) &&
          in.read(NumberKind::Id, "leftRotationSwitchQualifierId", _leftRotationSwitchQualifierId) &&
          in.read(NumberKind::Id, "brakeSwitchId", _brakeSwitchId) && in.read(NumberKind::Id, "brakeSwitchObjectId", _brakeSwitchObjectId) &&
          in.read(NumberKind::Id, "brakeSwitchQualifierId", _brakeSwitchQualifierId) && in.read(NumberKind::Id, "upperId", _upperId))) {
        return false;
    }
    // The result is ignored on purpose: without the member, the connection has no connection point
    // and _upperSubId stays NO_CONNECT_SUB_ID.
    in.readOptional(NumberKind::Id, "upperSubId", _upperSubId);
    if (!(in.read(NumberKind::Coordinate, "upperX", _upperX) &&
          in.read(NumberKind::Coordinate, "upperY", _upperY) &&
          in.read(NumberKind::Id, "lowerId", _lowerId)))
        return false;
    in.readOptional(NumberKind::Id, "lowerSubId", _lowerSubId);
    return in.read(NumberKind::Coordinate, "lowerX", _lowerX) &&
           in.read(NumberKind::Coordinate, "lowerY", _lowerY) &&
           in.read("useVerificationKey", _useVerificationKey) &&
           in.read(NumberKind::Id, "rightRotationKeyId", _rightRotationKeyId) &&
           in.read(NumberKind::Id, "leftRotationKeyId", _leftRotationKeyId) && in.read(NumberKind::Id, "brakeKeyId", _brakeKeyId);
}

}  // namespace zerv::data
