// Moving one rectangle out of tiles, limit tiles and another object's wall
// areas: the wall limits of a record, the buried push-outs, the per-axis
// sweep with its step-up and side-step, and the tile edge snap. All in layer
// space (y up); nothing here keeps state between calls.

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "collision/CollisionQuery.h"
#include "collision/LimitTile.h"
#include "collision/ObjectCollision.h"
#include "collision/Tile.h"
#include "data/ObjectData.h"
#include "data/ProjectData.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// A tile or wall rect is shrunk by this much on a side before it is tested.
constexpr float SHRINK = 0.6f;
// A tile walled on some sides only blocks when its side lies this close to
// the rect's old edge; also the reach of the edge probe.
constexpr float SIDE_WINDOW = 1.6f;
// Used as an offset beyond a rect's edge to start a minimum or maximum search, so that the first
// real tile edge replaces it.
constexpr float FAR = WallHitInfo::NO_WALL;
// The four side bits together, 1 + 2 + 4 + 8. Such a tile blocks from whichever side it is met;
// with fewer bits the old rect decides whether the side was really crossed.
constexpr int WALL_ALL = 15;
// Each bit names the tile's own side, so a rect moving right is stopped by WALL_LEFT and a falling
// one by WALL_UP.
constexpr int WALL_UP = 1;
constexpr int WALL_LEFT = 2;
constexpr int WALL_RIGHT = 4;
constexpr int WALL_DOWN = 8;

