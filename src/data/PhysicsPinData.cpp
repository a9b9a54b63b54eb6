#include "data/PhysicsPinData.h"

#include "data/MemberRange.h"
#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsPinData> PhysicsPinData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsPinData> record(new PhysicsPinData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsPinData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics pin");
    if (!(in.readWithin("width", _width, 0, EXTENT_LIMIT) &&
          in.readWithin("height", _height, 0, EXTENT_LIMIT) && in.read("upperId", _upperId)))
        return false;
    in.readOptional("upperSubId", _upperSubId);
    if (!(in.readWithin("upperX", _upperX, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.readWithin("upperY", _upperY, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
          in.read("lowerId", _lowerId)))
        return false;
    in.readOptional("lowerSubId", _lowerSubId);
    return in.readWithin("lowerX", _lowerX, -COORDINATE_LIMIT, COORDINATE_LIMIT) &&
           in.readWithin("lowerY", _lowerY, -COORDINATE_LIMIT, COORDINATE_LIMIT);
}

}  // namespace zerv::data
