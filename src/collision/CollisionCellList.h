#pragma once

#include <vector>

#include "collision/CollisionNodeMap.h"
#include "collision/MtVector.h"

namespace zerv {

class CollisionNode;

// The node list of one quadtree cell, with a grid of buckets laid over the
// areas its slots were filed with. CollisionNodeMap makes every cell one of
// these. A crowded cell (the root gathers every box that crosses a middle
// line of the layer) is then read by a query with a reach through the
// buckets its reach overlaps instead of in full: each area is entered in
// every bucket it overlaps, so the slots found are exactly those whose area
// meets the reach.
//
// The grid is built after a filing of every node and goes when the cell is
// emptied or an area is noted in it again; like the area table, it is
// written only while no query reads it.
class CollisionCellList : public MtVector<CollisionNode*> {
public:
    using SlotArea = CollisionNodeMap::SlotArea;

    // The cell list of a map: every list a CollisionNodeMap holds is one.
    static CollisionCellList& of(MtVector<CollisionNode*>& list) { return static_cast<CollisionCellList&>(list); }
    static const CollisionCellList& of(const MtVector<CollisionNode*>& list) {
        return static_cast<const CollisionCellList&>(list);
    }

    // Lays the grid over the noted areas of the slots in use.
    void indexAreas(const std::vector<SlotArea>& areas);
    // Written only when there is a grid: detections whose grids no query
    // reads drop theirs without a store.
    void dropGrid() {
        if (_gridSlots != 0) _gridSlots = 0;
    }
    // The slots the grid covers (those below it): 0 without a grid.
    int getGridSlots() const { return _gridSlots; }
    // With a grid, met gets the covered slots whose area in areas (the
    // table the grid was built from) meets the reach, in ascending order,
    // and the answer is true; without one, or for a reach with a side that
    // is not a number, false.
    bool slotsMeeting(const std::vector<SlotArea>& areas, const SlotArea& reach, std::vector<int>& met) const;

private:
    // The buckets along one side: buckets of 1 / scale from origin, the
    // first and last open towards their ends.
    struct Axis {
        float origin = 0;
        float scale = 0;
        int buckets = 1;
        int bucketOf(float value) const;
    };

    int _gridSlots = 0;
    Axis _columns;
    Axis _rows;
    // Entries bucket by bucket, row by row: bucket b's run from
    // _starts[b] to _starts[b + 1], each entry with its slot and area.
    std::vector<int> _starts;
    std::vector<int> _entrySlots;
    std::vector<SlotArea> _entryAreas;
    // Slots tested apart: areas that are not finite or would fill too many
    // buckets.
    std::vector<int> _loose;
    // indexAreas' fill positions, kept between calls.
    std::vector<int> _next;
};

}  // namespace zerv