// The margin comes off both sides of an axis, so the size loses twice as much: 32 wide with a dx
// of 0.6 becomes 30.8. The sweep shrinks only the axis it is not moving along, so that tiles the
// rect merely slides past are not hit.
engine::Rect shrunk(const engine::Rect& r, float dx, float dy) {
    return engine::Rect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

engine::Rect shrunkAll(const engine::Rect& r) { return shrunk(r, SHRINK, SHRINK); }

engine::Rect moved(const engine::Rect& r, float dx, float dy) {
    return engine::Rect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

bool isPlayerGroup(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition && static_cast<int>(definition->getGroup()) == 0;
}

// An object without data gets no bits and so passes the group test of no tile. That differs from
// having no object at all, which passes for every tile.
int tileGroupBits(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition ? definition->getCollideWithTileGroupBit() : 0;
}

bool passesTileGroup(const Object* object, const Tile* tile) {
    // Without an owner there is no group to test.
    return !object || (tileGroupBits(object) & groupBit(tile->getGroup())) != 0;
}

// The limit-tile part of the tile filter: a limit tile holds its owner, or
// without one the player group. Other tiles pass.
bool passesLimitOwner(const Object* object, const Tile* tile) {
    if (tile->getType() != Tile::EnumType::Limit) return true;
    const auto* limit = dynamic_cast<const LimitTile*>(tile);
    const Object* owner = limit ? limit->getObject() : nullptr;
    // A limit tile with an owner holds that very object and no other, even one of the same group.
    if (owner) return owner == object;
    return isPlayerGroup(object);
}

// The whole tile filter. limitSkipsGroup: an applicable limit tile needs no
// tile-group test (the sweep); otherwise it passes through it as well.
bool tileApplies(const Object* object, const Tile* tile, bool limitSkipsGroup) {
    // Guards against null for the callers too: they may use the tile without a further test once
    // this returns true.
    if (!tile || !passesLimitOwner(object, tile)) return false;
    if (tile->getType() == Tile::EnumType::Limit && limitSkipsGroup) return true;
    return passesTileGroup(object, tile);
}

bool isLimit(const Tile* tile) { return tile->getType() == Tile::EnumType::Limit; }

// A tile's neighbour one cell away among the collision tiles of its layer
// around the search rect, passing the owner's tile-group test.
bool hasNeighbour(const Tile* tile, const engine::Rect& search, int dColumn, int dRow, const Object* owner) {
    const SceneLayer* layer = tile->getSceneLayer();
    // A limit tile, or a tile without a layer, is reported as having no neighbour, which leaves
    // the step-up and side-step open.
    if (!layer || isLimit(tile)) return false;
    // The search rect only narrows the query; the match itself is made on cell coordinates. It
    // must therefore reach over the neighbouring cell, and the sweep passes a rect three tiles
    // long on the axis in question.
    const SceneLayer::TileList around = layer->getCollisionTileList(
        search.origin, engine::Vec2(search.getMaxX(), search.getMaxY()), engine::Vec2::ZERO);
    for (const Tile* other : around) {
        if (!other || other == tile || isLimit(other) || !passesTileGroup(owner, other)) continue;
        if (other->getTileX() == tile->getTileX() + dColumn && other->getTileY() == tile->getTileY() + dRow)
            return true;
    }
    return false;
}

// Tests whether a place is free before a step is made to it. Wall bits play no part, so a tile
// walled on one side only also makes the place count as taken. The shrunk tiles let the rect lie
// flush against one.
bool meetsAnyTile(const engine::Rect& rect, const ObjectCollision::TileList& tiles, const Object* owner) {
    for (const Tile* tile : tiles) {
        if (tile && passesTileGroup(owner, tile) && shrunkAll(tile->convertToLayerSpaceRect()).intersectsRect(rect))
            return true;
    }
    return false;
}

// The four quarters of a rect a buried test marks.
struct Quarters {
    bool topLeft = false;
    bool topRight = false;
    bool bottomLeft = false;
    bool bottomRight = false;

    // Each bool adds as 0 or 1, so the sum is the number of marked quarters.
    int count() const { return topLeft + topRight + bottomLeft + bottomRight; }
    bool none() const { return count() == 0; }
    bool all() const { return count() == 4; }
    // Two opposite corners give no side to leave by, so both buried push-outs give up on this
    // pattern.
    bool diagonalOnly() const {
        return count() == 2 && ((topLeft && bottomRight) || (topRight && bottomLeft));
    }
    // Marks the quarters the wall rect meets; true when a top one is met.
    bool mark(const engine::Rect& rect, const engine::Rect& wall) {
        // The quarters use y up, so the top ones start at half height. Marks are only ever added,
        // which lets one Quarters gather the hits of many walls.
        const float hw = rect.size.width / 2;
        const float hh = rect.size.height / 2;
        const engine::Rect tl(rect.origin.x, rect.origin.y + hh, hw, hh);
        const engine::Rect tr(rect.origin.x + hw, rect.origin.y + hh, hw, hh);
        const engine::Rect bl(rect.origin.x, rect.origin.y, hw, hh);
        const engine::Rect br(rect.origin.x + hw, rect.origin.y, hw, hh);
        const bool t1 = wall.intersectsRect(tl);
        const bool t2 = wall.intersectsRect(tr);
        topLeft |= t1;
        topRight |= t2;
        bottomLeft |= wall.intersectsRect(bl);
        bottomRight |= wall.intersectsRect(br);
        return t1 || t2;
    }
};

// The way out of one, two or three marked quarters (x, y each -1, 0 or 1).
engine::Vec2 directionOf(const Quarters& q) {
    // The vector points towards the blocked side, as the move that would have run into it; the
    // push-outs then take it off to find where the rect came from. Three marked quarters point at
    // the corner opposite the free one. The caller has to rule out no marks, four marks and the
    // two diagonals first, since these would fall through to a wrong case.
    const int count = q.count();
    if (count == 1) {
        if (q.topLeft) return {-1, 1};
        if (q.topRight) return {1, 1};
        if (q.bottomLeft) return {-1, -1};
        return {1, -1};
    }
    if (count == 2) {
        if (q.topLeft && q.bottomLeft) return {-1, 0};
        if (q.topRight && q.bottomRight) return {1, 0};
        if (q.bottomLeft && q.bottomRight) return {0, -1};
        return {0, 1};  // both top quarters
    }
    if (!q.bottomRight) return {-1, 1};
    if (!q.bottomLeft) return {1, 1};
    if (!q.topRight) return {-1, -1};
    return {1, -1};
}

void setBounds(WallHitInfo& record, const engine::Rect& rect, Object* owner) {
    // Bounds and centre are derived from one rect here, so a temporary record starts out
    // consistent.
    record.boundMin = rect.origin;
    record.boundMax = engine::Vec2(rect.getMaxX(), rect.getMaxY());
    record.centre = engine::Vec2(rect.getMidX(), rect.getMidY());
    record.initHit(owner);
}

int projectGameType() {
    // With no game manager or no project the type reads as 0, so the one comparison with it, in
    // the edge snap, leaves the floor probe on.
    if (!GameManager::hasInstance()) return 0;
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    return project ? static_cast<int>(project->getGameType()) : 0;
}

}  // namespace

// --- tile centre and wall limits ---------------------------------------------------------------

engine::Rect ObjectCollision::getObjectTileCenter(const engine::Node* tile, engine::Vec2& centre, engine::Vec2& min,
                                                  engine::Vec2& max) {
    // For a null tile the rect is empty and centre, min and max are left as the caller had them.
    if (!tile) return engine::Rect();
    engine::Vec2 origin = tile->getPosition();
    // Only the direct parent's position is added, so the result is in the space that parent sits
    // in.
    if (const engine::Node* parent = tile->getParent()) origin += parent->getPosition();
    const engine::Rect rect(origin, tile->getContentSize());
    min = rect.origin;
    max = engine::Vec2(rect.getMaxX(), rect.getMaxY());
    // Only the centre is rounded down to whole units; min and max keep their fractions. A tile
    // from 0 to 33 gets the centre 16.
    centre = engine::Vec2(std::floor(rect.getMidX()), std::floor(rect.getMidY()));
    return rect;
}

// Narrows a record's free space by one wall. Every limit is only tightened through min or max, or
// set to the centre, so it can be called for wall after wall; the record must hold its open limits
// before the first one.
bool ObjectCollision::updateWallHitInfoLimits(WallHitInfo& record, const engine::Vec2& position,
                                              const engine::Size& size) {
    const float x0 = position.x + SHRINK;
    const float y0 = position.y + SHRINK;
    const float x1 = position.x + size.width - SHRINK;
    const float y1 = position.y + size.height - SHRINK;
    const float minX = record.boundMin.x;
    const float minY = record.boundMin.y;
    const float maxX = record.boundMax.x;
    const float maxY = record.boundMax.y;
    // Walls outside the record's bounds change nothing, and false tells the caller so. Equal edges
    // still count as overlapping, after the wall has been shrunk.
    if (x0 > maxX || y0 > maxY || x1 < minX || y1 < minY) return false;
    const float cx = record.centre.x;
    const float cy = record.centre.y;

    // Floor and ceiling of one half column; sides of one half row.
    const auto halfColumn = [&](float& down, float& up) {
        // A wall across the centre line leaves no room either way, so both limits collapse onto
        // the centre. Otherwise a wall below raises the floor and one above lowers the ceiling:
        // with a record from y 5 to 25 and a wall from 0 to 10, the top is 9.4, below the centre
        // 15, so down becomes at least 9.4.
        if (y0 <= cy && cy <= y1) {
            down = cy;
            up = cy;
        } else if (y1 <= cy && y1 >= minY) {
            down = std::max(down, y1);
        } else if (y0 >= cy && y0 <= maxY) {
            up = std::min(up, y0);
        }
    };
    const auto halfRow = [&](float& left, float& right) {
        if (x0 <= cx && cx <= x1) {
            left = cx;
            right = cx;
        } else if (x1 <= cx && x1 >= minX) {
            left = std::max(left, x1);
        } else if (x0 >= cx && x0 <= maxX) {
            right = std::min(right, x0);
        }
    };
    // A wall can reach into both halves, so these are four separate tests and not a chain. A wide
    // floor raises the lower limit of the left and the right column.
    if (x0 <= cx && x1 >= minX) halfColumn(record.leftHalfDown, record.leftHalfUp);
    if (x0 <= maxX && x1 >= cx) halfColumn(record.rightHalfDown, record.rightHalfUp);
    if (y0 <= cy && y1 >= minY) halfRow(record.lowerHalfLeft, record.lowerHalfRight);
    if (y0 <= maxY && y1 >= cy) halfRow(record.upperHalfLeft, record.upperHalfRight);

    // Unlike the halves, these limits do not collapse on the centre. A wall across it passes both
    // tests of an axis, so wallLeft can end up greater than wallRight, which shows that the centre
    // itself is covered.
    if (x0 <= cx) record.wallLeft = std::max(record.wallLeft, x1);
    if (x1 >= cx) record.wallRight = std::min(record.wallRight, x0);
    if (y0 <= cy) record.wallDown = std::max(record.wallDown, y1);
    if (y1 >= cy) record.wallUp = std::min(record.wallUp, y0);

    // The outer extent of all walls that met the record, growing where the limits above shrink.
    record.minWallLeftEdge = std::min(record.minWallLeftEdge, x0);
    record.maxWallRightEdge = std::max(record.maxWallRightEdge, x1);
    record.minWallBottomEdge = std::min(record.minWallBottomEdge, y0);
    record.maxWallTopEdge = std::max(record.maxWallTopEdge, y1);
    return true;
}

// --- any-tile tests and buried push-outs ---------------------------------------------------------

bool ObjectCollision::rectHitsAnyTile(const engine::Rect& rect, const TileList& tiles) {
    for (const Tile* tile : tiles) {
        if (!tile) continue;
        engine::Rect r = tile->convertToLayerSpaceRect();
        // The tile grows by 1 to the right and upwards only, as its origin stays. This makes it a
        // wider test than the shrunk ones, and no owner, group or wall bit is asked.
        r.size.width += 1;
        r.size.height += 1;
        if (r.intersectsRect(rect)) return true;
    }
    return false;
}

// Asks whether the rect would fit after being lowered by drop. All tiles in the list count,
// whatever their group or wall bits.
bool ObjectCollision::rectHitsAnyTileShiftedDown(const engine::Rect& rect, const TileList& tiles, float drop) {
    const engine::Rect dropped = moved(rect, 0, -drop);
    for (const Tile* tile : tiles) {
        if (tile && shrunkAll(tile->convertToLayerSpaceRect()).intersectsRect(dropped)) return true;
    }
    return false;
}

// Frees a rect that already overlaps full tiles. It marks the covered quarters, picks the blocked
// side from them and lets the sweep do the push. True means that nothing was hit or that a push
// was made; false means that no way out could be picked, and rect is then unchanged.
bool ObjectCollision::pushRectOutOfTiles(Object* object, engine::Rect& rect, const TileList& tiles) {
    Quarters quarters;
    // Gathers the lowest underside among the tiles that reach a top quarter, for the test of the
    // room below.
    float lowestBottom = rect.getMaxY() + FAR;
    for (const Tile* tile : tiles) {
        // Only tiles walled on all sides can bury a rect; one-sided tiles may rightly be
        // overlapped.
        if (!tileApplies(object, tile, false) || tile->getWallBit() != WALL_ALL) continue;
        const engine::Rect wall = shrunkAll(tile->convertToLayerSpaceRect());
        if (quarters.mark(rect, wall)) lowestBottom = std::min(lowestBottom, wall.getMinY());
    }
    if (quarters.none()) return true;
    if (quarters.all() || quarters.diagonalOnly()) return false;
    const engine::Vec2 direction = directionOf(quarters);
    // With the ceiling in both top quarters the only way is down, so there must be room. For a
    // rect from y 0 to 20 and a tile starting at 15, the shrunk underside is 15.6, the drop is
    // 4.5, and the rect is tried from -4.5 to 15.5.
    if (quarters.count() == 2 && quarters.topLeft && quarters.topRight &&
        rectHitsAnyTileShiftedDown(rect, tiles, rect.getMaxY() - lowestBottom + 0.1f))
        return false;

    // Treat the rect as having come from the side it leaves by: the sweep
    // puts it back out.
    WallHitInfo record;
    setBounds(record, rect, object);
    // A full rect size per axis, so that the assumed start lies clear of the place where the rect
    // is now.
    const engine::Vec2 move(direction.x * rect.size.width, direction.y * rect.size.height);
    bool pushedX = false;
    bool pushedY = false;
    // A step-up of 0 switches off climbing and side-steps, and the null lists leave slopes out, so
    // only the plain tile push remains.
    applySlopeCheckToWallHitInfo(record, pushedX, pushedY, 0, tiles, nullptr, nullptr, move, engine::Vec2::ZERO,
                                 rect, false, false);
    rect.origin = record.boundMin;
    return true;
}

// The same idea against another object's walls, but with the group's bounds as the measure and one
// call of the record push. True means that the rect is free or was pushed; false also covers the
// case where a way was picked but no wall record gave a push.
bool ObjectCollision::pushRectOutOfWallGroup(engine::Rect& rect, const engine::Vec2& previous,
                                             const engine::Vec2& move, const WallHitInfoGroup& group) {
    Quarters quarters;
    for (const WallHitInfo& other : group.getWallHitInfoList()) quarters.mark(rect, shrunkAll(other.getRect()));
    if (quarters.none()) return true;
    if (quarters.diagonalOnly()) return false;
    engine::Vec2 direction;
    if (quarters.all()) {
        // Fully covered, the quarters tell nothing, so the way the rect came is used. This is the
        // raw offset and not a unit direction, so its length also scales the way below. With no
        // offset there is nothing to go by.
        direction = rect.origin - previous;
        if (direction.isZero()) return false;
    } else if (quarters.count() == 1 && (quarters.topLeft || quarters.topRight)) {
        // A single top corner is ambiguous between a side wall and a ceiling. Without vertical
        // movement it is taken as a side wall, so the rect is not pushed down by it.
        direction = engine::Vec2(quarters.topLeft ? -1.0f : 1.0f, move.y != 0 ? 1.0f : 0.0f);
    } else {
        direction = directionOf(quarters);
    }

    // Distances that leave the group's bounds with a gap of 1.
    const engine::Vec2 gMin = group.getBoundMin();
    const engine::Vec2 gMax = group.getBoundMax();
    float distX = 0;
    float distY = 0;
    // For a group from x 0 to 100 and a rect from 90 to 110 blocked on its left, this gives 0 -
    // 110 - 1 = -111. Taking that off the rect puts it at 201, well clear on the right.
    if (direction.x < 0) distX = gMin.x - rect.getMaxX() - 1;
    if (direction.x > 0) distX = gMax.x - rect.getMinX() + 1;
    if (direction.y < 0) distY = gMin.y - rect.getMaxY() - 1;
    if (direction.y > 0) distY = gMax.y - rect.getMinY() + 1;
    engine::Vec2 way;
    if (direction.x != 0 && direction.y == 0) {
        way = engine::Vec2(direction.x * std::abs(distX), 0);
    } else if (direction.x == 0 && direction.y != 0) {
        way = engine::Vec2(0, direction.y * std::abs(distY));
    } else {
        // On a diagonal the shorter distance serves both axes, which keeps the direction and is
        // enough to get clear on one of them.
        const float shorter = std::min(std::abs(distX), std::abs(distY));
        way = engine::Vec2(direction.x * shorter, direction.y * shorter);
    }

    // Steps by the swept rect against the group's size; a group of no size
    // takes the fewest steps instead of dividing by zero.
    const engine::Rect swept = rect.unionWithRect(moved(rect, -way.x, -way.y));
    const float sweptSq = swept.size.width * swept.size.width + swept.size.height * swept.size.height;
    const engine::Size groupSize(gMax.x - gMin.x, gMax.y - gMin.y);
    const float groupSq = groupSize.width * groupSize.width + groupSize.height * groupSize.height;
    // The count only divides the way: past a billion (a rect scaled far
    // beyond the group) the step is as fine as a float tells anyway.
    int steps = 2;
    const float ratio = groupSq > 0.0f ? sweptSq / groupSq : 0.0f;
    // The limit is tested before the cast, because converting a float too large for an int is
    // undefined.
    if (ratio > 2.0f) steps = ratio < 1e9f ? static_cast<int>(ratio) : 1000000000;

    WallHitInfo record;
    setBounds(record, rect, nullptr);
    bool pushedX = false;
    bool pushedY = false;
    pushWallHitInfoOutOfGroup(record, way / static_cast<float>(steps), group, pushedX, pushedY);
    // Only an axis that was pushed is written back.
    if (pushedX) rect.origin.x = record.boundMin.x;
    if (pushedY) rect.origin.y = record.boundMin.y;
    return pushedX || pushedY;
}

// Takes the extremes over the whole list, the smallest right edge and the largest left edge,
// without testing whether a tile meets the rect or applies to it. The list must therefore already
// hold just the tiles in question. The direction only selects the side.
float ObjectCollision::getTilePushX(const engine::Rect& rect, const TileList& tiles, float direction) {
    if (direction == 0) return 0;
    float lowestRight = rect.getMaxX() + FAR;
    float highestLeft = rect.getMinX() - FAR;
    for (const Tile* tile : tiles) {
        if (!tile) continue;
        const engine::Rect r = shrunkAll(tile->convertToLayerSpaceRect());
        lowestRight = std::min(lowestRight, r.getMaxX());
        highestLeft = std::max(highestLeft, r.getMinX());
    }
    // Adding the margin undoes the shrinking: for a tile ending at 110 and a rect starting at 105,
    // the result is 109.4 - 105 + 0.6 = 5, the distance to the real edge.
    if (direction < 0 && lowestRight >= rect.getMinX()) return lowestRight - rect.getMinX() + SHRINK;
    if (direction > 0 && rect.getMaxX() >= highestLeft) return rect.getMaxX() - highestLeft - SHRINK;
    return 0;
}

// The vertical twin of getTilePushX, with the same demand on the list: the lowest top edge and the
// highest bottom edge are compared with the rect.
float ObjectCollision::getTilePushY(const engine::Rect& rect, const TileList& tiles, float direction) {
    if (direction == 0) return 0;
    float lowestTop = rect.getMaxY() + FAR;
    float highestBottom = rect.getMinY() - FAR;
    for (const Tile* tile : tiles) {
        if (!tile) continue;
        const engine::Rect r = shrunkAll(tile->convertToLayerSpaceRect());
        lowestTop = std::min(lowestTop, r.getMaxY());
        highestBottom = std::max(highestBottom, r.getMinY());
    }
    // As on the X axis, the margin is put back, so the distance runs to the tile's true top.
    if (direction < 0 && lowestTop >= rect.getMinY()) return lowestTop - rect.getMinY() + SHRINK;
    if (direction > 0 && rect.getMaxY() >= highestBottom) return rect.getMaxY() - highestBottom - SHRINK;
    return 0;
}

// --- per-axis sweep ------------------------------------------------------------------------------

void ObjectCollision::applySlopeCheckToWallHitInfo(WallHitInfo& record, bool& pushedX, bool& pushedY, float stepUp,
                                                   const TileList& tiles, SlopeList* slopes, SlopeList* passable,
                                                   engine::Vec2 move, const engine::Vec2& back,
                                                   const engine::Rect& oldRect, bool falling, bool slopeContact) {
    // The owner's slope-check rect, placed at this record's point.
    engine::Rect slopeCheckRect;
    const ObjectCollision* hit = record.owner ? record.owner->getObjectCollision() : nullptr;
    if (const SlopeCheckRect* check = hit ? hit->getSlopeCheckRect() : nullptr) {
        const std::vector<engine::Vec2> points = check->getPointList();
        // The record's id picks its point. An id out of range, or an owner without a check rect,
        // leaves the default rect, so the point is read only after this test.
        if (record.id >= 0 && static_cast<size_t>(record.id) < points.size())
            slopeCheckRect = engine::Rect(points[static_cast<size_t>(record.id)], check->getRect().size);
    }
    engine::Rect rect = record.getRect();
    const engine::Vec2 before = rect.origin;
    sweepRectAgainstTiles(rect, pushedX, pushedY, stepUp, tiles, slopes, passable, move, back, oldRect, falling,
                          slopeContact, record.owner, slopeCheckRect);
    // Only the change is carried over to the record, so both bounds move alike and its size is
    // kept.
    const engine::Vec2 shift = rect.origin - before;
    record.boundMin += shift;
    record.boundMax += shift;
}

// Moves the rect out of tiles one axis at a time, X first with the old height and then Y with the
// corrected x. Each push counts at once for the tiles that follow, so the order of the list
// matters. Slopes are handled at the end of each pass. The rect comes in already moved, and move,
// a copy, may be altered on the way.
void ObjectCollision::sweepRectAgainstTiles(engine::Rect& rect, bool& pushedX, bool& pushedY, float stepUp,
                                            const TileList& tiles, SlopeList* slopes, SlopeList* passable,
                                            engine::Vec2 move, const engine::Vec2& back,
                                            const engine::Rect& oldRect, bool falling, bool slopeContact,
                                            Object* owner, const engine::Rect& slopeCheckRect) {
    pushedX = false;
    pushedY = false;
    engine::Rect& r = rect;
    // The test rect keeps its height from before the move during the X pass. Otherwise a falling
    // rect that has sunk into the floor would take that floor for a side wall.
    engine::Rect c(r.origin - move, r.size);

    // X pass.
    for (Tile* tile : tiles) {
        // Picks up the push made by the previous tile, so two tiles of one wall do not push twice.
        c.origin.x = r.origin.x;
        if (!tileApplies(owner, tile, true)) continue;
        const engine::Rect tileRect = tile->convertToLayerSpaceRect();
        // Shrunk in height only: a floor with its top at 100 counts up to 99.4, so a rect standing
        // at 100 can slide along it, while the side edges stay exact.
        const engine::Rect t = shrunk(tileRect, 0, SHRINK);
        if (slopeConnectsTileUp(slopes, t, c)) continue;
        bool wall = false;
        bool limit = false;
        float dx = 0;
        if (t.intersectsRect(c)) {
            const int bits = tile->getWallBit();
            const std::string& name = tile->getName();
            if (isLimit(tile)) {
                // For a limit tile the name decides the side it holds, and the wall bits are not
                // used. An unknown name clears the flag again, so such a tile does nothing.
                limit = true;
                if (name == "limitTileRight") {
                    dx = tileRect.getMinX() - c.getMaxX();
                } else if (name == "limitTileLeft") {
                    dx = tileRect.getMaxX() - c.getMinX();
                } else if (name == "limitTileDown" || name == "limitTileUp") {
                    // The upper and lower limits hold no side edge, so a sideways hit just
                    // restores the old x.
                    dx = oldRect.getMinX() - c.getMinX();
                } else {
                    limit = false;
                }
            } else if (move.x > 0 && c.getMaxX() >= t.getMinX()) {
                // A tile with a left wall only blocks a rect that was still in front of it. With
                // the tile's left edge at 100, an old right edge up to 101.6 is stopped, while one
                // at 102 was already inside and may go on.
                wall = bits == WALL_ALL || ((bits & WALL_LEFT) && t.getMinX() >= oldRect.getMaxX() - SIDE_WINDOW);
                // Normally the rect ends flush: a right edge at 110 against a tile starting at 100
                // gives -10. If it has reached the tile's far side as well, the old x is restored
                // instead.
                if (wall)
                    dx = c.getMaxX() >= t.getMaxX() ? oldRect.getMaxX() - c.getMaxX() : tileRect.getMinX() - c.getMaxX();
            } else if (move.x < 0 && t.getMaxX() >= c.getMinX()) {
                wall = bits == WALL_ALL || ((bits & WALL_RIGHT) && oldRect.getMinX() + SIDE_WINDOW >= t.getMaxX());
                if (wall)
                    dx = t.getMinX() >= c.getMinX() ? oldRect.getMinX() - c.getMinX() : tileRect.getMaxX() - c.getMinX();
            }
        }
        // Step up onto a low tile, by at most the sideways move.
        if ((wall || limit) && !slopeContact && stepUp > 0 && std::abs(move.x) > std::abs(move.y)) {
            // Three tiles high, centred on this one, so the query finds neighbours above and
            // below.
            const engine::Rect search(t.origin.x, t.origin.y - t.size.height, t.size.width, t.size.height * 3);
            // Starts just beyond the permitted step, so that without a suitable side the test
            // below fails by itself.
            float rise = stepUp + 1;
            float sign = 1;
            if (c.getMidY() > t.getMidY() && !hasNeighbour(tile, search, 0, -1, owner)) {
                // Measured to the shrunk top. With a tile top of 106 and the rect's bottom at 100,
                // the rise is 5.4, and the margin added below makes it the full 6.
                rise = t.getMaxY() - c.getMinY();
            } else if (t.getMidY() > c.getMidY() && !hasNeighbour(tile, search, 0, 1, owner)) {
                rise = c.getMaxY() - t.getMinY();
                sign = -1;
            }
            if (rise <= stepUp && !meetsAnyTile(moved(c, dx, sign * rise), tiles, owner)) {
                // The climb is spread over calls: with a back.x of 2 a rise of 6 is made 2 at a
                // time. The place tested before is the full rise, so a climb starts only where it
                // can be finished.
                const float climb = sign * std::min(std::abs(back.x), rise + SHRINK);
                c.origin.y += climb;
                r.origin.y += climb;
                // The vertical move is spent by the climb. Without this, ordinary tiles in the Y
                // pass could push the rect back down or up again.
                move.y = 0;
                pushedY = true;
            }
        }
        // The sideways push is made even when the rect has climbed, so it stays in front of the
        // tile until it is high enough not to hit it.
        if (wall || (limit && dx != 0)) {
            pushedX = true;
            r.origin.x += dx;
        }
    }
    // Runs after all tiles, and the test rect is then brought into line, since the slopes may have
    // moved the rect.
    pushRectBackFromSlopesX(r, pushedX, slopes, passable, owner, slopeCheckRect, oldRect, tiles, move.x);
    c.origin.x = r.origin.x;

    // Y pass.
    for (Tile* tile : tiles) {
        // From here on the test rect has the new height as well, along with the x settled in the
        // first pass.
        c.origin.y = r.origin.y;
        if (!tileApplies(owner, tile, true)) continue;
        const engine::Rect tileRect = tile->convertToLayerSpaceRect();
        // Now the width is shrunk instead, so a wall the rect leans against is not mistaken for a
        // floor or ceiling.
        const engine::Rect t = shrunk(tileRect, SHRINK, 0);
        bool wall = false;
        bool limit = false;
        float dy = 0;
        if (t.intersectsRect(c)) {
            const int bits = tile->getWallBit();
            const std::string& name = tile->getName();
            if (isLimit(tile)) {
                limit = true;
                if (name == "limitTileUp") {
                    dy = tileRect.getMinY() - c.getMaxY();
                } else if (name == "limitTileDown") {
                    dy = tileRect.getMaxY() - c.getMinY();
                } else {
                    // The left and right limits have no effect on the vertical axis.
                    limit = false;
                }
            } else if (move.y > 0 && c.getMaxY() >= t.getMinY()) {
                wall = bits == WALL_ALL || ((bits & WALL_DOWN) && t.getMinY() >= oldRect.getMaxY() - SIDE_WINDOW);
                if (wall)
                    dy = c.getMaxY() >= t.getMaxY() ? oldRect.getMaxY() - c.getMaxY() : tileRect.getMinY() - c.getMaxY();
            } else if (move.y < 0 && t.getMaxY() >= c.getMinY()) {
                // A tile with a top wall only carries a rect that came from above: with its top at
                // 100, the old bottom must have been at 98.4 or higher. This is what lets a rect
                // jump up through it.
                wall = bits == WALL_ALL || ((bits & WALL_UP) && oldRect.getMinY() + SIDE_WINDOW >= t.getMaxY());
                // A rect wholly under the tile does not land on it.
                if (c.getMaxY() <= t.getMinY() + SHRINK) wall = false;
                // As on the X axis, the rect is set flush on the tile's top, unless its bottom has
                // sunk to the tile's underside or lower; then the old height is restored.
                if (wall)
                    dy = t.getMinY() >= c.getMinY() ? oldRect.getMinY() - c.getMinY() : tileRect.getMaxY() - c.getMinY();
            }
        }
        // Side step around a narrow tile, by at most the vertical move.
        if ((wall || limit) && std::abs(move.y) > std::abs(move.x) && stepUp > 0 && !falling && !slopeContact) {
            // Three tiles wide, to find the neighbours to the left and right.
            const engine::Rect search(t.origin.x - t.size.width, t.origin.y, t.size.width * 3, t.size.height);
            float side = stepUp + 1;
            float sign = 1;
            if (c.getMidX() > t.getMidX() && !hasNeighbour(tile, search, 1, 0, owner)) {
                // For a tile ending at 110 and a rect starting at 105, the side is 109.4 - 105 =
                // 4.4. The step is then at most 5, and less when back.y is smaller.
                side = t.getMaxX() - r.getMinX();
            } else if (t.getMidX() > c.getMidX() && !hasNeighbour(tile, search, -1, 0, owner)) {
                side = r.getMaxX() - t.getMinX();
                sign = -1;
            }
            if (side <= stepUp && !meetsAnyTile(moved(c, sign * side, dy), tiles, owner)) {
                const float step = sign * std::min(std::abs(back.y), side + SHRINK);
                // Both rects have to shift, because the Y pass does not copy x from one to the
                // other again.
                c.origin.x += step;
                r.origin.x += step;
                pushedX = true;
            }
        }
        if (wall || (limit && dy != 0)) {
            pushedY = true;
            r.origin.y += dy;
        }
    }
    pushRectBackFromSlopesY(r, pushedY, slopes, passable, move.y);
}

// --- another object's wall records ---------------------------------------------------------------

void ObjectCollision::pushWallHitInfoOutOfGroup(WallHitInfo& record, const engine::Vec2& move,
                                                const WallHitInfoGroup& group, bool& pushedX, bool& pushedY) {
    pushedX = false;
    pushedY = false;
    // Taking the move off gives the place the record came from. It stays fixed during the loop,
    // while the record's bounds follow the pushes.
    const engine::Rect start(record.boundMin - move, record.size);
    for (const WallHitInfo& other : group.getWallHitInfoList()) {
        const engine::Rect r = other.getRect();
        const float l = start.getMinX() - r.getMaxX();
        const float rr = start.getMaxX() - r.getMinX();
        const float b = start.getMinY() - r.getMaxY();
        const float t = start.getMaxY() - r.getMinY();
        // The nearest pair of facing edges per axis, seen from the start. For a start from x 100
        // to 120 and a wall from 0 to 90, l is 10 and rr is 120, so mx is 10.
        const float mx = std::abs(l) <= std::abs(rr) ? l : rr;
        const float my = std::abs(b) <= std::abs(t) ? b : t;
        // Read anew for every wall, because an earlier push has moved the centre.
        const float recordMidX = record.centre.x;
        const float recordMidY = record.centre.y;
        // The axis with the smaller distance is the one the record came in by, and only that axis
        // is pushed for this wall. A tie goes to X.
        if (std::abs(my) >= std::abs(mx)) {
            // X step.
            const engine::Rect c(record.boundMin.x, start.origin.y, start.size.width, start.size.height);
            // Shrunk in height only, so standing flush on the other object does not count as
            // running into its side. Without a sideways move there is no side to choose.
            if (!shrunk(r, 0, SHRINK).intersectsRect(c) || move.x == 0) continue;
            const float otherMidX = shrunkAll(r).getMidX();
            float dx = 0;
            // Which edge to use depends on the centres: moving right, a record still left of the
            // wall's middle is put before it, while one already past it comes out on the far side.
            if (move.x > 0)
                dx = otherMidX >= recordMidX ? r.getMinX() - record.boundMax.x : r.getMaxX() - record.boundMin.x;
            else
                dx = recordMidX >= otherMidX ? r.getMaxX() - record.boundMin.x : r.getMinX() - record.boundMax.x;
            record.boundMin.x += dx;
            record.boundMax.x += dx;
            record.centre.x += dx;
            pushedX = true;
        } else {
            // Y step.
            const engine::Rect c(start.origin.x, record.boundMin.y, start.size.width, start.size.height);
            bool hit = false;
            // A move of at least 1 needs a real overlap. For a smaller one only the thin band at
            // the edge counts: with a wall top at 50, a record bottom at 49.5 is a contact, but
            // one at 49 reaches into the shrunk wall and is not lifted.
            if (std::abs(move.y) >= 1)
                hit = shrunkAll(r).intersectsRect(c);
            else
                hit = shrunk(r, SHRINK, 0).intersectsRect(c) && !shrunkAll(r).intersectsRect(c);
            if (!hit) continue;
            const float otherMidY = r.getMidY();
            float dy = 0;
            if (move.y > 0) {
                dy = otherMidY >= recordMidY ? r.getMinY() - record.boundMax.y : r.getMaxY() - record.boundMin.y;
            } else if (move.y < 0) {
                dy = recordMidY >= otherMidY ? r.getMaxY() - record.boundMin.y : r.getMinY() - record.boundMax.y;
            } else {
                // With no vertical move the nearer edge decides, and only for a record with an
                // owner. If an edge already lies flush, or both are equally far, dy stays 0 and
                // the wall is skipped without setting pushedY.
                if (!record.owner) continue;
                const float a = std::abs(r.getMaxY() - record.boundMin.y);
                const float bb = std::abs(r.getMinY() - record.boundMax.y);
                if (a != 0 && bb != 0) {
                    if (bb > a) dy = r.getMaxY() - record.boundMin.y;
                    if (bb < a) dy = r.getMinY() - record.boundMax.y;
                }
                if (dy == 0) continue;
            }
            // The centre moves with the bounds, as the next wall is judged by it.
            record.boundMin.y += dy;
            record.boundMax.y += dy;
            record.centre.y += dy;
            pushedY = true;
        }
    }
}

// --- tile edge snap ------------------------------------------------------------------------------

bool ObjectCollision::snapRectToTileEdges(const engine::Rect& rect, engine::Vec2& correction, const TileList& tiles,
                                          const engine::Rect& oldRect, Object* owner, bool noFloor) {
    correction = engine::Vec2::ZERO;
    bool found = false;
    // The probes reach 1.6 beyond the rect, further than the 0.6 the tiles are shrunk by, so a
    // tile lying flush is still found.
    const engine::Rect below = moved(rect, 0, -SIDE_WINDOW);
    const engine::Rect left = moved(rect, -SIDE_WINDOW, 0);
    const engine::Rect right = moved(rect, SIDE_WINDOW, 0);
    const bool floorProbe = projectGameType() != 1 && !noFloor;
    for (const Tile* tile : tiles) {
        // Limit tiles of other owners are left out, so an object does not snap to a border that
        // does not hold it.
        if (!tile || !passesLimitOwner(owner, tile)) continue;
        const engine::Rect tileRect = tile->convertToLayerSpaceRect();
        const engine::Rect t = shrunkAll(tileRect);
        const int f = tile->getWallBit();
        if (floorProbe && t.intersectsRect(below) && t.getMaxY() >= below.getMinY() &&
            (f == WALL_ALL || ((f & WALL_UP) && t.getMaxY() <= oldRect.getMinY() + 1))) {
            // Positive for a gap and negative for an overlap. Taking it off the rect's y makes the
            // edges meet: a bottom at 100.4 over a top at 100 gives 0.4.
            const float d = rect.getMinY() - tileRect.getMaxY();
            // The floor snaps both ways, and an exact fit counts as found with a correction of 0,
            // so the result also tells that the rect stands on something.
            if (-SHRINK < d && d < SHRINK) {
                // Of several tiles the largest correction wins, kept with its sign; they are not
                // added up.
                if (std::abs(d) > std::abs(correction.y)) correction.y = d;
                found = true;
            }
        }
        if (t.intersectsRect(left) && t.getMaxX() >= left.getMinX() &&
            (f == WALL_ALL || ((f & WALL_RIGHT) && t.getMaxX() <= oldRect.getMinX() + 1))) {
            const float d = rect.getMinX() - tileRect.getMaxX();
            // The sides differ from the floor: only an overlap below 0.6 is corrected. A gap or a
            // flush edge is not reported, so the rect is not drawn to a wall beside it.
            if (-SHRINK < d && d < 0) {
                if (std::abs(d) > std::abs(correction.x)) correction.x = d;
                found = true;
            }
        }
        if (t.intersectsRect(right) && t.getMinX() <= right.getMaxX() &&
            (f == WALL_ALL || ((f & WALL_LEFT) && t.getMinX() >= oldRect.getMaxX() - 1))) {
            const float d = rect.getMaxX() - tileRect.getMinX();
            // The mirror image, so the sign turns round: a right edge at 100.3 against a tile
            // starting at 100 gives 0.3, again to be taken off. Both sides share correction.x, and
            // the larger one stays.
            if (0 < d && d < SHRINK) {
                if (std::abs(d) > std::abs(correction.x)) correction.x = d;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace zerv
