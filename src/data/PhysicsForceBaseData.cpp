#include "data/PhysicsForceBaseData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsForceBaseData> PhysicsForceBaseData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsForceBaseData> record(new PhysicsForceBaseData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsForceBaseData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "physics force field");
    if (!(in.read("rotateAccordingToConnectedObject", _rotateAccordingToConnectedObject) &&
          in.read("limitDirectionRange", _limitDirectionRange) &&
          in.read("enableBySwitch", _enableBySwitch) &&
          in.readWithin("strength", _strength, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.readWithin("direction", _direction, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.read("rangeType", _rangeType) &&
          in.readWithin("fanAngle", _fanAngle, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
          in.readWithin("bandWidth", _bandWidth, 0, COORDINATE_LIMIT) && in.read("connectId", _connectId))) {
        return false;
    }
    in.readOptional("connectSubId", _connectSubId);
    return in.readWithin("connectX", _connectX, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.readWithin("connectY", _connectY, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.read("useVerificationKey", _useVerificationKey);
}

}  // namespace zerv::data
