// Pushing: an object whose wall areas move into those of another object
// that gives way moves that object along, as far as the other's slopes,
// tiles and the objects in front of it let it go. A chain of pushed objects
// is walked once: every object met joins the push's visited list and is
// never pushed twice by one push.
//
// Rects are in layer space (y up); object positions in scene space (y
// down). Pushing runs inside the pusher's wall pass, possibly on a worker:
// every object whose wall areas are read or whose position changes is held
// in the pass's lock list meanwhile.

#include <cmath>
#include <memory>

#include "collision/CollisionQuery.h"
#include "collision/LockObjList.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallRules.h"
#include "collision/Tile.h"
#include "collision/WallGroupLinks.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"

namespace zerv {

using namespace wallrules;

namespace {

// The solver's own margin.
constexpr float SOLVER_MARGIN = 0.1f;
// Less overlap than this is no touch.
constexpr float MIN_OVERLAP = 0.0001f;
// Frames the buried mark lasts after a far push.
constexpr int PUSHED_FAR_FRAMES = 3;

engine::Rect moved(const engine::Rect& r, const engine::Vec2& by) { return engine::Rect(r.origin + by, r.size); }

bool containsRect(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

engine::Vec2 centreOf(const engine::Rect& r) { return engine::Vec2(r.getMidX(), r.getMidY()); }

// Overlap of two rects by more than the minimum on both axes.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX()) > MIN_OVERLAP &&
           std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY()) > MIN_OVERLAP;
}

// The ways the pushed rect is to be moved (away from the pusher).
struct Sides {
    bool left = false, right = false, up = false, down = false;
    bool horizontal() const { return left || right; }
    bool vertical() const { return up || down; }
};

// Sides from the corners of r that lie inside p.
Sides sidesFromCorners(const engine::Rect& p, const engine::Rect& r) {
    const bool tl = p.containsPoint(engine::Vec2(r.getMinX(), r.getMaxY()));
    const bool tr = p.containsPoint(engine::Vec2(r.getMaxX(), r.getMaxY()));
    const bool bl = p.containsPoint(engine::Vec2(r.getMinX(), r.getMinY()));
    const bool br = p.containsPoint(engine::Vec2(r.getMaxX(), r.getMinY()));
    const engine::Vec2 pc = centreOf(p);
    const engine::Vec2 rc = centreOf(r);
    Sides s;
    const auto horizontalByCentres = [&] {
        s.right = rc.x > pc.x;
        s.left = rc.x < pc.x;
    };
    const auto verticalByCentres = [&] {
        s.up = rc.y > pc.y;
        s.down = rc.y < pc.y;
    };
    if (tl && tr) {
        s.down = true;
        horizontalByCentres();
    } else if (bl && br) {
        s.up = true;
        horizontalByCentres();
    } else if (tl && bl) {
        s.right = true;
        verticalByCentres();
    } else if (tr && br) {
        s.left = true;
        verticalByCentres();
    } else if (tl) {
        s.right = s.down = true;
    } else if (tr) {
        s.left = s.down = true;
    } else if (bl) {
        s.right = s.up = true;
    } else if (br) {
        s.left = s.up = true;
    }
    return s;
}

// Sides when one rect holds the other: away from p's centre, or the nearer
// way out when the centre lies over r.
Sides sidesFromContainment(const engine::Rect& p, const engine::Rect& r) {
    const engine::Vec2 pc = centreOf(p);
    Sides s;
    if (pc.x > r.getMaxX())
        s.left = true;
    else if (r.getMinX() >= pc.x)
        s.right = true;
    else if (pc.x - r.getMinX() <= r.getMaxX() - pc.x)
        s.right = true;
    else
        s.left = true;
    if (pc.y > r.getMaxY())
        s.down = true;
    else if (r.getMinY() >= pc.y)
        s.up = true;
    else if (pc.y - r.getMinY() <= r.getMaxY() - pc.y)
        s.up = true;
    else
        s.down = true;
    return s;
}

// The rect of the pushed object's previous wall areas (its hit record's
// old group), for the slope and tile sweeps.
engine::Rect oldRectOf(const Object* object) {
    const ObjectCollision* hit = object->getObjectCollision();
    return boundsRectOf(hit ? hit->getOldWallHitInfoGroup() : nullptr);
}

WallHitInfo recordAt(const engine::Rect& rect, Object* owner, int id) {
    WallHitInfo record;
    record.id = id;
    record.boundMin = rect.origin;
    record.boundMax = engine::Vec2(rect.getMaxX(), rect.getMaxY());
    record.centre = centreOf(rect);
    record.initHit(owner);
    return record;
}

// Whether a push of the object may go to the other at all.
bool mayMeet(const Object* object, const Object* other, const ObjectCollision::VisitedList& visited) {
    return other && other != object && !other->getDisabled() && !other->getForceDisabled() &&
           !visited.contains(const_cast<Object*>(other)) && other->getLayerId() == object->getLayerId() &&
           mutualGroups(object, other);
}

// The objects in front cut a push; where one of them stood in the way
// already (it moved into the pushed object this frame and its own pass has
// not yet set it back) the cut would exceed the push and turn it back, into
// the pusher and the chain behind, which are not tested again. A push turned
// back is no push along that axis.
void keepDirection(engine::Vec2& push, const engine::Vec2& wanted) {
    if ((wanted.x > 0 && push.x < 0) || (wanted.x < 0 && push.x > 0)) push.x = 0;
    if ((wanted.y > 0 && push.y < 0) || (wanted.y < 0 && push.y > 0)) push.y = 0;
}

// Holds every object of the pushed object's layer that its push chain may
// read or move, from before the chain reads any of them until the push is
// done: taken up front, the waits come before anything is read and the
// chain itself never waits (while a pass waits, another may move what it
// has already weighed). A chain goes only from group to linked group:
// objects of other groups are left to their own passes, which this push
// then neither holds up nor marks as waiting.
void holdPushChain(HeldObjects& held, const Object* pushed) {
    const SceneLayer* layer = pushed->getSceneLayer();
    if (!layer) return;
    const SceneLayer::ObjectList& objects = layer->getObjectList();
    WallGroupLinks links;
    for (const engine::RefPtr<Object>& entry : objects) links.link(entry.get());
    const int chainGroups = links.linkedGroupBits(groupOf(pushed));
    for (const engine::RefPtr<Object>& entry : objects) {
        Object* other = entry.get();
        if (other && !other->getDisabled() && !other->getForceDisabled() &&
            other->getLayerId() == pushed->getLayerId() && objectBits(other) != 0 &&
            (chainGroups & groupBit(groupOf(other))) != 0)
            held.hold(other);
    }
}

// Moves the object by push (layer axes) as a move of its own would, and
// makes the push no part of its move of the next frame.
void moveBy(Object* object, const engine::Vec2& push) {
    const engine::Vec2 position = scenePositionOf(object);
    const engine::Vec2 next(position.x + push.x, position.y - push.y);
    object->setPosition(next);
    object->setOldPosition(next);
    object->setOldPosition2(next);
}

}  // namespace

