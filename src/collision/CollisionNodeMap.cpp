/*
 * Keeps three tables in step, one entry per quadtree cell: node lists, slot areas and bounds.
 * Noting a slot's area widens the bounds of its cell and of every ancestor. Clearing empties the
 * lists and resets the bounds but leaves the slot areas, so a slot filled again must have its area
 * noted again.
 */
#include "collision/CollisionNodeMap.h"

#include <algorithm>

#include "collision/CollisionCellList.h"
#include "collision/CollisionNode.h"

namespace zerv {

engine::RefPtr<CollisionNodeMap> CollisionNodeMap::create() {
    return engine::RefPtr<CollisionNodeMap>(new CollisionNodeMap());
}

void CollisionNodeMap::addCell() {
    _cells.push_back(std::make_unique<CollisionCellList>());
    _areas.emplace_back();
    _bounds.emplace_back();
}

int64_t CollisionNodeMap::bytesPerCell() {
    // The list and its first directory of four block pointers, each with a
    // heap header of 16 bytes, and the cell's entries in the three tables,
    // counted twice for the room the tables grow by.
    constexpr int64_t HEAP_HEADER = 16;
    constexpr auto FIRST_DIRECTORY = static_cast<int64_t>(4 * sizeof(void*));
    constexpr auto ENTRIES = static_cast<int64_t>(sizeof(std::unique_ptr<NodeList>) + sizeof(SlotAreaList) +
                                                  sizeof(Bounds));
    return static_cast<int64_t>(sizeof(CollisionCellList)) + FIRST_DIRECTORY + 2 * HEAP_HEADER + 2 * ENTRIES;
}

void CollisionNodeMap::clearAllCells() {
    for (const std::unique_ptr<NodeList>& cell : _cells) {
        cell->clear();
        CollisionCellList::of(*cell).dropGrid();
    }
    std::fill(_bounds.begin(), _bounds.end(), Bounds{});
}

void CollisionNodeMap::SlotArea::include(const SlotArea& other) {
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
}

CollisionNodeMap::SlotArea CollisionNodeMap::SlotArea::none() {
    // Reversed infinities make the first include take over the other's bounds unchanged.
    constexpr float inf = std::numeric_limits<float>::infinity();
    return SlotArea{inf, inf, -inf, -inf};
}

void CollisionNodeMap::setSlotArea(int cell, int slot, const engine::Rect* area) {
    if (cell < 0 || cell >= getCellCount() || slot < 0) return;
    SlotAreaList& areas = _areas[static_cast<size_t>(cell)];
    // Slots skipped by the growth get the default, unbounded area, so a reach never misses them.
    if (static_cast<size_t>(slot) >= areas.size()) areas.resize(static_cast<size_t>(slot) + 1);
    const SlotArea noted =
        area ? SlotArea{area->getMinX(), area->getMinY(), area->getMaxX(), area->getMaxY()} : SlotArea{};
    areas[static_cast<size_t>(slot)] = noted;
    CollisionCellList::of(*_cells[static_cast<size_t>(cell)]).dropGrid();
    // Bounds just grow here; replacing a slot's area does not shrink them, and one unbounded area
    // keeps them unbounded until the next clear.
    _bounds[static_cast<size_t>(cell)].own.include(noted);
    // The parent of cell c is (c - 1) / 4, so cell 22 updates 22, 5, 1 and 0. The break is needed
    // because (0 - 1) / 4 truncates to 0 and would repeat the root forever.
    for (int up = cell;; up = (up - 1) / 4) {
        _bounds[static_cast<size_t>(up)].subtree.include(noted);
        if (up == 0) break;
    }
}

}  // namespace zerv
