#pragma once

#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

// A physics part of a scene or an object (disk, rectangle, rope segment,
// pin, spring, axis, explosion, attraction): a node that a layer builds from
// a physics part record, lists in its physics list and updates every frame.
//
// Not built yet: a part keeps its two drawing priorities; clear and update
// do nothing.
class PhysicsBase : public engine::Node {
public:
    static engine::RefPtr<PhysicsBase> create(data::SceneData* sceneData);

    // Forgets the objects and bodies the part refers to (the part leaves).
    virtual void clear();
    // The layer draws its parts by display priority x 1000 + priority.
    virtual int getPriority() const { return _priority; }
    virtual void setPriority(int priority) { _priority = priority; }
    virtual int getDispPriority() const { return _dispPriority; }
    virtual void setDispPriority(int priority) { _dispPriority = priority; }

protected:
    PhysicsBase() = default;
    virtual bool init(data::SceneData* sceneData);

private:
    int _priority = 0;
    int _dispPriority = 0;
};

}  // namespace zerv
