/*
 * Builds an explosion record from JSON, the shared force field members first and then its own
 * reach, duration and triggers.
 */
#include "data/PhysicsExplosionData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

// A failed init yields null, so callers do not see a half-read explosion.
engine::RefPtr<PhysicsExplosionData> PhysicsExplosionData::create(const rapidjson::Value& json) {
    engine::RefPtr<PhysicsExplosionData> record(new PhysicsExplosionData());
    return record->init(json) ? record : nullptr;
}

bool PhysicsExplosionData::init(const rapidjson::Value& json) {
    if (!PhysicsForceBaseData::init(json)) return false;
    const RequiredMemberReader in(json, "physics explosion");
    // The distance is required even when "effectiveInfinite" is true, and the switch and key ids
    // even when neither is in use.
    return in.read(NumberKind::Duration300, "duration300", _duration300) &&
           in.read(NumberKind::Extent, "effectiveDistance", _effectiveDistance) &&
           in.read("effectiveInfinite", _effectiveInfinite) && in.read(NumberKind::Id, "switchId", _switchId) &&
           in.read(NumberKind::Id, "switchObjectId", _switchObjectId) && in.read(NumberKind::Id, "switchQualifierId", _switchQualifierId) &&
           in.read(NumberKind::Id, "keyId", _keyId);
}

}  // namespace zerv::data