// --- the push solver -----------------------------------------------------------------------------

engine::Vec2 ObjectCollision::calcPushVector(const WallHitInfoGroup& group, const engine::Rect& pusherRect,
                                             engine::Vec2 move, bool& pushedFar) {
    pushedFar = false;
    engine::Vec2 push;
    engine::Rect p = moved(pusherRect, -move);
    const auto farAfter = [&] {
        return std::abs(move.x) > p.size.width / 2 || std::abs(move.y) > p.size.height / 2;
    };

    for (const WallHitInfo& record : group.getWallHitInfoList()) {
        const engine::Rect r = moved(shrunk(record.getRect(), NEAR), push);
        if (!p.intersectsRect(r)) continue;
        const engine::Vec2 pc = centreOf(p);
        const engine::Vec2 rc = centreOf(r);
        const bool pHoldsR = containsRect(p, r);
        const bool rHoldsP = containsRect(r, p);
        const bool pHoldsCentre = p.containsPoint(rc);
        const bool rHoldsCentre = r.containsPoint(pc);
        Sides sides;
        if (pHoldsR || rHoldsP || (pHoldsCentre && rHoldsCentre)) {
            sides = sidesFromContainment(p, r);
            pushedFar = true;
        } else if (pHoldsCentre || rHoldsCentre) {
            sides = sidesFromCorners(p, r);
            pushedFar = true;
        } else {
            // Away from the pusher's centre.
            sides.right = rc.x > pc.x;
            sides.left = rc.x < pc.x;
            sides.up = rc.y > pc.y;
            sides.down = rc.y < pc.y;
        }
        if (!sides.horizontal() && !sides.vertical()) continue;

        const float dx = sides.right ? p.getMaxX() - r.getMinX() + SOLVER_MARGIN
                                     : p.getMinX() - r.getMaxX() - SOLVER_MARGIN;
        const float dy = sides.down ? p.getMinY() - r.getMaxY() - SOLVER_MARGIN
                                    : p.getMaxY() - r.getMinY() + SOLVER_MARGIN;
        if (sides.horizontal() && sides.vertical()) {
            const float hx = std::abs(dx);
            const float hy = std::abs(dy);
            if (hy < hx) {
                move.y += dy;
            } else if (hy > hx) {
                move.x += dx;
            } else {
                const float cx = std::abs(pc.x - rc.x);
                const float cy = std::abs(pc.y - rc.y);
                if (cx <= cy) move.y += dy;
                if (cx >= cy) move.x += dx;
            }
            pushedFar = pushedFar || farAfter();
            p = moved(pusherRect, -move);
            break;
        }
        if (sides.horizontal())
            push.x += dx;
        else
            push.y += dy;
    }

    // From where the pusher stands now, out by the shorter way.
    p = pusherRect;
    const engine::Vec2 pc = centreOf(p);
    const bool axisMove = move.x == 0 || move.y == 0;
    for (const WallHitInfo& record : group.getWallHitInfoList()) {
        const engine::Rect r = moved(shrunk(record.getRect(), NEAR), push);
        if (!p.intersectsRect(r)) continue;
        const engine::Vec2 rc = centreOf(r);
        const float toLeft = p.getMinX() - r.getMaxX() - NEAR;
        const float toRight = p.getMaxX() - r.getMinX() + NEAR;
        const float toDown = p.getMinY() - r.getMaxY() - NEAR;
        const float toUp = p.getMaxY() - r.getMinY() + NEAR;
        float h = 0;
        float v = 0;
        if (axisMove) {
            h = std::abs(p.getMaxX() - r.getMinX()) >= std::abs(p.getMinX() - r.getMaxX()) ? toLeft : toRight;
            v = std::abs(p.getMinY() - r.getMaxY()) <= std::abs(p.getMaxY() - r.getMinY()) ? toDown : toUp;
        } else {
            h = pc.x > rc.x ? toLeft : (pc.x < rc.x ? toRight : 0.0f);
            v = pc.y > rc.y ? toDown : (pc.y < rc.y ? toUp : 0.0f);
        }
        if (std::abs(h) < std::abs(v)) {
            push.x += h;
        } else if (std::abs(v) < std::abs(h)) {
            push.y += v;
        } else {
            push.x += h;
            push.y += v;
        }
    }
    return push;
}

