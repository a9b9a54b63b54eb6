#pragma once

#include "data/PhysicsPinData.h"
#include "engine/base/RefPtr.h"
#include "scene/PhysicsBase.h"

namespace zerv {

// The visible marker of a pin joint. It has no body: the joint builder
// places it, and the part it is pinned to carries it along.
class PhysicsPin : public PhysicsBase {
public:
    // Null (logged) when the part is not a pin.
    static engine::RefPtr<PhysicsPin> create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                             int layerId, int parentScenePartId);

    void clear() override;

    virtual data::PhysicsPinData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsPinData* record) { _physicsData = record; }

protected:
    PhysicsPin() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                      int parentScenePartId);

private:
    engine::RefPtr<data::PhysicsPinData> _physicsData;
};

}  // namespace zerv
