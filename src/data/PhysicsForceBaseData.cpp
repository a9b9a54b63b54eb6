/*
 * Reads what the force fields have in common: strength, direction, range and the connection to a
 * body. The derived records run this init first and then read their own members from the same JSON
 * object.
 */
#include "data/PhysicsForceBaseData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsForceBaseData> PhysicsForceBaseData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsForceBaseData> record(new PhysicsForceBaseData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsForceBaseData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "physics force field");
    // Both "fanAngle" and "bandWidth" are required whatever the range type, so the shape can be
    // changed later without reading the file again.
    if (!(in.read("rotateAccordingToConnectedObject", _rotateAccordingToConnectedObject) &&
          in.read("limitDirectionRange", _limitDirectionRange) &&
          in.read("enableBySwitch", _enableBySwitch) &&
          in.read(NumberKind::Physics, "strength", _strength) &&
          in.read(NumberKind::Physics, "direction", _direction) &&
          in.read(NumberKind::Selector, "rangeType", _rangeType) &&
          in.read(NumberKind::Physics, "fanAngle", _fanAngle) &&
          in.read(NumberKind::Extent, "bandWidth", _bandWidth) && in.read(NumberKind::Id, "connectId", _connectId))) {
        return false;
    }
    // Optional, so its result is not tested; when absent, _connectSubId stays -1.
    in.readOptional(NumberKind::Id, "connectSubId", _connectSubId);
    return in.read(NumberKind::Coordinate, "connectX", _connectX) &&
           in.read(NumberKind::Coordinate, "connectY", _connectY) &&
           in.read("useVerificationKey", _useVerificationKey);
}

}  // namespace zerv::data
