// The wall step of one wall record: the step resolver that walks the record
// over the frame's move against other objects, tiles, limit tiles and
// slopes and carries what stands on the owner; then the probes around the
// moved record for touched sides, touched and ahead tile walls and slopes.
//
// Records are in layer space (y up); the object's position and the move of
// the frame are in scene space (y down), so the move's y is negated where it
// meets a record. The step may run on a worker thread: it never writes the
// owner's position, and another object is read or moved only while the lock
// list holds it.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "collision/CollisionNode.h"
#include "collision/CollisionQuery.h"
#include "collision/LockObjList.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallRules.h"
#include "collision/Tile.h"
#include "data/Helpers.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/ObjectData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "object/Object.h"
#include "object/ObjectCourseMove.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

using namespace wallrules;

namespace {

// Comes off a width whose left edge has already moved in by NEAR, which narrows a rect on both
// sides, and serves as the far-edge margin in the side list tests.
constexpr float NEAR_TWICE = 1.2f;
// Thickness of the strip that stands for one wall side of a partly walled
// tile.
constexpr float STRIP = 2.2f;
// A carried object aligned to its carrier stays this far into its pixel.
constexpr float ALIGN_FRACTION = 0.99f;
// Side bits, one per side so that they can be combined: 1 + 2 + 4 + 8 gives WALL_ALL. Tile wall
// bits, the masks in touchedTiles and wallBit all use these values, so they must change together.
constexpr int UP = 1;
constexpr int LEFT = 2;
constexpr int RIGHT = 4;
constexpr int DOWN = 8;
constexpr int WALL_ALL = 15;

// The rect of the record with the id in a group of the object's hit
// collision; none when the group has no such record.
std::optional<engine::Rect> recordRectIn(const WallHitInfoGroup* group, int id) {
    // A null group counts as a group without the record, so callers can pass on whatever the
    // collision object returns. If an id occurs twice, the first record wins.
    if (!group) return std::nullopt;
    for (const WallHitInfo& record : group->getWallHitInfoList()) {
        if (record.id == id) return record.getRect();
    }
    return std::nullopt;
}

// Sets both corners and the centre from the lower-left corner. It leaves record.size and the
// limits alone, so a caller that changes the size has to store it itself.
void placeRecord(WallHitInfo& record, const engine::Vec2& boundMin, const engine::Size& size) {
    record.boundMin = boundMin;
    record.boundMax = boundMin + engine::Vec2(size.width, size.height);
    record.centre = boundMin + engine::Vec2(size.width / 2, size.height / 2);
}

// Moves both corners outward and keeps the centre and record.size. A negative amount undoes an
// earlier growth: 10..20 grown by 1 is 9..21, and grown by -1 it is 10..20 again.
void growRecord(WallHitInfo& record, float by) {
    record.boundMin -= engine::Vec2(by, by);
    record.boundMax += engine::Vec2(by, by);
}

// One axis of the velocity push: how this object's and the other's moves
// combine when the other gives way.
float combinedVelocity(float a, float b) {
    // The same direction with a slower other leaves the difference (5 and 2 give 3), a faster or
    // equal other leaves a whole (5 and 8 give 5), and opposite directions add up (5 and -2 give
    // 3). When a is 0 the other's value counts alone.
    if ((a > 0 && 0 <= b && b < a) || (a < 0 && a < b && b <= 0)) return a - b;
    if ((a > 0 && b >= a) || (a < 0 && b <= a)) return a;
    if ((a > 0 && b < 0) || (a < 0 && b > 0)) return a + b;
    if (a == 0) return b;
    // Real numbers are all handled above; this is reached only when a value is not a number, and
    // then gives no push.
    return 0;
}

// The limits as one comparable list.
std::array<float, 16> limitsOf(const WallHitInfo& r) {
    // narrow() sees a change only in the limits listed here, so a limit that
    // updateWallHitInfoLimits may alter has to be in this list. The order is free, as both sides
    // of the comparison are built the same way.
    return {r.wallLeft,      r.wallRight,      r.wallDown,          r.wallUp,
            r.leftHalfDown,  r.leftHalfUp,     r.rightHalfDown,     r.rightHalfUp,
            r.lowerHalfLeft, r.lowerHalfRight, r.upperHalfLeft,     r.upperHalfRight,
            r.minWallLeftEdge, r.maxWallRightEdge, r.minWallBottomEdge, r.maxWallTopEdge};
}

// Applies one wall rect to the record's limits and tells whether any of them changed, by comparing
// copies from before and after. A wall that changes nothing yields false, and the callers then
// neither note its tile nor add a push for it.
bool narrow(WallHitInfo& record, const engine::Rect& wall) {
    const std::array<float, 16> before = limitsOf(record);
    ObjectCollision::updateWallHitInfoLimits(record, wall.origin, wall.size);
    return limitsOf(record) != before;
}

// The sides of a record that have reached their limits.
bool sideTouches(const WallHitInfo& r, int side) {
    // Reaching a limit exactly counts as touching: a right edge at 21 touches a wallRight of 21.
    // Any side other than LEFT, DOWN and RIGHT is handled as UP.
    switch (side) {
    case LEFT:
        return r.wallLeft >= r.boundMin.x;
    case DOWN:
        return r.wallDown >= r.boundMin.y;
    case RIGHT:
        return r.boundMax.x >= r.wallRight;
    default:
        return r.boundMax.y >= r.wallUp;
    }
}

// Notes the tile with the record's touched sides, each matched with the opposite wall of the tile:
// the record's top meets a tile's bottom wall, its left side a tile's right wall. The entry is
// added even when the mask stays 0, so readers that need a certain side must test the bits.
void recordTile(WallHitInfo& r, Tile* tile, int bits) {
    int mask = 0;
    if (r.boundMax.y >= r.wallUp && (bits & DOWN)) mask |= UP;
    if (r.wallLeft >= r.boundMin.x && (bits & RIGHT)) mask |= LEFT;
    if (r.boundMax.x >= r.wallRight && (bits & LEFT)) mask |= RIGHT;
    if (r.wallDown >= r.boundMin.y && (bits & UP)) mask |= DOWN;
    r.touchedTiles.emplace_back(mask, tile);
}

// A probe of one side: the record grown by 1 on that side.
WallHitInfo probeOf(const WallHitInfo& record, int side) {
    // Works on a copy, so the limits found for one side reach neither the record nor the probes of
    // the other sides. For a record spanning 10..20 in x, the LEFT probe spans 9..20.
    WallHitInfo probe = record;
    switch (side) {
    case LEFT:
        probe.boundMin.x -= 1;
        break;
    case DOWN:
        probe.boundMin.y -= 1;
        break;
    case RIGHT:
        probe.boundMax.x += 1;
        break;
    default:
        probe.boundMax.y += 1;
        break;
    }
    probe.initHit(nullptr);
    return probe;
}

// The correction that takes a probe back to the record's own rectangle:
// the partial-wall tests then ask where the record itself lies, not its
// probe one pixel further out.
engine::Rect probeCorrection(const WallHitInfo& probe, const WallHitInfo& record) {
    // A record starting at x 10 has a LEFT probe starting at 9, so the origin part is 1 and 9 + 1
    // leads back to 10. The size part is a difference too: added to the probe's size it gives
    // record.size again.
    return engine::Rect(record.boundMin - probe.boundMin,
                        engine::Size(record.size.width - probe.size.width, record.size.height - probe.size.height));
}

// Also the order in which touched tiles are collected and tile walls are reported.
constexpr int PROBE_ORDER[] = {LEFT, DOWN, RIGHT, UP};

// The side a gravity vector points to.
int gravitySide(const engine::Vec2& g) {
    // The larger component decides, and a tie goes to the vertical side: (3, -2) gives RIGHT, (2,
    // -2) gives DOWN. A zero vector falls through to LEFT, so the caller has to rule it out
    // separately.
    const float ax = std::abs(g.x);
    const float ay = std::abs(g.y);
    if (g.y > 0) {
        if (g.x > 0) return ay >= ax ? UP : RIGHT;
        if (g.x < 0) return ay < ax ? LEFT : UP;
        return UP;
    }
    if (g.y < 0) {
        if (g.x < 0) return ay >= ax ? DOWN : LEFT;
        if (g.x > 0) return ay >= ax ? DOWN : RIGHT;
        return DOWN;
    }
    return g.x > 0 ? RIGHT : LEFT;
}

// Directions are numbered like a keypad: 1, 4 and 7 lie to the left, 3, 6 and 9 to the right, 7 to
// 9 up and 1 to 3 down, as checkHitTileWallAt reads them.
int keypadOf(const engine::Vec2& v) { return getDirectionFromDegree(getDegreeFromVector(v)); }

// One axis of a carried object's new position, kept at its whole-pixel
// distance from the carrier.
float alignToCarrier(float next, float carrier, float carrierOld, float carried) {
    // Compares the whole-pixel gap after the move (a) with the one before (b). With the carrier
    // going from 10.9 to 11.4 and the carried from 5.2 to 5.7, the gap would grow from 5 to 6, so
    // next becomes 6. With 10.2 to 10.9 and 5.9 to 6.6 it would shrink from 5 to 4, so next
    // becomes 5.99. Without this the carried object would jitter by a pixel against its carrier.
    const int a = static_cast<int>(carrier) - static_cast<int>(next);
    const int b = static_cast<int>(carrierOld) - static_cast<int>(carried);
    if (a == b) return next;
    return b < a ? static_cast<float>(static_cast<int>(next + 1))
                 : static_cast<float>(static_cast<int>(next - 1)) + ALIGN_FRACTION;
}

}  // namespace

