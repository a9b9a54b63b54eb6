/*
 * Reads a spring from JSON: the angle flags, the physical values and sizes, then the two
 * connections in turn. The required reads are chained with &&, so the first one that fails ends
 * the work, and create turns that into null.
 */
#include "data/PhysicsSpringData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsSpringData> PhysicsSpringData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsSpringData> record(new PhysicsSpringData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsSpringData::init(const rapidjson::Value& json) {
    // The shared members come first; if they fail, nothing of the spring itself is read.
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics spring");
    if (!(in.read("fixConnectAngle1", _fixConnectAngle1) && in.read("fixConnectAngle2", _fixConnectAngle2) &&
          in.read(NumberKind::Physics, "springConstant", _springConstant) &&
          in.read(NumberKind::Physics, "dampingCoefficient", _dampingCoefficient) &&
          in.read(NumberKind::Extent, "naturalLength", _naturalLength) &&
          in.read(NumberKind::Extent, "width", _width) && in.read(NumberKind::Id, "connectId1", _connectId1))) {
        return false;
    }
    in.readOptional(NumberKind::Id, "connectSubId1", _connectSubId1);
    if (!(in.read(NumberKind::Coordinate, "connectX1", _connectX1) &&
          in.read(NumberKind::Coordinate, "connectY1", _connectY1) &&
          in.read(NumberKind::Id, "connectId2", _connectId2))) {
        return false;
    }
    // Stands apart from the chains because a missing sub id must not reject the spring.
    in.readOptional(NumberKind::Id, "connectSubId2", _connectSubId2);
    return in.read(NumberKind::Coordinate, "connectX2", _connectX2) &&
           in.read(NumberKind::Coordinate, "connectY2", _connectY2);
}

}  // namespace zerv::data
