#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "collision/MtVector.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class CollisionNode;

// The node lists of a detector's quadtree cells, indexed by cell. Lists are
// only entered (never taken out) until the map dies, so readers on other
// threads may hold a list while the detector refiles nodes.
//
// Beside each list, the area each slot's node was filed with, side by side:
// a query with a reach passes over most nodes of the cells it walks, and
// reads their areas from this table instead of from every node. The table
// is written only while no query reads it (the owner files its area-tested
// detections before their queries start).
class CollisionNodeMap : public engine::Ref {
public:
    using NodeList = MtVector<CollisionNode*>;

    // The bounds of a filed area; a slot filed without one has unbounded
    // bounds, so it meets every reach.
    struct SlotArea {
        float minX = -std::numeric_limits<float>::infinity();
        float minY = -std::numeric_limits<float>::infinity();
        float maxX = std::numeric_limits<float>::infinity();
        float maxY = std::numeric_limits<float>::infinity();

        // As engine::Rect::intersectsRect of the reach and the area; the
        // reach's sides may be worked out beforehand.
        bool meets(const SlotArea& reach) const {
            return !(reach.maxX < minX || maxX < reach.minX || reach.maxY < minY || maxY < reach.minY);
        }
        bool meets(const engine::Rect& reach) const {
            return meets(SlotArea{reach.getMinX(), reach.getMinY(), reach.getMaxX(), reach.getMaxY()});
        }
        // Grown to hold the other's bounds too.
        void include(const SlotArea& other);
        // Bounds that hold nothing: they meet no reach.
        static SlotArea none();
    };
    using SlotAreaList = std::vector<SlotArea>;

    static engine::RefPtr<CollisionNodeMap> create();

    // Enters a new empty list as the next cell.
    void addCell();
    // What one empty cell takes: its list (with the list's first directory)
    // and its area and bounds records, allocation overheads included.
    static int64_t bytesPerCell();
    int getCellCount() const { return static_cast<int>(_cells.size()); }
    bool hasCells() const { return !_cells.empty(); }
    // The cell's list; null for an index without one.
    NodeList* getCell(int cell) const {
        return cell >= 0 && cell < getCellCount() ? _cells[static_cast<size_t>(cell)].get() : nullptr;
    }
    // Empties every cell list, in ascending cell order.
    void clearAllCells();

    // Notes the area (null: none) the node in the cell's slot was filed with.
    void setSlotArea(int cell, int slot, const engine::Rect* area);
    // The areas of the cell's slots; slots beyond its end have none noted.
    const SlotAreaList& getSlotAreas(int cell) const { return _areas[static_cast<size_t>(cell)]; }
    // Bounds of every area noted in the cell since it was last emptied, and
    // of those of the cell and all its descendants (the children of cell c
    // are 4c + 1 to 4c + 4): a reach they miss meets no node filed there.
    const SlotArea& getCellBounds(int cell) const { return _bounds[static_cast<size_t>(cell)].own; }
    const SlotArea& getSubtreeBounds(int cell) const { return _bounds[static_cast<size_t>(cell)].subtree; }

private:
    CollisionNodeMap() = default;

    struct Bounds {
        SlotArea own = SlotArea::none();
        SlotArea subtree = SlotArea::none();
    };

    std::vector<std::unique_ptr<NodeList>> _cells;
    std::vector<SlotAreaList> _areas;
    std::vector<Bounds> _bounds;
};

}  // namespace zerv