// --- the record step -----------------------------------------------------------------------------

engine::Vec2 ObjectCollision::newUpdateWallHitInfo(LockObjList& lockList, WallHitInfo& record, int& wallBit,
                                                   std::vector<HitTileWall>* touchedTileWalls,
                                                   std::vector<HitTileWall>* aheadTileWalls, int& slopeBit,
                                                   const engine::Vec2& move, ObjectPointerList*, ObjectPointerList*,
                                                   TileList& wallTiles, SlopeList* slopes, bool firstRecord) {
    Object* owner = _object;
    // The record arrives already placed at the end of the move, so the displacement measured from
    // here is the correction made by the resolver, not the move itself. A record that meets
    // nothing returns zero.
    const engine::Vec2 startMin = record.boundMin;
    const engine::Size size(record.boundMax.x - record.boundMin.x, record.boundMax.y - record.boundMin.y);
    moveWallHitInfoInSteps(lockList, owner, record, move, _objectList, wallTiles, slopeBit, slopes, firstRecord);
    const engine::Vec2 displacement = record.boundMin - startMin;

    // The resolver may have shifted boundMin alone, as its upper-slope snap does, so the other
    // corner and the centre are rebuilt from it. The record then grows by 1 to let the query reach
    // neighbours that merely touch it.
    placeRecord(record, record.boundMin, size);
    growRecord(record, 1);
    record.initHit(nullptr);

    // The candidates around the moved record. The query takes the move as
    // an offset: the owner itself stays where it is, since other passes may
    // read it meanwhile.
    _objectList.clear();
    SceneLayer* layer = owner->getSceneLayer();
    const data::ObjectData* definition = owner->getObjectData();
    const data::ObjectPhysicsSettingData* physics = definition ? definition->getPhysicsSetting() : nullptr;
    // An owner that follows connected physics skips the query. The list stays empty for it, so the
    // side lists below gain nothing.
    if (layer && !(physics && physics->getFollowConnectedPhysics())) {
        // The nodes found are handed to the owner's callback. The displacement is passed along
        // because the query must look around the corrected place, while the owner still stands at
        // the uncorrected one.
        layer->updateThreadWallCollision(
            owner, [owner](CollisionNode* node) { owner->callbackDetactionWallCollision(node); }, displacement);
        sortByUpdateOrder(_objectList);
    }

    // Back to the true size before the side tests, which add their own NEAR margins; left grown,
    // the record would count neighbours a pixel too far away.
    growRecord(record, -1);
    if (!ignoresOtherWalls(owner)) {
        // Their wall areas are read: each is held, as their own passes move
        // them.
        HeldObjects held(lockList);
        for (Object* other : _objectList) held.hold(other);
        updateSideWallObjectLists(record, owner, _objectList, _leftWallObjectList.get(), _rightWallObjectList.get(),
                                  _upWallObjectList.get(), _downWallObjectList.get());
    }

    const int kind = layerKindOf(owner);
    const int layerId = owner->getLayerId();
    // Fetches the tiles around the record grown by 1, so that walls it only touches are included,
    // and leaves the record's bounds as they were. The size is stored again because the limits are
    // initialised while the record is still grown.
    const auto queryTiles = [&] {
        growRecord(record, 1);
        record.initHit(nullptr);
        wallTiles = getLayerWallTileList(kind, layerId, owner, record.boundMin, record.boundMax, engine::Vec2::ZERO);
        growRecord(record, -1);
        record.size = size;
    };
    queryTiles();

    // Touched sides, from tiles only.
    wallBit = 0;
    // This pass honours the owner's own tile settings (allTiles is false) and decides wallBit and
    // the tiles whose gimmicks run. The objects argument is null, so other objects cannot set a
    // bit here.
    TileList touchedTiles;
    for (int side : PROBE_ORDER) {
        WallHitInfo probe = probeOf(record, side);
        updateWallHitInfoByWalls(owner, probe, move, nullptr, wallTiles, false, probeCorrection(probe, record));
        if (sideTouches(probe, side)) wallBit |= side;
        collectHitTileWallTiles(probe, touchedTiles);
    }
    if (wallBit != 0) applyTileGimmicks(owner, touchedTiles, 0, nullptr);

    // Asked again because the gimmicks have just run on the touched tiles; the second pass must
    // see the tiles as they are now. It tests with allTiles set and fills touchedTileWalls without
    // changing wallBit.
    queryTiles();
    for (int side : PROBE_ORDER) {
        WallHitInfo probe = probeOf(record, side);
        updateWallHitInfoByWalls(owner, probe, move, nullptr, wallTiles, true, probeCorrection(probe, record));
        if (!sideTouches(probe, side) || !touchedTileWalls) continue;
        // A probe can meet tiles on several sides, but it reports just those on the side it was
        // grown for; the other sides have probes of their own.
        for (const auto& [bits, tile] : probe.touchedTiles) {
            if (bits & side) touchedTileWalls->push_back({side, tile});
        }
    }

    collectAheadTileWalls(record, move, aheadTileWalls);

    if (slopes && !slopes->empty()) {
        collectTouchedSlopes(record, slopes, owner->getSlopeTouchedList());
        applySlopeGimmicks(owner, owner->getSlopeTouchedList());
    }
    return displacement;
}

