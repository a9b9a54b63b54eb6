#pragma once

#include "data/PhysicsRectangleData.h"
#include "engine/base/RefPtr.h"
#include "scene/PhysicsBase.h"

namespace zerv {

// A solid rectangle moved by the physics world. Markers pinned to it ride
// on it.
class PhysicsRectangle : public PhysicsBase {
public:
    // Null (logged) when the part is not a rectangle.
    static engine::RefPtr<PhysicsRectangle> create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                                   int layerId, int parentScenePartId);

    void clear() override;
    void update(float dt) override;

    virtual data::PhysicsRectangleData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsRectangleData* record) { _physicsData = record; }

protected:
    PhysicsRectangle() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                      int parentScenePartId);

private:
    engine::RefPtr<data::PhysicsRectangleData> _physicsData;
};

}  // namespace zerv
