#include "data/PhysicsForceData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsForceData> PhysicsForceData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsForceData> record(new PhysicsForceData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsForceData::init(const rapidjson::Value& json) {
    if (!PhysicsForceBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics force");
    return in.read("attractiveForce", _attractiveForce) && in.read("constantForce", _constantForce) &&
           in.readWithin("distance", _distance, 0, COORDINATE_LIMIT) && in.read("infinite", _infinite) &&
           in.read("attractiveForceSwitchId", _attractiveForceSwitchId) &&
           in.read("attractiveForceSwitchObjectId", _attractiveForceSwitchObjectId) &&
           in.read("attractiveForceSwitchQualifierId", _attractiveForceSwitchQualifierId) &&
           in.read("repulsiveForceSwitchId", _repulsiveForceSwitchId) &&
           in.read("repulsiveForceSwitchObjectId", _repulsiveForceSwitchObjectId) &&
           in.read("repulsiveForceSwitchQualifierId", _repulsiveForceSwitchQualifierId) &&
           in.read("attractiveForceKeyId", _attractiveForceKeyId) &&
           in.read("repulsiveForceKeyId", _repulsiveForceKeyId);
}

}  // namespace zerv::data