bool ObjectCollision::isMoveOverHalfWallHitInfo(const WallHitInfoGroup& group, const engine::Vec2& move) {
    for (const WallHitInfo& record : group.getWallHitInfoList()) {
        const engine::Rect r = record.getRect();
        if (std::abs(move.x) >= r.size.width / 2 || std::abs(move.y) >= r.size.height / 2) return true;
    }
    return false;
}

// --- the pushed object -----------------------------------------------------------------------------

void ObjectCollision::limitPushBySlopesAndTiles(engine::Vec2& push, const std::vector<engine::Rect>& rects,
                                                const engine::Rect& bounds) {
    Object* owner = _object;
    const int kind = layerKindOf(owner);
    const int layerId = owner->getLayerId();
    const engine::Rect oldRect = oldRectOf(owner);

    const engine::Vec2 boundMin = bounds.origin + push;
    const engine::Vec2 boundMax(bounds.getMaxX() + push.x, bounds.getMaxY() + push.y);
    const std::unique_ptr<SlopeList> slopes =
        getLayerCollisionSlopeList(kind, layerId, boundMin, boundMax, engine::Vec2::ZERO);
    if (slopes && !slopes->empty()) {
        const bool slip = objectSwitch(owner, data::EnumObjectSystemSwitch::SlipOnSlope);
        for (size_t i = 0; i < rects.size(); ++i) {
            WallHitInfo record = recordAt(moved(rects[i], push), owner, static_cast<int>(i));
            engine::Vec2 along = push;
            bool lower = false;
            bool upper = false;
            if (pushRectOutOfSlopes(record, oldRect, lower, upper, slopes.get(), owner->getPassableSlopeTouchedList(),
                                    along, slip, owner->getSlopeTouchedFrame()))
                push = record.boundMin - rects[i].origin;
        }
    }

    if (tileBits(owner) == 0 || ignoresTiles(owner)) return;
    // The pass's tile box: a pixel wider at the bottom, the right and the
    // top, swept back over the push.
    const TileList tiles = getLayerWallTileList(kind, layerId, owner, boundMin + engine::Vec2(0, -1),
                                                boundMax + engine::Vec2(1, 1), push);
    if (tiles.empty()) return;
    for (size_t i = 0; i < rects.size(); ++i) {
        WallHitInfo record = recordAt(moved(rects[i], push), owner, static_cast<int>(i));
        bool pushedX = false;
        bool pushedY = false;
        applySlopeCheckToWallHitInfo(record, pushedX, pushedY, 0, tiles, nullptr, nullptr, push, engine::Vec2::ZERO,
                                     oldRect, false, false);
        if (pushedX) push.x = record.boundMin.x - rects[i].origin.x;
        if (pushedY) push.y = record.boundMin.y - rects[i].origin.y;
    }
}

