#include "data/ObjectPhysicsSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectPhysicsSettingData> ObjectPhysicsSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectPhysicsSettingData> record(new ObjectPhysicsSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectPhysicsSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _physicsAffected = in.getBool("physicsAffected");
    _affectPhysics = in.getBool("affectPhysics");
    _followConnectedPhysics = in.getBool("followConnectedPhysics");
    _templateId = in.getInt("templateId");
    _density = in.getDouble("density");
    _mass = in.getDouble("mass");
    _friction = in.getDouble("friction");
    _repulsion = in.getDouble("repulsion");
    _nonCollisionGroup = in.getIntArray("nonCollisionGroup");
    return true;
}

}  // namespace zerv::data
