#include "data/PhysicsBaseData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsBaseData> PhysicsBaseData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsBaseData> record(new PhysicsBaseData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsBaseData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "physics part");
    if (!(in.read("coloring", _coloring) && in.read("a", _colorA) && in.read("r", _colorR) &&
          in.read("g", _colorG) && in.read("b", _colorB) && in.read("imageId", _imageId) &&
          in.read("placementType", _placementType) && in.read("placementX", _placementX) &&
          in.read("placementY", _placementY) && in.read("scaling", _scaling))) {
        return false;
    }
    _nonCollisionGroup = in.reader().getIntArray("nonCollisionGroup");
    return in.read("invisible", _invisible);
}

}  // namespace zerv::data
