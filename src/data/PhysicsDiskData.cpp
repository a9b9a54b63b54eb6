#include "data/PhysicsDiskData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsDiskData> PhysicsDiskData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsDiskData> record(new PhysicsDiskData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsDiskData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics body");
    return in.read("x", _x) && in.read("y", _y) && in.read("width", _width) && in.read("height", _height) &&
           in.read("rotation", _rotation) && in.read("density", _density) && in.read("mass", _mass) &&
           in.read("friction", _friction) && in.read("repulsion", _repulsion);
}

}  // namespace zerv::data
