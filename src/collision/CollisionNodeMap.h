#pragma once

#include <memory>
#include <vector>

#include "collision/MtVector.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class CollisionNode;

// The node lists of a detector's quadtree cells, indexed by cell. Lists are
// only entered (never taken out) until the map dies, so readers on other
// threads may hold a list while the detector refiles nodes.
class CollisionNodeMap : public engine::Ref {
public:
    using NodeList = MtVector<CollisionNode*>;

    static engine::RefPtr<CollisionNodeMap> create();

    // Enters a new empty list as the next cell.
    void addCell();
    int getCellCount() const { return static_cast<int>(_cells.size()); }
    bool hasCells() const { return !_cells.empty(); }
    // The cell's list; null for an index without one.
    NodeList* getCell(int cell) const {
        return cell >= 0 && cell < getCellCount() ? _cells[static_cast<size_t>(cell)].get() : nullptr;
    }
    // Empties every cell list, in ascending cell order.
    void clearAllCells();

private:
    CollisionNodeMap() = default;

    std::vector<std::unique_ptr<NodeList>> _cells;
};

}  // namespace zerv