// --- the step resolver ---------------------------------------------------------------------------

void ObjectCollision::moveWallHitInfoInSteps(LockObjList& lockList, Object* owner, WallHitInfo& record,
                                             const engine::Vec2& move, std::vector<Object*>& objects,
                                             TileList& wallTiles, int& slopeBit, SlopeList* slopes,
                                             bool firstRecord) {
    // Candidates: the live list loses the objects found out of reach; the
    // snapshot is what one step walks.
    std::vector<Object*> live;
    // Null entries go here, so the loops below may use each object without testing it.
    for (Object* object : objects) {
        if (object) live.push_back(object);
    }
    std::vector<Object*> snapshot = live;

    const engine::Size size = record.size;
    const engine::Vec2 engineMove(move.x, -move.y);
    // The record comes in at the end of the move, so cur is the target and prev is found by going
    // back. With boundMin (100, 50) and a scene move of (4, -3), engineMove is (4, 3) and prev
    // starts at (96, 47). Every later correction is made to these two rects, and the steps run
    // between them.
    engine::Rect cur(record.boundMin, size);
    engine::Rect prev(cur.origin - engineMove, size);

    const bool course = courseRunning(owner);
    // A running course decides the owner's path by itself: tiles and slopes are not tested, and
    // the owner is not pushed out of others, though it still pushes them.
    const bool tilesTested = tileBits(owner) != 0 && !ignoresTiles(owner) && !course;
    const bool slopesTested = !course;
    const data::ObjectData* definition = owner->getObjectData();
    const float stepUp = definition && definition->getMoveAroundWithinDots()
                             ? static_cast<float>(definition->getDotsToMoveAround())
                             : 0.0f;
    ObjectMovement* movement = owner->getObjectMovement();
    ObjectCollision* hit = owner->getObjectCollision();
    const WallHitInfoGroup* oldGroup = hit ? hit->getOldWallHitInfoGroup() : nullptr;
    SlopeList* passable = owner->getPassableSlopeTouchedList();

    // Buried where it was: out along the move, or held.
    if (tilesTested && rectHitsAnyTile(prev, wallTiles)) {
        engine::Rect out = prev;
        if (!pushRectOutOfTiles(owner, out, wallTiles)) {
            engine::Vec2 to = prev.origin;
            // The first frame in which no way out is found still tries a push along each axis;
            // once the flag is set, the record is held at prev. Returning here skips the steps and
            // the carrying, and keeps the flag set until a later frame gets through to the end.
            if (!owner->getBuriedInWallFlag())
                to += engine::Vec2(getTilePushX(prev, wallTiles, engineMove.x),
                                   getTilePushY(prev, wallTiles, engineMove.y));
            placeRecord(record, to, size);
            owner->setBuriedInWallFlag(true);
            return;
        }
        // Both rects shift by the same amount, so the frame's move keeps its length and direction
        // and merely starts from the free place.
        cur.origin += out.origin - prev.origin;
        prev = out;
    }

    // Slopes first, for the first record.
    bool slopeHitMark = false;
    if (slopesTested && firstRecord) {
        if (!slopes || slopes->empty()) {
            // With no slopes around, the slopes noted as passable are forgotten, so they do not
            // carry over to the next contact.
            if (passable && !passable->empty()) passable->clear();
        } else {
            // Passed in as the whole move; after a hit it holds the correction, which is added to
            // cur.
            engine::Vec2 d = cur.origin - prev.origin;
            bool lower = false;
            bool upper = false;
            if (updateSlopeContacts(owner, lower, upper, slopes, d,
                                    objectSwitch(owner, data::EnumObjectSystemSwitch::SlipOnSlope))) {
                if (lower) slopeBit |= SLOPE_LOWER;
                if (upper) slopeBit |= SLOPE_UPPER;
                // A hit that is neither lower nor upper ends the sideways motion. For the other
                // two, slopeHitMark is set, and tile pushes later in this frame then leave the
                // movement's speed alone.
                if (!lower && !upper) {
                    if (movement) movement->resetX();
                } else {
                    slopeHitMark = true;
                }
                cur.origin += d;
            }
        }
    }

    // The box the whole move sweeps, with a margin.
    const engine::Rect swept = cur.unionWithRect(prev);
    // The margin on each axis is the distance from the record's near edge to the far edge of the
    // swept box, plus NEAR. A record 10 wide moving from x 96 to 100 sweeps 96..110; the margin is
    // 10 + NEAR, so the box runs from 86 - NEAR to 120 + NEAR. Objects outside it are dropped for
    // the rest of the frame.
    const engine::Rect sweep(swept.origin.x - (swept.getMaxX() - record.boundMin.x + NEAR),
                             swept.origin.y - (swept.getMaxY() - record.boundMin.y + NEAR),
                             swept.size.width + 2 * (swept.getMaxX() - record.boundMin.x + NEAR),
                             swept.size.height + 2 * (swept.getMaxY() - record.boundMin.y + NEAR));
    // Tells whether a tile or slope lies in reach at all. If not, the steps below skip the tile
    // and slope check, and can even end early.
    bool near = false;
    if (tilesTested) {
        for (const Tile* tile : wallTiles) {
            const engine::Rect r = tile ? tile->convertToLayerSpaceRect() : engine::Rect();
            // The tile is shrunk first, so one that only brushes the edge of the box does not
            // count.
            if (tile && shrunk(r, NEAR).intersectsRect(sweep)) {
                near = true;
                break;
            }
        }
    }
    if (!near && firstRecord && slopes) {
        for (int i = 0; i < slopes->getCount() && !near; ++i) near = slopeTouchesRect(slopes->at(i), sweep);
    }

    const data::SceneData* sceneData = owner->getSceneData();
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    float scenePixels = 0;
    if (sceneData && project) {
        scenePixels = engine::Vec2(static_cast<float>(sceneData->getHorzScreenCount() * project->getScreenWidth()),
                                   static_cast<float>(sceneData->getVertScreenCount() * project->getScreenHeight()))
                          .getLength();
    }
    const int steps = getWallStepCount(swept, size, move, scenePixels);

    const bool ignoreOthers = ignoresOtherWalls(owner);
    const bool pushedByObjects = pushedBack(owner);
    const auto lerpAxis = [](float from, float to, float t) { return from == to ? from : from + (to - from) * t; };
    // The path is read from prev and cur anew in each step, so a correction made in one step bends
    // the steps that follow. With 4 steps, step 2 goes from a quarter to half of the way.
    for (int i = 1; i <= steps; ++i) {
        const float t0 = static_cast<float>(i - 1) / static_cast<float>(steps);
        const float t1 = static_cast<float>(i) / static_cast<float>(steps);
        const engine::Vec2 p0(lerpAxis(prev.origin.x, cur.origin.x, t0), lerpAxis(prev.origin.y, cur.origin.y, t0));
        const engine::Vec2 p1(lerpAxis(prev.origin.x, cur.origin.x, t1), lerpAxis(prev.origin.y, cur.origin.y, t1));
        engine::Vec2 stepMove = p1 - p0;
        placeRecord(record, p1, size);

        if (!ignoreOthers) {
            bool dropped = false;
            // Takes the object out of live, not out of snapshot, which is being walked at that
            // moment; snapshot takes over the shorter list once the walk is done.
            const auto drop = [&live, &dropped](Object* other) {
                live.erase(std::remove(live.begin(), live.end(), other), live.end());
                dropped = true;
            };
            for (Object* other : snapshot) {
                if (other->getDisabled() || other->getForceDisabled() || other->getLayerId() != owner->getLayerId() ||
                    !mutualGroups(owner, other) || ignoresOtherWalls(other)) {
                    drop(other);
                    continue;
                }
                // Held before its walls are read, since its own pass may be moving them. The guard
                // releases it on every way out of this round, the continues included.
                lockObjListAdd(lockList, other);
                const UnlockObjectOnExit unlock = unlockObjectOnExit(lockList, other);
                std::unique_ptr<WallHitInfoGroup> group = wallGroupOf(other);
                // Two distances are told apart: outside the sweep box the object is dropped for
                // good, while one that merely misses the record in this step stays for the later
                // steps.
                if (!group->getRect().intersectsRect(sweep)) {
                    drop(other);
                    continue;
                }
                if (!group->getRect().intersectsRect(record.getRect())) continue;

                const bool otherPushed = mayPushNow(other);
                ObjectCollision* otherWalls = other->getObjectWallCollision();
                engine::Vec2 by = stepMove;
                bool correct = true;
                // The cases depend on who gives way. If both do, the other is pushed first and its
                // areas are read again, so the owner is corrected against the place it ended up
                // in. If only the owner does, no branch applies and the correction below is all
                // that happens.
                if (pushedByObjects && otherPushed) {
                    if (!courseRunning(other) && otherWalls) {
                        engine::Vec2 push = stepMove;
                        otherWalls->pushObject(lockList, *group, push, cur, owner);
                        group = wallGroupOf(other);
                    }
                } else if (!pushedByObjects && !otherPushed) {
                    const data::ObjectData* otherDefinition = other->getObjectData();
                    const SceneLayer* layer = owner->getSceneLayer();
                    // An owner fixed in the camera, outside a menu layer, is not corrected against
                    // an object that scrolls with the scene; further down the correction is given
                    // to that object instead.
                    if (definition && definition->getFixedInCamera() && otherDefinition &&
                        !otherDefinition->getFixedInCamera() && layer &&
                        layer->getType() != SceneLayer::EnumType::Menu) {
                        correct = false;
                    }
                } else if (!pushedByObjects && otherPushed) {
                    engine::Vec2 push = stepMove;
                    // Without movement in this step, the push comes from how far the record has
                    // shifted since the old group: its middle in x and its bottom in y. Thus a
                    // record that only grew evenly sideways or upward gives no push. An old middle
                    // of 50 and a present one of 53 push by 3.
                    if (push.isZero()) {
                        const std::optional<engine::Rect> old = recordRectIn(oldGroup, record.id);
                        if (old) push = engine::Vec2(prev.getMidX() - old->getMidX(), prev.getMinY() - old->getMinY());
                    }
                    if (!courseRunning(other) && otherWalls) {
                        otherWalls->pushObject(lockList, *group, push, cur, owner);
                        group = wallGroupOf(other);
                    }
                    // A push that came to nothing while the owner moved: the
                    // other is held fast and stops the owner as a wall does.
                    if (push.isZero() && stepMove.isZero()) continue;
                    by = push.isZero() ? stepMove : push;
                }
                if (course) continue;

                // Out of the other's areas, from where the record was.
                engine::Rect from = prev;
                pushRectOutOfWallGroup(from, cur.origin, by, *group);
                const engine::Vec2 d = stepMove.isZero() ? engine::Vec2::ZERO : p1 - from.origin;
                if (!correct) {
                    // A camera-fixed owner moves the other instead.
                    if (otherWalls && !other->isHeldByWaitingPass()) {
                        engine::Vec2 push = d;
                        otherWalls->pushObject(lockList, *group, push, cur, owner);
                    }
                    continue;
                }
                bool pushedX = false;
                bool pushedY = false;
                pushWallHitInfoOutOfGroup(record, d, *group, pushedX, pushedY);
                // Only cur is corrected, so later steps head from the same start to the new
                // target. stepMove is then measured from prev rather than from the step's start,
                // and the objects still to come in this step are tested with that longer move.
                if (pushedX) cur.origin.x = record.boundMin.x;
                if (pushedY) cur.origin.y = record.boundMin.y;
                if (pushedX || pushedY) stepMove = record.boundMin - prev.origin;
            }
            if (dropped) snapshot = live;
        }

        if (!tilesTested) {
            record.adjustHit();
            continue;
        }
        // Where the record lay in the old group; a record that is new in this frame has no entry
        // there and uses prev.
        const std::optional<engine::Rect> oldRect = recordRectIn(oldGroup, record.id);
        const engine::Rect old = oldRect ? *oldRect : prev;
        const engine::Vec2 delta = old.origin - cur.origin;
        if (!owner->getJumping() && !owner->getFalling() && !stepMove.isZero() && !owner->isExternalValueXy())
            refreshWallCollisionTileList(wallTiles, (p1 - prev.origin) + delta);
        if (!near) {
            // With no tile, slope or object left in reach nothing can stop the record, so it goes
            // straight to cur and the remaining steps are saved. While objects remain, the loop
            // has to go on for them.
            if (snapshot.empty()) {
                placeRecord(record, cur.origin, size);
                record.adjustHit();
                break;
            }
            record.adjustHit();
            continue;
        }
        bool pushedX = false;
        bool pushedY = false;
        applySlopeCheckToWallHitInfo(record, pushedX, pushedY, stepUp, wallTiles, slopes, passable, stepMove, delta,
                                     old, owner->getFalling(), slopeHitMark);
        // Setting both ends of the path to the same value freezes this axis for the remaining
        // steps while the other goes on. A record going from x 96 to 100 and stopped at 98 stays
        // at 98, yet can still slide along the wall in y.
        if (pushedX) {
            cur.origin.x = prev.origin.x = record.boundMin.x;
            if (!slopeHitMark && movement) movement->resetX();
        }
        if (pushedY) {
            cur.origin.y = prev.origin.y = record.boundMin.y;
            if (!slopeHitMark && movement) movement->resetY();
        }
    }

    if (!course) {
        if (tilesTested) {
            const data::ObjectCommandTemplateMoveData* command = templateCommand(owner);
            // The fallback only has to differ from 1, the one type that rules out a floor below;
            // an owner without a command is then judged by its movement bits and by jumping.
            const int moveType = command ? static_cast<int>(command->getMoveType()) : 7;
            const bool noFloor =
                (movement && (movement->getMoveSideBit() & 1u) != 0) || moveType == 1 || owner->getJumping();
            engine::Vec2 snap;
            // The last correction comes after all steps and uses the final rect. The snap is an
            // offset to take away, so bounds and centre move by it together.
            if (snapRectToTileEdges(cur, snap, wallTiles, boundsRectOf(oldGroup), owner, noFloor)) {
                cur.origin -= snap;
                record.boundMin -= snap;
                record.boundMax -= snap;
                record.centre -= snap;
            }
        } else if (firstRecord && (slopeBit & SLOPE_UPPER)) {
            // Without tile tests, an upper slope still sets the height. The rect drops by the
            // measured distance, and the caller rebuilds the rest of the record from boundMin.
            float distance = 0;
            if (getSlopeDistToUpper(slopes, cur, distance)) {
                cur.origin.y -= distance;
                record.boundMin.y -= distance;
            }
        }
    }

    // By now snapshot holds the objects that stayed in reach through the steps, so the dropped
    // ones are not carried.
    if (!ignoreOthers) carryObjects(lockList, owner, record, snapshot, wallTiles);
    owner->setBuriedInWallFlag(false);
}

