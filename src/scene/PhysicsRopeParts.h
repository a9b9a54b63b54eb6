#pragma once

#include "data/PhysicsRopeData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "scene/PhysicsBase.h"

namespace engine {
class PhysicsBody;
}

namespace zerv {

namespace data {
class PhysicsPartData;
}

// One segment of a rope part: a thin box the rope builder lengthens once
// (addContentSizeH), joined to its neighbours by pin and limit joints. Each
// frame it is pulled half-way back to where it was, which keeps a rope from
// whipping, and the ends of its limit joints are brought together. A
// segment never collides with the body its rope is fastened to (its ignore
// body).
class PhysicsRopeParts : public PhysicsBase {
public:
    // Pixels added to each segment's length so that neighbours overlap.
    static constexpr int ContentHeightAddition = 8;
    static constexpr int BODY_GROUP = 3;
    static constexpr float SEGMENT_MASS = 0.05f;
    static constexpr float SEGMENT_MOMENT = 1.0f;
    static constexpr float SEGMENT_DAMPING = 10.0f;
    static constexpr float SEGMENT_ANGULAR_VELOCITY_LIMIT = 1.0f;

    // The segment idx of the rope part on layer layerId; null (logged) when
    // the part is not a rope.
    static engine::RefPtr<PhysicsRopeParts> create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                                   int layerId, int idx, int parentScenePartId);

    void clear() override;
    void update(float dt) override;

    // Lengthens the segment by length (plus the overlap) and makes its
    // drawing and its body.
    void addContentSizeH(float length);
    // Mass and moment by the segment's place in the rope.
    void reArangeMass();

    int getIdx() const { return _idx; }
    void setIdx(int idx) { _idx = idx; }
    virtual data::PhysicsRopeData* getPhysicsData() const { return _physicsData.get(); }
    virtual void setPhysicsData(data::PhysicsRopeData* record) { _physicsData = record; }
    engine::PhysicsBody* getIgnoreBody() const { return _ignoreBody.get(); }
    void setIgnoreBody(engine::PhysicsBody* body);
    // Where the segment was at the end of its last update.
    engine::Vec2 getOldPos() const { return _oldPos; }
    void setOldPos(const engine::Vec2& position) { _oldPos = position; }

protected:
    PhysicsRopeParts() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId, int idx,
                      int parentScenePartId);

private:
    // Brings together the two ends of the limit joints on the segment's
    // body; false when a joint's ends already coincide (the update stops).
    bool pullLimitJointEnds();

    int _idx = 0;
    engine::RefPtr<data::PhysicsRopeData> _physicsData;
    engine::RefPtr<engine::PhysicsBody> _ignoreBody;
    engine::Vec2 _oldPos;
};

}  // namespace zerv