void ObjectCollision::pushAgainstObjectsInFront(LockObjList& lockList, engine::Vec2& push,
                                                const std::vector<engine::Rect>& rects, VisitedList& visited) {
    Object* owner = _object;
    const SceneLayer* layer = owner->getSceneLayer();
    if (!layer) return;
    const SceneLayer::ObjectList& objects = layer->getObjectList();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        Object* other = it->get();
        if (!mayMeet(owner, other, visited)) continue;
        lockObjListAdd(lockList, other);
        const UnlockObjectOnExit unlock = unlockObjectOnExit(lockList, other);
        const std::unique_ptr<WallHitInfoGroup> group = wallGroupOf(other);
        const bool otherPushed = mayPushNow(other);
        for (const WallHitInfo& theirs : group->getWallHitInfoList()) {
            const engine::Rect otherRect = theirs.getRect();
            for (const engine::Rect& rect : rects) {
                // Once pushed the other has moved on: one push moves it once.
                if (visited.contains(other)) break;
                const engine::Rect atX = moved(rect, push);
                push.x += checkPushRect(lockList, push.x, true, otherPushed, atX, otherRect, other, visited);
                if (visited.contains(other)) break;
                const engine::Rect atY = moved(rect, push);
                push.y += checkPushRect(lockList, push.y, false, otherPushed, atY, otherRect, other, visited);
            }
        }
    }
}