namespace {

// The most steps one record walks in a frame, scene or no scene: a record
// moving farther than this in a frame steps more than a pixel at a time.
constexpr int MAX_WALL_STEPS = 4096;

}  // namespace

int ObjectCollision::getWallStepCount(const engine::Rect& swept, const engine::Size& recordSize,
                                      const engine::Vec2& move, float scenePixelLength) {
    // In double and compared before any conversion: a tiny record on a long
    // move gives a ratio far past int, a broken box none at all.
    double steps = 2;
    // Compares squared diagonals. A 10 x 10 record moving 30 to the right sweeps 40 x 10: 1700 /
    // 200 is 8.5, so it takes 8 steps. A record without extent or a zero move keeps the 2 steps
    // set above.
    const double recordSq = double{recordSize.width} * recordSize.width + double{recordSize.height} * recordSize.height;
    if (!move.isZero() && recordSq > 0.001) {
        const double sweptSq =
            double{swept.size.width} * swept.size.width + double{swept.size.height} * swept.size.height;
        steps = std::floor(sweptSq / recordSq);
        // Written as a negated test so that a ratio that is not a number also ends in 2 steps. A
        // short move lands here as well: 12 x 10 over 10 x 10 gives 1, and becomes 2.
        if (!(steps > 1)) steps = 2;
    }
    // A move across more than the whole scene walks one step per pixel, but
    // no more steps than the scene is long: past it there is nothing to
    // stop at, and a runaway move must not query objects and tiles a
    // million times.
    const double scene = std::isfinite(scenePixelLength) ? std::max(std::floor(double{scenePixelLength}), 0.0) : 0.0;
    // A 2 x 2 record moving 200 gives 40808 / 8 = 5101. In a scene 1500 long that is too many, so
    // the swept diagonal of 202 decides and it takes 202 steps. Without a scene the value is 0 and
    // this branch is always taken: the count is the diagonal in pixels, up to MAX_WALL_STEPS, even
    // for a record at rest.
    if (steps > scene) {
        const double length = std::floor(std::hypot(double{swept.size.width}, double{swept.size.height}));
        const double most = scene > 0 ? scene : MAX_WALL_STEPS;
        steps = std::isfinite(length) ? std::min(length, most) : 2;
    }
    // The lower bound gives an empty box one step, so the caller never divides by 0; the upper
    // bound keeps the conversion to int in range.
    return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(MAX_WALL_STEPS)));
}

