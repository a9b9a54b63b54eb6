#pragma once

#include <mutex>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// A broad phase over quadtree cells for one kind of collision node of a
// scene layer, guarded by a mutex of its own: callers lock it around the
// registration calls, which take no lock themselves.
//
// Not built yet: it holds no nodes and no cells. registerAllNodesIfPairs and
// clear do nothing; the mutex is real, so the locking of the callers is.
class CollisionDetaction : public engine::Ref {
public:
    static engine::RefPtr<CollisionDetaction> create();

    std::mutex& getMutex() { return _mutex; }

    // Clears the cell lists and puts every registered node into its cell,
    // when at least two nodes are registered. The caller holds the mutex.
    virtual void registerAllNodesIfPairs();
    // Detaches the detector from its node and frees its node lists and pair
    // callbacks; takes the mutex itself.
    virtual void clear();

protected:
    CollisionDetaction() = default;

private:
    std::mutex _mutex;
};

}  // namespace zerv
