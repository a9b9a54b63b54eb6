/*
 * Builds the record of a field that attracts or repels, with a separate switch and key for each of
 * the two. The shared field members are read first, then those below, and one missing member means
 * no record.
 */
#include "data/PhysicsForceData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

// Makes its own type here, since the base's create would return a record without these members.
// Null when init fails.
engine::RefPtr<PhysicsForceData> PhysicsForceData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsForceData> record(new PhysicsForceData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsForceData::init(const rapidjson::Value& json) {
    if (!PhysicsForceBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics force");
    // "distance" is needed even if "infinite" is true. A failure partway leaves later members
    // unread, but create then drops the record.
    return in.read("attractiveForce", _attractiveForce) && in.read("constantForce", _constantForce) &&
           in.read(NumberKind::Extent, "distance", _distance) && in.read("infinite", _infinite) &&
           in.read(NumberKind::Id, "attractiveForceSwitchId", _attractiveForceSwitchId) &&
           in.read(NumberKind::Id, "attractiveForceSwitchObjectId", _attractiveForceSwitchObjectId) &&
           in.read(NumberKind::Id, "attractiveForceSwitchQualifierId", _attractiveForceSwitchQualifierId) &&
           in.read(NumberKind::Id, "repulsiveForceSwitchId", _repulsiveForceSwitchId) &&
           in.read(NumberKind::Id, "repulsiveForceSwitchObjectId", _repulsiveForceSwitchObjectId) &&
           in.read(NumberKind::Id, "repulsiveForceSwitchQualifierId", _repulsiveForceSwitchQualifierId) &&
           in.read(NumberKind::Id, "attractiveForceKeyId", _attractiveForceKeyId) &&
           in.read(NumberKind::Id, "repulsiveForceKeyId", _repulsiveForceKeyId);
}

}  // namespace zerv::data