// --- carrying ------------------------------------------------------------------------------------

void ObjectCollision::carryObjects(LockObjList& lockList, Object* owner, const WallHitInfo& record,
                                   const std::vector<Object*>& objects, const TileList& wallTiles) {
    // How far the carrier has come since its old position, with y turned to layer space. A carrier
    // at rest returns at once, so nothing is carried and nothing is added to its lift list either.
    const engine::Vec2 position = scenePositionOf(owner);
    const engine::Vec2 oldPosition = owner->getOldPosition2();
    const engine::Vec2 v(position.x - oldPosition.x, -(position.y - oldPosition.y));
    if (v.isZero()) return;
    ObjectCollision* hit = owner->getObjectCollision();
    const WallHitInfoGroup* ownGroup = hit ? hit->getWallHitInfoGroup() : nullptr;
    ObjectMovement* movement = owner->getObjectMovement();

    for (Object* other : objects) {
        const ObjectCollision* otherWalls = other->getObjectWallCollision();
        const ObjectPointerList* otherDown = otherWalls ? otherWalls->getDownWallObjectList() : nullptr;
        // The other's own lists belong to its pass: only its wall record's
        // lists, which lock themselves, are read here.
        const bool standing = (otherDown && otherDown->contains(owner)) || _upWallObjectList->contains(other) ||
                              (owner->getUpWallObjectList() && owner->getUpWallObjectList()->contains(other));
        const ObjectMovement* otherMovement = other->getObjectMovement();
        // Besides standing there, an object must be able to ride lifts or be jumping. One on a
        // course, or one that ignores other walls, stays where it is.
        if (!standing || courseRunning(other) || ignoresOtherWalls(other) ||
            !((otherMovement && otherMovement->getCanMoveLift()) || other->getJumping()))
            continue;

        lockObjListAdd(lockList, other);
        const UnlockObjectOnExit unlock = unlockObjectOnExit(lockList, other);
        // A pass in the middle of its work on the other has it where it is.
        if (other->isHeldByWaitingPass()) continue;
        std::unique_ptr<WallHitInfoGroup> group = wallGroupOf(other);
        // The gap between the carried areas' bottoms and the carrier's tops.
        float gap = 0;
        if (ownGroup) {
            for (const WallHitInfo& g : group->getWallHitInfoList()) {
                const engine::Rect gr = g.getRect();
                // Narrowed in x only, so an area that just touches the carrier's side is not taken
                // as standing on it.
                const engine::Rect narrowed(gr.origin.x + NEAR, gr.origin.y, gr.size.width - NEAR_TWICE, gr.size.height);
                for (const WallHitInfo& o : ownGroup->getWallHitInfoList()) {
                    if (!narrowed.intersectsRect(o.getRect())) continue;
                    const float value = g.boundMin.y - o.boundMax.y;
                    // Of all overlapping pairs the largest distance wins, whatever its sign:
                    // positive means the carried object hovers over the top, negative that it has
                    // sunk in.
                    if (std::abs(value) > std::abs(gap)) gap = value;
                }
            }
        }
        // A jumping object further than NEAR from the top has left the carrier and is not moved,
        // though it is still added to the lift list below.
        if (!(other->getJumping() && (gap < -NEAR || gap > NEAR))) {
            // Closes the gap along with the move: with v.y at -3 and a gap of 2, the carried
            // object goes down by 5.
            const engine::Vec2 carry(v.x, v.y - gap);
            const engine::Rect merged = group->getRect();
            WallHitInfo moved;
            moved.boundMin = merged.origin + carry;
            moved.boundMax = moved.boundMin + engine::Vec2(merged.size.width, merged.size.height);
            moved.centre = moved.boundMin + engine::Vec2(merged.size.width / 2, merged.size.height / 2);
            moved.initHit(nullptr);
            const ObjectCollision* otherHit = other->getObjectCollision();
            bool pushedX = false;
            bool pushedY = false;
            // The carried object's merged area is tried at its new place against the carrier's
            // tiles, so it is not carried into a wall. What is left of the carry after the pushes
            // becomes the shift.
            applySlopeCheckToWallHitInfo(moved, pushedX, pushedY, 0, wallTiles, nullptr, nullptr, carry,
                                         engine::Vec2::ZERO,
                                         boundsRectOf(otherHit ? otherHit->getOldWallHitInfoGroup() : nullptr), false,
                                         false);
            const engine::Vec2 shift = moved.boundMin - merged.origin;
            const engine::Vec2 current = scenePositionOf(other);
            // Back to scene space: the shift's y is subtracted, as the position counts downward.
            engine::Vec2 next(current.x + shift.x, current.y - shift.y);
            if (record.size.width > 0 && merged.size.height > 0) {
                next.x = alignToCarrier(next.x, position.x, oldPosition.x, current.x);
                next.y = alignToCarrier(next.y, position.y, oldPosition.y, current.y);
            }
            // A rising carrier lifts by its own wall: the carried keeps its y.
            if (v.y > 0) next.y = current.y;
            other->setPosition(next);
        }
        if (movement && movement->getObjectMoveLiftList()) movement->getObjectMoveLiftList()->add(other);
    }
}

