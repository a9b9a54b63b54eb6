#include "data/PhysicsPinData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsPinData> PhysicsPinData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsPinData> record(new PhysicsPinData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsPinData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics pin");
    if (!(in.read("width", _width) && in.read("height", _height) && in.read("upperId", _upperId)))
        return false;
    in.readOptional("upperSubId", _upperSubId);
    if (!(in.read("upperX", _upperX) && in.read("upperY", _upperY) && in.read("lowerId", _lowerId)))
        return false;
    in.readOptional("lowerSubId", _lowerSubId);
    return in.read("lowerX", _lowerX) && in.read("lowerY", _lowerY);
}

}  // namespace zerv::data
