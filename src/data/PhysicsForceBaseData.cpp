#include "data/PhysicsForceBaseData.h"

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
          in.read("enableBySwitch", _enableBySwitch) && in.read("strength", _strength) &&
          in.read("direction", _direction) && in.read("rangeType", _rangeType) &&
          in.read("fanAngle", _fanAngle) && in.read("bandWidth", _bandWidth) &&
          in.read("connectId", _connectId))) {
        return false;
    }
    in.readOptional("connectSubId", _connectSubId);
    return in.read("connectX", _connectX) && in.read("connectY", _connectY) &&
           in.read("useVerificationKey", _useVerificationKey);
}

}  // namespace zerv::data
