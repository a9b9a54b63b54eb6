#include "data/PhysicsDiskData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsDiskData> PhysicsDiskData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsDiskData> record(new PhysicsDiskData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsDiskData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics body");
    return in.readWithin("x", _x, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.readWithin("y", _y, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.readWithin("width", _width, 0, EXTENT_LIMIT) &&
           in.readWithin("height", _height, 0, EXTENT_LIMIT) &&
           in.readWithin("rotation", _rotation, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
           in.readWithin("density", _density, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
           in.readWithin("mass", _mass, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
           in.readWithin("friction", _friction, -PHYSICS_LIMIT, PHYSICS_LIMIT) &&
           in.readWithin("repulsion", _repulsion, -PHYSICS_LIMIT, PHYSICS_LIMIT);
}

}  // namespace zerv::data
