/*
 * Builds a disk record from JSON, reading the shared physics members before the body's place, size
 * and material.
 */
#include "data/PhysicsDiskData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

// Gives null instead of a partly read disk when init fails.
engine::RefPtr<PhysicsDiskData> PhysicsDiskData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsDiskData> record(new PhysicsDiskData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsDiskData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics body");
    // All nine are required, density and mass alike: a file that gives one but not the other
    // yields no record.
    return in.read(NumberKind::Coordinate, "x", _x) &&
           in.read(NumberKind::Coordinate, "y", _y) &&
           in.read(NumberKind::Extent, "width", _width) &&
           in.read(NumberKind::Extent, "height", _height) &&
           in.read(NumberKind::Physics, "rotation", _rotation) &&
           in.read(NumberKind::Physics, "density", _density) &&
           in.read(NumberKind::Physics, "mass", _mass) &&
           in.read(NumberKind::Physics, "friction", _friction) &&
           in.read(NumberKind::Physics, "repulsion", _repulsion);
}

}  // namespace zerv::data
