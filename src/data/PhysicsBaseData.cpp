/*
 * Reads the members shared by the physics bodies and joints. Derived records call this init before
 * reading their own members, and give up when it returns false.
 */
#include "data/PhysicsBaseData.h"

#include "data/RequiredMemberReader.h"
#include "data/NumberKind.h"

namespace zerv::data {

engine::RefPtr<PhysicsBaseData> PhysicsBaseData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsBaseData> record(new PhysicsBaseData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsBaseData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "physics part");
    // Stops at the first failing read, leaving the later members at their defaults.
    if (!(in.read("coloring", _coloring) && in.read(NumberKind::ColorChannel, "a", _colorA) &&
          in.read(NumberKind::ColorChannel, "r", _colorR) &&
          in.read(NumberKind::ColorChannel, "g", _colorG) &&
          in.read(NumberKind::ColorChannel, "b", _colorB) && in.read(NumberKind::Id, "imageId", _imageId) &&
          in.read(NumberKind::Selector, "placementType", _placementType) &&
          in.read(NumberKind::Coordinate, "placementX", _placementX) &&
          in.read(NumberKind::Coordinate, "placementY", _placementY) &&
          in.read(NumberKind::ScaleFactor, "scaling", _scaling))) {
        return false;
    }
    // Stands outside the && chains because it returns the list itself; nothing tests it, so this
    // line alone cannot make init return false.
    _nonCollisionGroup = in.reader().getIntArray(NumberKind::Selector, "nonCollisionGroup");
    return in.read("invisible", _invisible);
}

}  // namespace zerv::data
