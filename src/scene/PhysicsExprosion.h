#pragma once

#include "data/PhysicsExplosionData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsRayCastInfo.h"
#include "scene/PhysicsBase.h"

namespace engine {
class PhysicsWorld;
}

namespace zerv {

// An explosion: once triggered (by a switch, a key, or at its first update
// when it has neither) it casts rays every frame for its duration, over a
// fan of directions or across a band, and pushes the first body each ray
// meets on its own layer with an impulse that grows from nothing at the
// trigger to the full strength at the end. A body on another layer shields
// what lies behind it, and so does a tile edge met from its outer side.
class PhysicsExprosion : public PhysicsBase {
public:
    // Null (logged) when the record has a value the world cannot take.
    static engine::RefPtr<PhysicsExprosion> create(data::PhysicsExplosionData* record,
                                                   data::SceneData* sceneData, int layerId,
                                                   int parentScenePartId);

    void clear() override;
    void update(float dt) override;

    virtual data::PhysicsExplosionData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsExplosionData* record) { _physicsData = record; }
    virtual bool getIsFan() const { return _isFan; }
    virtual void setIsFan(bool fan) { _isFan = fan; }
    virtual bool getIsActive() const { return _isActive; }
    virtual void setIsActive(bool active) { _isActive = active; }
    // The explosion has fired by itself once.
    virtual bool getIsActiveOnce() const { return _isActiveOnce; }
    virtual void setIsActiveOnce(bool once) { _isActiveOnce = once; }
    // Remaining time in 1/300 s.
    virtual float getDuration300() const { return _duration300; }
    virtual void setDuration300(float duration) { _duration300 = duration; }
    // The node the explosion is fixed to, at the anchor in its frame, and
    // that node's rotation when it was fixed.
    virtual const engine::Vec2& getConnectedAnchor() const { return _connectedAnchor; }
    virtual void setConnectedAnchor(const engine::Vec2& anchor) { _connectedAnchor = anchor; }
    virtual engine::Node* getConnectedTarget() const { return _connectedTarget.get(); }
    virtual void setConnectedTarget(engine::Node* target) { _connectedTarget = target; }
    virtual float getConnectedInitAngle() const { return _connectedInitAngle; }
    virtual void setConnectedInitAngle(float angle) { _connectedInitAngle = angle; }
    // Length of the rays in pixels.
    virtual float getForceDistance() const { return _forceDistance; }
    virtual void setForceDistance(float distance) { _forceDistance = distance; }

    // What a ray does with a shape it meets; false stops the ray.
    static bool rayCastCallback(engine::PhysicsWorld& world, const engine::PhysicsRayCastInfo& info,
                                void* data);

protected:
    PhysicsExprosion() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsExplosionData* record, data::SceneData* sceneData, int layerId,
                      int parentScenePartId);

private:
    // Whether a switch or key fires the explosion this frame, or it fires
    // by itself for the first time.
    bool trigger(const data::PhysicsExplosionData& record);
    void castRays(const data::PhysicsExplosionData& record);

    engine::RefPtr<data::PhysicsExplosionData> _physicsData;
    bool _isFan = false;
    bool _isActive = false;
    bool _isActiveOnce = false;
    float _duration300 = 0.0f;
    engine::Vec2 _connectedAnchor;
    engine::RefPtr<engine::Node> _connectedTarget;
    float _connectedInitAngle = 0.0f;
    float _forceDistance = 0.0f;
};

}  // namespace zerv