// --- limits from walls ---------------------------------------------------------------------------

void ObjectCollision::updateWallHitInfoByWalls(Object* owner, WallHitInfo& record, const engine::Vec2& move,
                                               const std::vector<Object*>* objects, const TileList& tiles,
                                               bool allTiles, const engine::Rect& correction) {
    if (objects && !ignoresOtherWalls(owner)) {
        const bool ownPushed = pushedBack(owner);
        const ObjectMovement* ownMovement = owner ? owner->getObjectMovement() : nullptr;
        for (Object* other : *objects) {
            if (!other || !mutualGroups(owner, other)) continue;
            const bool otherPushed = pushedBack(other);
            // An object that gives way is no wall to an owner that does not.
            if (!ownPushed && otherPushed) continue;
            bool changed = false;
            // The combined assignment evaluates narrow() for each quad even after one has changed
            // a limit; a short-circuiting test would leave the later quads out.
            for (const Vertex4& quad : wallQuadsOf(other)) changed |= narrow(record, quad.getRect());
            if (!changed || !otherPushed) continue;
            const ObjectMovement* otherMovement = other->getObjectMovement();
            const engine::Vec2 a = ownMovement ? ownMovement->getMoveVelocity() : engine::Vec2::ZERO;
            const engine::Vec2 b = otherMovement ? otherMovement->getMoveVelocity() : engine::Vec2::ZERO;
            // Adds up over the objects, so two that each give way contribute both of their pushes.
            record.push += engine::Vec2(combinedVelocity(a.x, b.x), combinedVelocity(a.y, b.y));
        }
    }

    ObjectCollision* hit = owner ? owner->getObjectCollision() : nullptr;
    // The same record in the previous and the current group, matched by id. One-sided tiles need
    // to know from which side the record came, and its present rect alone may already overlap the
    // tile.
    const std::optional<engine::Rect> prev =
        hit ? recordRectIn(hit->getPrevWallHitInfoGroup(), record.id) : std::nullopt;
    const std::optional<engine::Rect> cur = hit ? recordRectIn(hit->getWallHitInfoGroup(), record.id) : std::nullopt;
    const engine::Rect own(record.boundMin + correction.origin,
                           engine::Size(record.size.width + correction.size.width,
                                        record.size.height + correction.size.height));
    // Whether the record, where it was or is, lay on the tile's side.
    const auto anyOf = [&](auto&& test) { return (prev && test(*prev)) || (cur && test(*cur)) || test(own); };

    for (Tile* tile : tiles) {
        if (!tile) continue;
        // An owner that tests no tiles is still stopped by limit tiles, while others are skipped
        // for it. With allTiles set the owner's own switches do not matter here.
        if (tile->getType() != Tile::EnumType::Limit && !allTiles && (tileBits(owner) == 0 || ignoresTiles(owner))) {
            record.adjustHit();
            continue;
        }
        if (!isTileWallForObject(owner, tile, allTiles)) continue;
        const engine::Rect t = tile->convertToLayerSpaceRect();
        const int bits = tile->getWallBit();
        // A tile walled on all sides blocks with its whole rect, whichever way the record moves or
        // came from.
        if (bits == WALL_ALL) {
            if (narrow(record, t)) recordTile(record, tile, bits);
            continue;
        }
        // A wall on one side holds only a record that comes from that side. Here the move must not
        // go up (its y counts downward) and the bottom must have been at or above the tile's top,
        // within NEAR. For a tile spanning 0..32 in y, the strip is 29.8..32. A record rising from
        // below passes, and a zero move still counts, so a resting one keeps its floor.
        if ((bits & UP) && move.y >= 0 &&
            anyOf([&](const engine::Rect& r) { return r.getMinY() + NEAR >= t.getMaxY(); }) &&
            narrow(record, engine::Rect(t.origin.x, t.getMaxY() - STRIP, t.size.width, STRIP)))
            recordTile(record, tile, bits);
        if ((bits & LEFT) && move.x >= 0 &&
            anyOf([&](const engine::Rect& r) { return r.getMaxX() - NEAR <= t.getMinX(); }) &&
            narrow(record, engine::Rect(t.origin.x, t.origin.y, STRIP, t.size.height)))
            recordTile(record, tile, bits);
        if ((bits & RIGHT) && move.x <= 0 &&
            anyOf([&](const engine::Rect& r) { return r.getMinX() + NEAR >= t.getMaxX(); }) &&
            narrow(record, engine::Rect(t.getMaxX() - STRIP, t.origin.y, STRIP, t.size.height)))
            recordTile(record, tile, bits);
        if ((bits & DOWN) && move.y <= 0 &&
            anyOf([&](const engine::Rect& r) { return r.getMaxY() - NEAR <= t.getMinY(); }) &&
            narrow(record, engine::Rect(t.origin.x, t.origin.y, t.size.width, STRIP)))
            recordTile(record, tile, bits);
    }
    record.adjustHit();
}

