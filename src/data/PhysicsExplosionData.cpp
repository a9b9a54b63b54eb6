#include "data/PhysicsExplosionData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsExplosionData> PhysicsExplosionData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsExplosionData> record(new PhysicsExplosionData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsExplosionData::init(const rapidjson::Value& json) {
    if (!PhysicsForceBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics explosion");
    return in.readWithin("duration300", _duration300, 0, DURATION300_LIMIT) &&
           in.readWithin("effectiveDistance", _effectiveDistance, 0, COORDINATE_LIMIT) &&
           in.read("effectiveInfinite", _effectiveInfinite) && in.read("switchId", _switchId) &&
           in.read("switchObjectId", _switchObjectId) && in.read("switchQualifierId", _switchQualifierId) &&
           in.read("keyId", _keyId);
}

}  // namespace zerv::data
