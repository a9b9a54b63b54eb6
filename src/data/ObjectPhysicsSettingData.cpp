/*
 * Copies an object's physics body settings from JSON into a new record. create() allocates it and
 * init() fills it, rejecting nothing.
 */
#include "data/ObjectPhysicsSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectPhysicsSettingData> ObjectPhysicsSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectPhysicsSettingData> record(new ObjectPhysicsSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectPhysicsSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object physics setting");
    _physicsAffected = in.getBool("physicsAffected");
    _affectPhysics = in.getBool("affectPhysics");
    _followConnectedPhysics = in.getBool("followConnectedPhysics");
    _templateId = in.getInt(NumberKind::Id, "templateId");
    // Density and mass are read independently; neither is worked out from the other here.
    _density = in.getDouble(NumberKind::Physics, "density");
    _mass = in.getDouble(NumberKind::Physics, "mass");
    _friction = in.getDouble(NumberKind::Physics, "friction");
    _repulsion = in.getDouble(NumberKind::Physics, "repulsion");
    // Replaces the whole list, so the groups are exactly those the reader returns.
    _nonCollisionGroup = in.getIntArray(NumberKind::Selector, "nonCollisionGroup");
    return true;
}

}  // namespace zerv::data
