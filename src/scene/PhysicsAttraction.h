#pragma once

#include "data/PhysicsForceData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsRayCastInfo.h"
#include "scene/PhysicsBase.h"

namespace engine {
class PhysicsWorld;
}

namespace zerv {

// An attraction area: while its attracting or repelling force is on
// (switches follow every frame, keys only switch on, and without either the
// record decides from the start) it casts rays every frame over a fan or a
// band and pulls or pushes every body the rays pass on its own layer with a
// force, fading along the ray unless the force is constant. Only walls,
// slopes and anchors stop its rays.
class PhysicsAttraction : public PhysicsBase {
public:
    // The factor on a ray's direction for pulling and for pushing.
    static constexpr int ATTRACT_DIRECTION = -1;
    static constexpr int REPULSIVE_DIRECTION = 1;

    // Null (logged) when the record has a value the world cannot take.
    static engine::RefPtr<PhysicsAttraction> create(data::PhysicsForceData* record, data::SceneData* sceneData,
                                                    int layerId, int parentScenePartId);

    void clear() override;
    void update(float dt) override;

    virtual data::PhysicsForceData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsForceData* record) { _physicsData = record; }
    virtual bool getIsFan() const { return _isFan; }
    virtual void setIsFan(bool fan) { _isFan = fan; }
    virtual const engine::Vec2& getConnectedAnchor() const { return _connectedAnchor; }
    virtual void setConnectedAnchor(const engine::Vec2& anchor) { _connectedAnchor = anchor; }
    virtual engine::Node* getConnectedTarget() const { return _connectedTarget.get(); }
    virtual void setConnectedTarget(engine::Node* target) { _connectedTarget = target; }
    virtual float getConnectedInitAngle() const { return _connectedInitAngle; }
    virtual void setConnectedInitAngle(float angle) { _connectedInitAngle = angle; }
    virtual bool getIsActiveAttract() const { return _isActiveAttract; }
    virtual void setIsActiveAttract(bool active) { _isActiveAttract = active; }
    virtual bool getIsActiveRepulsive() const { return _isActiveRepulsive; }
    virtual void setIsActiveRepulsive(bool active) { _isActiveRepulsive = active; }
    // Length of the rays in pixels.
    virtual float getForceDistance() const { return _forceDistance; }
    virtual void setForceDistance(float distance) { _forceDistance = distance; }

    // What a ray does with a shape it meets; false stops the ray.
    static bool rayCastCallback(engine::PhysicsWorld& world, const engine::PhysicsRayCastInfo& info,
                                void* data);

protected:
    PhysicsAttraction() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsForceData* record, data::SceneData* sceneData, int layerId,
                      int parentScenePartId);

private:
    void updateSwitches(const data::PhysicsForceData& record);
    void updateKeys(const data::PhysicsForceData& record);
    void castRays(const data::PhysicsForceData& record);

    engine::RefPtr<data::PhysicsForceData> _physicsData;
    bool _isFan = false;
    engine::Vec2 _connectedAnchor;
    engine::RefPtr<engine::Node> _connectedTarget;
    float _connectedInitAngle = 0.0f;
    bool _isActiveAttract = false;
    bool _isActiveRepulsive = false;
    float _forceDistance = 0.0f;
};

}  // namespace zerv