// --- side lists ----------------------------------------------------------------------------------

void ObjectCollision::updateSideWallObjectLists(const WallHitInfo& record, Object* owner,
                                                const std::vector<Object*>& objects, ObjectPointerList* left,
                                                ObjectPointerList* right, ObjectPointerList* up,
                                                ObjectPointerList* down) {
    // Skips missing lists and objects already listed; an object with several quads on the same
    // side would otherwise be entered more than once.
    const auto join = [](ObjectPointerList* list, Object* object) {
        if (list && object && !list->contains(object)) list->add(object);
    };
    for (Object* other : objects) {
        if (!other || ignoresOtherWalls(other) || !mutualGroups(owner, other)) continue;
        const ObjectCollision* theirs = other->getObjectWallCollision();
        ObjectPointerList* theirLeft = theirs ? theirs->getLeftWallObjectList() : nullptr;
        ObjectPointerList* theirRight = theirs ? theirs->getRightWallObjectList() : nullptr;
        ObjectPointerList* theirUp = theirs ? theirs->getUpWallObjectList() : nullptr;
        ObjectPointerList* theirDown = theirs ? theirs->getDownWallObjectList() : nullptr;
        for (const Vertex4& quad : wallQuadsOf(other)) {
            const engine::Rect q = quad.getRect();
            // The two must share some height beyond the margins before they can be side by side;
            // one that merely stands on top of the other fails this.
            if (record.boundMax.y >= q.getMinY() + NEAR && record.boundMin.y <= q.getMaxY() - NEAR_TWICE) {
                // The centre decides the side. For a record spanning 100..110, an object at
                // 80..100 starts left of the centre at 105 and reaches the left edge, so it is on
                // the left; it ends before 105, so it is not on the right. One spanning 80..130
                // enters both lists. Each contact is also noted in the other's opposite list.
                if (q.getMinX() <= record.centre.x && q.getMaxX() >= record.boundMin.x - NEAR) {
                    join(left, other);
                    join(theirRight, owner);
                }
                if (q.getMaxX() >= record.centre.x && q.getMinX() <= record.boundMax.x + NEAR) {
                    join(right, other);
                    join(theirLeft, owner);
                }
            }
            // The same test with the axes exchanged: shared width first, then below or above by
            // the centre's height.
            if (record.boundMax.x >= q.getMinX() + NEAR && record.boundMin.x <= q.getMaxX() - NEAR_TWICE) {
                if (q.getMinY() <= record.centre.y && q.getMaxY() >= record.boundMin.y - NEAR) {
                    join(down, other);
                    join(theirUp, owner);
                }
                if (q.getMaxY() >= record.centre.y && q.getMinY() <= record.boundMax.y + NEAR) {
                    join(up, other);
                    join(theirDown, owner);
                }
            }
        }
    }
}

