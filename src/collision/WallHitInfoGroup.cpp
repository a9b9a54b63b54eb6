/*
 * Keeps one record per wall area together with a rectangle, a centre and two corners that cover
 * them all. The overloads that add a single record end in mergeRect, which works over the whole
 * list again, and the list overloads go through them one item at a time. Lookups return
 * references, either into the vector or to one shared fallback record, so a reference should not
 * be held across a later add, removal or miss.
 */
#include "collision/WallHitInfoGroup.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace zerv {

namespace {

// The edge moved inside by a relative epsilon, towards lower values on
// either side of zero (edge - edge x eps would move a negative edge out);
// an edge the epsilon cannot move (zero) moves by the smallest step.
float justInside(float edge) {
    const float inside = edge - std::abs(edge) * FLT_EPSILON;
    // An edge of 1 gives 1 - 2^-23. An edge of 0 leaves inside equal to edge, so nextafter
    // supplies the negative value closest to zero.
    return inside < edge ? inside : std::nextafter(edge, -FLT_MAX);
}

}  // namespace

std::unique_ptr<WallHitInfoGroup> WallHitInfoGroup::create(Object* object) {
    std::unique_ptr<WallHitInfoGroup> group(new WallHitInfoGroup());
    group->init(object);
    return group;
}

bool WallHitInfoGroup::init(Object* object) {
    _rect = engine::Rect();
    _centre = _boundMin = _boundMax = engine::Vec2::ZERO;
    _owner = object;
    return true;
}

WallHitInfo& WallHitInfoGroup::getWallHitInfo(int index) {
    if (index >= 0 && index < getWallHitInfoListCount()) return _records[static_cast<size_t>(index)];
    engine::Log::warning("Wall-contact record %d asked of a group of %d records; an empty record is used.", index, getWallHitInfoListCount());
    _empty = WallHitInfo();
    return _empty;
}

WallHitInfo& WallHitInfoGroup::findWallHitInfo(int id) {
    // Copied records keep the ids they came with, so two may share one; the earliest added wins.
    for (WallHitInfo& record : _records) {
        if (record.id == id) return record;
    }
    _empty = WallHitInfo();
    return _empty;
}

void WallHitInfoGroup::addWallHitInfo(const Vertex4& quad) {
    const engine::Rect bounds = quad.getRect();
    WallHitInfo record;
    record.boundMin = engine::Vec2(bounds.getMinX(), bounds.getMinY());
    record.boundMax = engine::Vec2(bounds.getMaxX(), bounds.getMaxY());
    record.centre = engine::Vec2(bounds.getMidX(), bounds.getMidY());
    record.initHit(_owner);
    // Taken before the push, so the id equals the record's index: the first gets 0, the third 2.
    record.id = getWallHitInfoListCount();
    record.sourceQuad = quad;
    record.size = bounds.size;
    _records.push_back(std::move(record));
    mergeRect();
}

void WallHitInfoGroup::addWallHitInfo(const std::vector<Vertex4>& quads) {
    for (const Vertex4& quad : quads) addWallHitInfo(quad);
}

void WallHitInfoGroup::addWallHitInfo(const WallHitInfo& record) {
    _records.push_back(record);
    mergeRect();
}

void WallHitInfoGroup::addWallHitInfo(const WallHitInfoList& records) {
    for (const WallHitInfo& record : records) addWallHitInfo(record);
}

void WallHitInfoGroup::remove() {
    _rect = engine::Rect();
    _centre = _boundMin = _boundMax = engine::Vec2::ZERO;
    _records.clear();
}

void WallHitInfoGroup::mergeRect() {
    if (_records.empty()) return;
    // Seeding with the first record's rect keeps a default Rect out of the union.
    engine::Rect merged = _records.front().sourceQuad.getRect();
    for (size_t i = 1; i < _records.size(); ++i) merged.merge(_records[i].sourceQuad.getRect());
    _rect = merged;
    // The upper bound is the last value inside the rect, not its edge.
    const float maxX = std::max(merged.origin.x, justInside(merged.getMaxX()));
    // For a quad of no width or height the inside value falls below the origin; max stops the
    // upper bound from passing under the lower one.
    const float maxY = std::max(merged.origin.y, justInside(merged.getMaxY()));
    // Halving before adding keeps the sum of two large coordinates in range. With origin 0 and
    // edge 32, maxX is just under 32, so the centre floors to 15, not 16.
    _centre = engine::Vec2(std::floor(merged.origin.x * 0.5f + maxX * 0.5f),
                           std::floor(merged.origin.y * 0.5f + maxY * 0.5f));
    _boundMin = merged.origin;
    _boundMax = engine::Vec2(maxX, maxY);
}

}  // namespace zerv
