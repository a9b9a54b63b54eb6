#include "collision/CollisionNodeMap.h"

#include "collision/CollisionNode.h"

namespace zerv {

engine::RefPtr<CollisionNodeMap> CollisionNodeMap::create() {
    return engine::RefPtr<CollisionNodeMap>(new CollisionNodeMap());
}

void CollisionNodeMap::addCell() { _cells.push_back(std::make_unique<NodeList>()); }

void CollisionNodeMap::clearAllCells() {
    for (const std::unique_ptr<NodeList>& cell : _cells) cell->clear();
}

}  // namespace zerv
