#pragma once

#include "data/PhysicsSpringData.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsJointSpring.h"
#include "scene/PhysicsBase.h"

namespace zerv {

// The visible spring between the two anchors of a spring joint: it stands
// half-way between them, turned along them and stretched to their distance.
// When the joint goes (a body left the world), the spring goes with it.
class PhysicsSpring : public PhysicsBase {
public:
    // Null (logged) when the part is not a spring.
    static engine::RefPtr<PhysicsSpring> create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                                int layerId, engine::PhysicsJointSpring* joint,
                                                int parentScenePartId);

    void clear() override;
    void update(float dt) override;

    // The drawing's height (the spring's length when it was built); draws it.
    void setUp(float length);

    virtual data::PhysicsSpringData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsSpringData* record) { _physicsData = record; }

protected:
    PhysicsSpring() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                      engine::PhysicsJointSpring* joint, int parentScenePartId);

private:
    engine::RefPtr<data::PhysicsSpringData> _physicsData;
    // Held so that a joint the world has destroyed can still be asked.
    engine::RefPtr<engine::PhysicsJointSpring> _joint;
};

}  // namespace zerv
