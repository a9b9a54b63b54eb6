#include "collision/CollisionCellList.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zerv {

namespace {

// Buckets a grid has at most along one side, and an area may fill before
// it is tested with every reach instead.
constexpr int MAX_GRID_SIDE = 64;
constexpr int MAX_AREA_BUCKETS = 4;

bool isFinite(const CollisionCellList::SlotArea& area) {
    return std::isfinite(area.minX) && std::isfinite(area.minY) && std::isfinite(area.maxX) &&
           std::isfinite(area.maxY) && area.minX <= area.maxX && area.minY <= area.maxY;
}

}  // namespace

// Monotonic in the value, so an area and a reach that share a point share
// that point's bucket; a value that is not a number falls in the first.
int CollisionCellList::Axis::bucketOf(float value) const {
    const float at = (value - origin) * scale;
    if (!(at > 0.0f)) return 0;
    const auto last = static_cast<float>(buckets - 1);
    return at >= last ? buckets - 1 : static_cast<int>(at);
}

void CollisionCellList::indexAreas(const std::vector<SlotArea>& areas) {
    const int slots = std::min(static_cast<int>(areas.size()), getCount());
    _gridSlots = 0;
    _loose.clear();
    // The extent of the finite areas and their mean size set the buckets:
    // about two mean sizes wide, so that most areas and reaches lie in one
    // to four of them.
    SlotArea extent = SlotArea::none();
    double width = 0;
    double height = 0;
    int finite = 0;
    for (int slot = 0; slot < slots; ++slot) {
        const SlotArea& area = areas[static_cast<size_t>(slot)];
        if (!isFinite(area)) continue;
        extent.include(area);
        width += area.maxX - area.minX;
        height += area.maxY - area.minY;
        ++finite;
    }
    const auto axisOf = [finite](float low, float high, double total) {
        Axis axis;
        const float span = high - low;
        const double bucket = 2.0 * total / std::max(finite, 1);
        if (finite == 0 || !(span > 0.0f) || !(bucket > 0.0)) return axis;
        axis.buckets = static_cast<int>(std::clamp(static_cast<double>(span) / bucket, 1.0, double{MAX_GRID_SIDE}));
        axis.origin = low;
        axis.scale = axis.buckets > 1 ? static_cast<float>(axis.buckets) / span : 0.0f;
        if (!std::isfinite(axis.scale)) axis = Axis{};
        return axis;
    };
    _columns = axisOf(extent.minX, extent.maxX, width);
    _rows = axisOf(extent.minY, extent.maxY, height);

    // Counted, then placed: every area into each bucket it overlaps, in
    // ascending slot order within a bucket.
    const size_t buckets = static_cast<size_t>(_columns.buckets) * static_cast<size_t>(_rows.buckets);
    _starts.assign(buckets + 1, 0);
    const auto rangeOf = [this](const SlotArea& area) {
        return std::array<int, 4>{_columns.bucketOf(area.minX), _columns.bucketOf(area.maxX),
                                  _rows.bucketOf(area.minY), _rows.bucketOf(area.maxY)};
    };
    const auto placed = [&rangeOf](const SlotArea& area, std::array<int, 4>& range) {
        if (!isFinite(area)) return false;
        range = rangeOf(area);
        return (range[1] - range[0] + 1) * (range[3] - range[2] + 1) <= MAX_AREA_BUCKETS;
    };
    std::array<int, 4> range{};
    for (int slot = 0; slot < slots; ++slot) {
        if (!placed(areas[static_cast<size_t>(slot)], range)) continue;
        for (int row = range[2]; row <= range[3]; ++row) {
            for (int column = range[0]; column <= range[1]; ++column)
                ++_starts[static_cast<size_t>(row * _columns.buckets + column) + 1];
        }
    }
    for (size_t bucket = 0; bucket < buckets; ++bucket) _starts[bucket + 1] += _starts[bucket];
    const auto entries = static_cast<size_t>(_starts[buckets]);
    _entrySlots.resize(entries);
    _entryAreas.resize(entries);
    _next.assign(_starts.begin(), _starts.end() - 1);
    for (int slot = 0; slot < slots; ++slot) {
        const SlotArea& area = areas[static_cast<size_t>(slot)];
        if (!placed(area, range)) {
            _loose.push_back(slot);
            continue;
        }
        for (int row = range[2]; row <= range[3]; ++row) {
            for (int column = range[0]; column <= range[1]; ++column) {
                const auto at = static_cast<size_t>(_next[static_cast<size_t>(row * _columns.buckets + column)]++);
                _entrySlots[at] = slot;
                _entryAreas[at] = area;
            }
        }
    }
    _gridSlots = slots;
}

bool CollisionCellList::slotsMeeting(const std::vector<SlotArea>& areas, const SlotArea& reach,
                                     std::vector<int>& met) const {
    if (_gridSlots == 0) return false;
    // A reach with a side that is not a number meets areas by rules the
    // buckets do not follow: the cell is read in full.
    if (std::isnan(reach.minX) || std::isnan(reach.minY) || std::isnan(reach.maxX) || std::isnan(reach.maxY))
        return false;
    met.clear();
    for (int slot : _loose) {
        if (areas[static_cast<size_t>(slot)].meets(reach)) met.push_back(slot);
    }
    const int x0 = _columns.bucketOf(reach.minX);
    const int x1 = _columns.bucketOf(reach.maxX);
    const int y0 = _rows.bucketOf(reach.minY);
    const int y1 = _rows.bucketOf(reach.maxY);
    for (int row = y0; row <= y1; ++row) {
        // The buckets x0 to x1 of a row are one run of entries.
        const auto first = static_cast<size_t>(row * _columns.buckets + x0);
        const auto end = static_cast<size_t>(_starts[first + static_cast<size_t>(x1 - x0) + 1]);
        for (auto at = static_cast<size_t>(_starts[first]); at < end; ++at) {
            if (_entryAreas[at].meets(reach)) met.push_back(_entrySlots[at]);
        }
    }
    // Loose slots come first and an area in several buckets may be met
    // more than once: sorted, each once, they are in the full read's order.
    if (met.size() > 1) {
        std::sort(met.begin(), met.end());
        met.erase(std::unique(met.begin(), met.end()), met.end());
    }
    return true;
}

}  // namespace zerv
