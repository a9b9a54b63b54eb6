#pragma once

#include "engine/base/RefPtr.h"
#include "scene/PhysicsBase.h"

namespace engine {
class PhysicsBody;
}

namespace zerv {

namespace data {
class PhysicsPartData;
}

// One segment of a rope part. A segment never collides with the body its
// rope is fastened to (its ignore body).
//
// Not built yet: a segment keeps the common ids of its rope and its ignore
// body; it has no body and draws nothing.
class PhysicsRopeParts : public PhysicsBase {
public:
    // The segment idx of the rope part on layer layerId; null (logged) when
    // the part is not a rope.
    static engine::RefPtr<PhysicsRopeParts> create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                                   int layerId, int idx, int parentScenePartId);
    ~PhysicsRopeParts() override;

    void clear() override;
    int getIdx() const { return _idx; }
    void setIdx(int idx) { _idx = idx; }
    engine::PhysicsBody* getIgnoreBody() const { return _ignoreBody.get(); }
    void setIgnoreBody(engine::PhysicsBody* body);

protected:
    PhysicsRopeParts() = default;
    using PhysicsBase::init;
    virtual bool init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId, int idx,
                      int parentScenePartId);

private:
    int _idx = 0;
    engine::RefPtr<engine::PhysicsBody> _ignoreBody;
};

}  // namespace zerv