// --- touched and ahead tile walls ----------------------------------------------------------------

void ObjectCollision::collectHitTileWallTiles(const WallHitInfo& record, TileList& tiles) {
    // Keeps the order of touching and takes each tile once, although a tile may be noted by
    // several probes. Entries with an empty mask are taken too.
    for (const auto& entry : record.touchedTiles) {
        if (entry.second && std::find(tiles.begin(), tiles.end(), entry.second) == tiles.end())
            tiles.push_back(entry.second);
    }
}

int ObjectCollision::checkHitTileWallAt(int direction, float x, float y, float width, float height,
                                        const engine::Vec2& move, std::vector<HitTileWall>* ahead) const {
    Object* owner = _object;
    WallHitInfo probe;
    probe.boundMin = engine::Vec2(x, y);
    probe.boundMax = engine::Vec2(x + width, y + height);
    // Rounded down to whole pixels: x 10 with a width of 5 gives 12, not 12.5.
    probe.centre = engine::Vec2(std::floor((2 * x + width) / 2), std::floor((2 * y + height) / 2));
    probe.initHit(nullptr);
    const TileList tiles = getLayerWallTileList(layerKindOf(owner), owner->getLayerId(), owner, probe.boundMin,
                                                probe.boundMax, engine::Vec2::ZERO);
    // The correction is zero because this probe is not a grown copy of a record; its own rect is
    // the one the partial walls are tested with.
    updateWallHitInfoByWalls(owner, probe, move, nullptr, tiles, true, engine::Rect());
    int mask = 0;
    // A diagonal direction asks for two sides: 7 tests LEFT and UP. Direction 5 matches none, so
    // its mask is 0 and no tile is reported.
    if ((direction == 1 || direction == 4 || direction == 7) && sideTouches(probe, LEFT)) mask |= LEFT;
    if ((direction == 3 || direction == 6 || direction == 9) && sideTouches(probe, RIGHT)) mask |= RIGHT;
    if ((direction == 1 || direction == 2 || direction == 3) && sideTouches(probe, DOWN)) mask |= DOWN;
    if ((direction == 7 || direction == 8 || direction == 9) && sideTouches(probe, UP)) mask |= UP;
    if (ahead) {
        for (const auto& [bits, tile] : probe.touchedTiles) {
            // A tile is reported with the whole mask, not just its own sides: in a diagonal probe,
            // a tile touched on the left carries the upper bit too if that side was reached.
            if (bits & mask) ahead->push_back({mask, tile});
        }
    }
    return mask;
}

void ObjectCollision::collectAheadTileWalls(const WallHitInfo& record, const engine::Vec2& move,
                                            std::vector<HitTileWall>* ahead) const {
    Object* owner = _object;
    const ObjectMovement* movement = owner->getObjectMovement();
    engine::Vec2 gravity = movement ? movement->getGravity() : engine::Vec2::ZERO;
    bool probeGravity = false;
    // An owner without gravity of its own uses the scene's. The extra probe along gravity is made
    // only when there is ground: a touched tile wall on the side gravity points to, or, with its
    // own gravity, a floor in this frame or the last.
    if (gravity.isZero()) {
        const engine::Vec2 scene = owner->getSceneGravity();
        const engine::Vec2 unit = scene.getNormalized();
        // The zero test is needed because gravitySide answers LEFT for a zero vector, which could
        // match a touched left wall.
        if ((owner->getTileWallBit() & gravitySide(unit)) != 0 && !scene.isZero()) {
            gravity = unit;
            probeGravity = true;
        } else {
            gravity = scene;
        }
    } else if (owner->getOnFloor() || owner->getOnFloorOld()) {
        gravity.normalize();
        probeGravity = true;
    }
    const int gravityDirection = keypadOf(gravity);

    engine::Vec2 way = move.getNormalized();
    // The move counts y downward and the directions count it upward. An owner that does not move
    // looks the way it is displayed; without any direction there is nothing ahead to probe.
    way.y = -way.y;
    if (way.isZero()) way = getDirectionVector(owner->getDispDirection()).getNormalized();
    if (way.isZero()) return;
    const int direction = keypadOf(way);
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // Without a project the tile size is 0 and the probe falls on the record's own place.
    const float w = project ? static_cast<float>(project->getTileWidth()) : 0.0f;
    const float h = project ? static_cast<float>(project->getTileHeight()) : 0.0f;
    if (direction == 5 || direction < 1) return;
    const engine::Vec2 unit = getDirectionVector(direction);
    const engine::Vec2 step(unit.x * w, unit.y * h);

    // The record's rect, rebuilt from its centre and shifted one tile in the direction of travel.
    const engine::Vec2 origin = record.centre - engine::Vec2(record.size.width / 2, record.size.height / 2) + step;
    checkHitTileWallAt(direction, origin.x, origin.y, record.size.width, record.size.height, move, ahead);
    // The second probe lies one unit further along gravity from the place ahead, so it meets the
    // floor or wall the owner would rest on there. Gravity has length 1 here, as both branches
    // that allow this probe normalise it.
    if (probeGravity && gravityDirection > 0)
        checkHitTileWallAt(gravityDirection, origin.x + gravity.x, origin.y + gravity.y, record.size.width,
                           record.size.height, move, ahead);
}

}  // namespace zerv
