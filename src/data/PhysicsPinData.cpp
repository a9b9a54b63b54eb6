/*
 * Fills a pin record from JSON, first the members shared through the base class and then its own,
 * and gives null as soon as a required one fails.
 */
#include "data/PhysicsPinData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<PhysicsPinData> PhysicsPinData::create(const rapidjson::Value& json) {
    // The handle frees the half-read record when init fails.
    engine::RefPtr<PhysicsPinData> record(new PhysicsPinData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsPinData::init(const rapidjson::Value& json) {
    if (!PhysicsBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics pin");
    if (!(in.read(NumberKind::Extent, "width", _width) &&
          in.read(NumberKind::Extent, "height", _height) && in.read(NumberKind::Id, "upperId", _upperId)))
        return false;
    // Not part of the success test: a connection may lack a sub id and keep NO_CONNECT_SUB_ID.
    in.readOptional(NumberKind::Id, "upperSubId", _upperSubId);
    if (!(in.read(NumberKind::Coordinate, "upperX", _upperX) &&
          in.read(NumberKind::Coordinate, "upperY", _upperY) &&
          in.read(NumberKind::Id, "lowerId", _lowerId)))
        return false;
    in.readOptional(NumberKind::Id, "lowerSubId", _lowerSubId);
    return in.read(NumberKind::Coordinate, "lowerX", _lowerX) &&
           in.read(NumberKind::Coordinate, "lowerY", _lowerY);
}

}  // namespace zerv::data
