#include "data/PhysicsBaseData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsBaseData> PhysicsBaseData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsBaseData> record(new PhysicsBaseData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsBaseData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "physics part");
    if (!(in.read("coloring", _coloring) && in.readWithin("a", _colorA, 0, COLOR_CHANNEL_MAX) &&
          in.readWithin("r", _colorR, 0, COLOR_CHANNEL_MAX) &&
          in.readWithin("g", _colorG, 0, COLOR_CHANNEL_MAX) &&
          in.readWithin("b", _colorB, 0, COLOR_CHANNEL_MAX) && in.read("imageId", _imageId) &&
          in.read("placementType", _placementType) &&
          in.readWithin("placementX", _placementX, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.readWithin("placementY", _placementY, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.readWithin("scaling", _scaling, -PERCENT_LIMIT, PERCENT_LIMIT))) {
        return false;
    }
    _nonCollisionGroup = in.reader().getIntArray("nonCollisionGroup");
    return in.read("invisible", _invisible);
}

}  // namespace zerv::data
