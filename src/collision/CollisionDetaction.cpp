#include "collision/CollisionDetaction.h"

namespace zerv {

engine::RefPtr<CollisionDetaction> CollisionDetaction::create() {
    return engine::RefPtr<CollisionDetaction>(new CollisionDetaction());
}

void CollisionDetaction::registerAllNodesIfPairs() {}

void CollisionDetaction::clear() {
    const std::lock_guard<std::mutex> lock(_mutex);
}

}  // namespace zerv
