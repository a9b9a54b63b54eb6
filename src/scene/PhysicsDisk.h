#pragma once

#include "data/PhysicsDiskData.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsMaterial.h"
#include "scene/PhysicsBase.h"

namespace zerv {

// A solid disk (an ellipse when its width and height differ) moved by the
// physics world. Markers pinned to it ride on it.
class PhysicsDisk : public PhysicsBase {
public:
    // Points of the outline.
    static constexpr int CIRCLE_POINT_MAX = 36;
    // Group of the bodies of disks and rectangles.
    static constexpr int BODY_GROUP = 2;
    // Mass of a record whose mass is 0 or negative.
    static constexpr float MINIMUM_MASS = 0.01f;

    // Null (logged) when the part is not a disk.
    static engine::RefPtr<PhysicsDisk> create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                              int layerId, int parentScenePartId);

    void clear() override;
    void update(float dt) override;

    // What disks and rectangles share: why the record's values cannot make
    // a body (null when they can), the record's material and its mass.
    static const char* findBadValue(const data::PhysicsDiskData& record);
    static engine::PhysicsMaterial materialOf(const data::PhysicsDiskData& record);
    static float massOf(const data::PhysicsDiskData& record);

    virtual data::PhysicsDiskData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsDiskData* record) { _physicsData = record; }

protected:
    PhysicsDisk() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                      int parentScenePartId);

private:
    // The body, or null (logged) for a size or value the world cannot take.
    engine::RefPtr<engine::PhysicsBody> createBody(const data::PhysicsDiskData& record, float rx, float ry,
                                                   const engine::Vec2* outline) const;

    engine::RefPtr<data::PhysicsDiskData> _physicsData;
};

}  // namespace zerv