void ObjectCollision::pushObject(LockObjList& lockList, WallHitInfoGroup& group, engine::Vec2& push,
                                 const engine::Rect& pusherRect, Object* pusher) {
    Object* owner = _object;
    HeldObjects chain(lockList);
    holdPushChain(chain, owner);
    // While the pass waited for the chain, the pushed object may have been
    // taken by a pass that now waits with it: that pass goes on from where
    // it is, so it stays, and stops the pusher as a wall does.
    if (owner->isHeldByWaitingPass()) {
        push = engine::Vec2::ZERO;
        return;
    }
    group.remove();
    group.addWallHitInfo(wallQuadsOf(owner));
    bool pushedFar = false;
    push = calcPushVector(group, pusherRect, push, pushedFar);

    std::vector<engine::Rect> rects;
    for (const WallHitInfo& record : group.getWallHitInfoList()) rects.push_back(record.getRect());
    limitPushBySlopesAndTiles(push, rects, boundsRectOf(&group));
    if (push.isZero()) return;

    // The pushed object and its pusher are where the chain starts: neither
    // is pushed again by it.
    VisitedList visited;
    visited.add(owner);
    if (pusher) visited.add(pusher);
    const engine::Vec2 wanted = push;
    pushAgainstObjectsInFront(lockList, push, rects, visited);
    keepDirection(push, wanted);
    if (push.isZero()) return;

    if (pushedFar) owner->setBuriedInWallFlag(true, PUSHED_FAR_FRAMES);
    moveBy(owner, push);
}

void ObjectCollision::pushRect(LockObjList& lockList, engine::Vec2& push, const engine::Rect& rect,
                               VisitedList& visited) {
    Object* owner = _object;
    visited.add(owner);
    const std::vector<engine::Rect> rects{rect};
    limitPushBySlopesAndTiles(push, rects, rect);
    const engine::Vec2 wanted = push;
    pushAgainstObjectsInFront(lockList, push, rects, visited);
    keepDirection(push, wanted);
    if (push.isZero()) return;
    if (isMoveOverHalfWallHitInfo(*wallGroupOf(owner), push)) owner->setBuriedInWallFlag(true, PUSHED_FAR_FRAMES);
    moveBy(owner, push);
}

float ObjectCollision::checkPushRect(LockObjList& lockList, float wanted, bool axisX, bool otherPushedBack,
                                     const engine::Rect& rect, const engine::Rect& otherRect, Object* other,
                                     VisitedList& visited) {
    if (wanted == 0) return 0;
    const engine::Rect tested =
        axisX ? engine::Rect(otherRect.origin.x, otherRect.origin.y + NEAR, otherRect.size.width,
                             otherRect.size.height - 2 * NEAR)
              : otherRect;
    if (!overlaps(rect, tested)) return 0;

    // How far the other has to give way for the rect to pass (layer axes,
    // away from the rect).
    float need = 0;
    if (axisX) {
        need = std::abs(rect.getMaxX() - otherRect.getMinX()) > std::abs(rect.getMinX() - otherRect.getMaxX())
                   ? rect.getMinX() - otherRect.getMaxX() - NEAR
                   : rect.getMaxX() - otherRect.getMinX() + NEAR;
    } else {
        const float margin = wanted > 0 ? NEAR : 0.0f;
        need = std::abs(rect.getMaxY() - otherRect.getMinY()) <= std::abs(rect.getMinY() - otherRect.getMaxY())
                   ? rect.getMaxY() - otherRect.getMinY() + margin
                   : rect.getMinY() - otherRect.getMaxY() - margin;
    }

    if (!otherPushedBack) return overlaps(rect, shrunk(otherRect, NEAR)) ? -need : 0.0f;

    ObjectCollision* theirs = other ? other->getObjectWallCollision() : nullptr;
    if (!theirs) return -need;
    engine::Vec2 given = axisX ? engine::Vec2(need, 0) : engine::Vec2(0, need);
    theirs->pushRect(lockList, given, otherRect, visited);
    const float gone = axisX ? given.x : given.y;
    // Nothing to give back when the other went at least as far as wanted.
    if (wanted > 0 ? gone > wanted : gone < wanted) return 0;
    return gone - need;
}

}  // namespace zerv
