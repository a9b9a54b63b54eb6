#pragma once

#include "data/PhysicsAxisData.h"
#include "engine/base/RefPtr.h"
#include "scene/PhysicsBase.h"

namespace engine {
class PhysicsBody;
}

namespace zerv {

// The visible marker of an axis joint, and its motor: switches or keys
// start it turning right or left and brake it; while it turns it drives the
// two bodies it joins with a torque every frame.
class PhysicsAxis : public PhysicsBase {
public:
    // Pixels per metre: an axis torque is given per metre.
    static constexpr float PIXELS_PER_METRE = 48.0f;
    // Turning right is a negative (clockwise) torque.
    static constexpr float RIGHT_DIRECTION = -1.0f;
    static constexpr float LEFT_DIRECTION = 1.0f;

    // Null (logged) when the part is not an axis.
    static engine::RefPtr<PhysicsAxis> create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                              int layerId, int parentScenePartId);

    void clear() override;
    void update(float dt) override;

    virtual data::PhysicsAxisData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsAxisData* record) { _physicsData = record; }
    // The bodies the axis drives.
    virtual engine::PhysicsBody* getAxisUpperTarget() const { return _axisUpperTarget.get(); }
    virtual void setAxisUpperTarget(engine::PhysicsBody* body);
    virtual engine::PhysicsBody* getAxisLowerTarget() const { return _axisLowerTarget.get(); }
    virtual void setAxisLowerTarget(engine::PhysicsBody* body);
    virtual bool getIsBraking() const { return _isBraking; }
    virtual void setIsBraking(bool braking) { _isBraking = braking; }
    virtual float getRotationRate() const { return _rotationRate; }
    virtual void setRotationRate(float rate) { _rotationRate = rate; }
    // -1 turns right (clockwise), +1 left.
    virtual float getRotateDirectionValue() const { return _rotateDirectionValue; }
    virtual void setRotateDirectionValue(float value) { _rotateDirectionValue = value; }
    // True until the first command to turn.
    bool isWaiting() const { return _waiting; }

protected:
    PhysicsAxis() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                      int parentScenePartId);

private:
    void updateBySwitches(const data::PhysicsAxisData& record);
    void updateByKeys(const data::PhysicsAxisData& record);
    // Whether every switch the reference names is on (true for none).
    bool allSwitchesOn(int switchId, int objectId, int qualifierId) const;
    void turn(float direction);
    void applyTorqueTo(engine::PhysicsBody* body, const data::PhysicsAxisData& record) const;

    engine::RefPtr<data::PhysicsAxisData> _physicsData;
    engine::RefPtr<engine::PhysicsBody> _axisUpperTarget;
    engine::RefPtr<engine::PhysicsBody> _axisLowerTarget;
    bool _isBraking = false;
    float _rotationRate = 0.0f;
    float _rotateDirectionValue = RIGHT_DIRECTION;
    bool _waiting = true;
};

}  // namespace zerv
