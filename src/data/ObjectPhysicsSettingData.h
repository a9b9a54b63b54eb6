#pragma once

#include <rapidjson/fwd.h>

#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// An object's physics body settings.
class ObjectPhysicsSettingData : public engine::Ref {
public:
    static engine::RefPtr<ObjectPhysicsSettingData> create(const rapidjson::Value& json);

    // Physics acts on the object.
    bool getPhysicsAffected() const { return _physicsAffected; }
    void setPhysicsAffected(bool physicsAffected) { _physicsAffected = physicsAffected; }
    // The object acts on physics bodies.
    bool getAffectPhysics() const { return _affectPhysics; }
    void setAffectPhysics(bool affectPhysics) { _affectPhysics = affectPhysics; }
    // The object follows the physics parts connected to it.
    bool getFollowConnectedPhysics() const { return _followConnectedPhysics; }
    void setFollowConnectedPhysics(bool followConnectedPhysics) {
        _followConnectedPhysics = followConnectedPhysics;
    }
    // Physics template.
    int getTemplateId() const { return _templateId; }
    void setTemplateId(int templateId) { _templateId = templateId; }
    // Density.
    double getDensity() const { return _density; }
    void setDensity(double density) { _density = density; }
    // Mass.
    double getMass() const { return _mass; }
    void setMass(double mass) { _mass = mass; }
    // Friction.
    double getFriction() const { return _friction; }
    void setFriction(double friction) { _friction = friction; }
    // Repulsion.
    double getRepulsion() const { return _repulsion; }
    void setRepulsion(double repulsion) { _repulsion = repulsion; }
    // Groups the body does not collide with, in order.
    const std::vector<int>& getNonCollisionGroup() const { return _nonCollisionGroup; }
    void setNonCollisionGroup(std::vector<int> nonCollisionGroup) {
        _nonCollisionGroup = std::move(nonCollisionGroup);
    }

private:
    ObjectPhysicsSettingData() = default;
    bool init(const rapidjson::Value& json);

    bool _physicsAffected = false;
    bool _affectPhysics = false;
    bool _followConnectedPhysics = false;
    int _templateId = 0;
    double _density = 0.0;
    double _mass = 0.0;
    double _friction = 0.0;
    double _repulsion = 0.0;
    std::vector<int> _nonCollisionGroup;
};

}  // namespace zerv::data
