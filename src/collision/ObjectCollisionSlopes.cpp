// The slope side of the wall step: slope order on a copied list, the slope
// contacts of a record, pushing a rect out of slopes, the slopes a record
// touches and the height above them. Each test's state belongs to the call:
// several wall workers ask the same slope at once.

#include <algorithm>
#include <memory>

#include "collision/ObjectCollision.h"
#include "collision/Slope.h"
#include "collision/Tile.h"
#include "data/ObjectData.h"
#include "data/OthersSlopeData.h"
#include "object/Object.h"

namespace zerv {

namespace {

// The tolerance handed to the slope push-backs.
constexpr float PUSH_MARGIN = 0.1f;
// Despite its name, this margin is added around a record's rect here, so a slope that lies just
// beside the rect still counts as touched.
constexpr float SHRINK = 0.6f;
// Sort keys: no overlap, and a slope whose x range covers the rect.
constexpr float KEY_NONE = 100000000.0f;
// The sort runs from small to large, so a covering slope is asked first and one with KEY_NONE
// last. At this magnitude a float resolves steps of about 1, so small fractions added to it are
// lost.
constexpr float KEY_COVER = -9999999.0f;

// --- the slope tests this file asks ------------------------------------------------------------

bool askConnectsTileUp(Slope* slope, const engine::Rect& tileRect, const engine::Rect& rect) {
    return slope->checkConnectTileUp(tileRect, rect, engine::Vec2::ZERO, true);
}

bool askPushBackX(Slope* slope, bool limitTiles, const engine::Rect& rect, const engine::Rect& oldRect,
                  const ObjectCollision::TileList& tiles, float moveX, float& push, float margin) {
    return slope->checkPushBackX(limitTiles, rect, oldRect, tiles, moveX, push, margin);
}

bool askPushBackY(Slope* slope, const engine::Rect& rect, float moveY, float& push, float margin) {
    return slope->checkPushBackY(rect, moveY, push, margin);
}

bool askHitsRect(Slope* slope, const engine::Rect& rect) { return slope->checkHitRect(rect, false); }

// The flags one full slope test fills in. The callers make a new one for each slope, so flags from
// one slope cannot leak into the result of the next.
struct SlopeContact {
    bool lower = false;
    bool upper = false;
    bool passThrough = false;
};

// The move goes in and out: the callers read it back as the correction after a hit. They therefore
// pass a copy and keep the original move for the remaining slopes.
bool askCheckHit(Slope* slope, const engine::Rect& rect, const engine::Rect& oldRect, engine::Vec2& move,
                 bool passing, bool jumping, SlopeContact& contact, bool slip, float contactFrames,
                 Object* object) {
    return slope->checkHit(rect, oldRect, move, passing, jumping, contact.lower, contact.upper,
                           contact.passThrough, slip, contactFrames, object);
}

bool askSimpleCheckHit(Slope* slope, const engine::Rect& rect, const engine::Rect& oldRect,
                       const engine::Vec2& move, bool passing, bool& passThrough) {
    // Cleared first, so the caller never acts on a flag left over from an earlier slope.
    passThrough = false;
    return slope->simpleCheckHit(rect, oldRect, move, passing, passThrough);
}

// The result is used as an index into the group's wall records. It can lie outside the list, so
// the callers check the range before they use it.
int askWallHitInfoId(Slope* slope, const WallHitInfoGroup& group, const engine::Vec2& move) {
    return slope->getCheckHitWallHitInfoId(&group, move);
}

bool askDistToUpper(Slope* slope, const engine::Rect& rect, float& distance) {
    return slope->calcDistToUpper(distance, rect);
}

// --- order and lists -----------------------------------------------------------------------------

// The ends in layer space, the left one first.
float startX(const Slope* slope) { return slope->getWorldStartPoint().x; }
float endX(const Slope* slope) { return slope->getWorldEndPoint().x; }

bool passableFromAbove(const Slope* slope) { return slope->getPassableFromUpper(); }

// A copy of the list, sorted by key (a stable exchange sort: equal keys
// keep their order, and a single slope is never sorted).
template <class KeyOf>
std::unique_ptr<ObjectCollision::SlopeList> sortedCopy(ObjectCollision::SlopeList* slopes, KeyOf keyOf) {
    auto copy = std::make_unique<ObjectCollision::SlopeList>();
    // A missing list gives an empty copy, not a null pointer, which is why the callers can
    // dereference the result without a test.
    if (!slopes) return copy;
    copy->append(*slopes);
    std::vector<Slope*> order;
    for (int i = 0; i < copy->getCount(); ++i) {
        if (Slope* slope = copy->at(i)) order.push_back(slope);
    }
    // With fewer than two real slopes the copy stays as it was appended, null entries included, so
    // the loops over it still test each slope.
    if (order.size() > 1) {
        std::vector<float> keys;
        // Each key is worked out once, before the sort. The two vectors run in parallel, so every
        // swap below has to be made in both.
        for (Slope* slope : order) keys.push_back(keyOf(slope));
        for (size_t i = 0; i + 1 < order.size(); ++i) {
            // After each outer pass the largest remaining key has reached the end, so the inner
            // range shrinks by one.
            for (size_t j = 0; j + 1 < order.size() - i; ++j) {
                // The strict comparison is what keeps slopes with equal keys in list order; with
                // <= they would be swapped for no reason.
                if (keys[j + 1] < keys[j]) {
                    std::swap(keys[j], keys[j + 1]);
                    std::swap(order[j], order[j + 1]);
                }
            }
        }
        copy->clear();
        for (Slope* slope : order) copy->add(slope);
    }
    return copy;
}

// Drops from the passable list every slope the copy does not hold.
void keepPassableIn(ObjectCollision::SlopeList* passable, const ObjectCollision::SlopeList& copy) {
    if (!passable) return;
    for (int i = 0; i < passable->getCount(); ++i) {
        Slope* slope = passable->at(i);
        if (slope && !copy.contains(slope)) passable->remove(slope);
    }
}

// Writes only when the state changes, so a slope already in the passable list is not added twice.
// A slope that was passing and still passes through is left alone, as is one that neither was nor
// is.
void updatePassable(ObjectCollision::SlopeList* passable, Slope* slope, bool wasPassing, bool passThrough) {
    if (!passable) return;
    if (passThrough && !wasPassing) passable->add(slope);
    if (!passThrough && wasPassing) passable->remove(slope);
}

// Both ends count as inside: a slope from x 0 to 50 covers a rect from 0 to 50. This relies on the
// start point being the left one.
bool covers(const Slope* slope, const engine::Rect& rect) {
    return startX(slope) <= rect.getMinX() && endX(slope) >= rect.getMaxX();
}

}  // namespace

// --- slope tests of the tile sweep ---------------------------------------------------------------

bool ObjectCollision::slopeConnectsTileUp(SlopeList* slopes, const engine::Rect& tileRect, const engine::Rect& rect) {
    if (!slopes) return false;
    for (int i = 0; i < slopes->getCount(); ++i) {
        Slope* slope = slopes->at(i);
        // One connected slope is enough. The sweep then leaves this tile out of its X pass, so the
        // tile at the end of a slope does not stop a rect coming along that slope.
        if (slope && askConnectsTileUp(slope, tileRect, rect)) return true;
    }
    return false;
}

// Pushes add up: each slope is tested against the rect as the slopes before it left it, so list
// order matters. Slopes in the passable list are skipped, since the object is allowed to be inside
// them.
void ObjectCollision::pushRectBackFromSlopesX(engine::Rect& rect, bool& pushedX, SlopeList* slopes,
                                              SlopeList* passable, Object* owner,
                                              const engine::Rect& slopeCheckRect, const engine::Rect& oldRect,
                                              const TileList& tiles, float moveX) {
    if (!slopes) return;
    const data::ObjectData* definition = owner ? owner->getObjectData() : nullptr;
    // Group value 0 is the player group. Without an owner or its data the flag is false, and the
    // slope test is told not to limit tiles.
    const bool playerGroup = definition && static_cast<int>(definition->getGroup()) == 0;
    for (int i = 0; i < slopes->getCount(); ++i) {
        Slope* slope = slopes->at(i);
        if (!slope || (passable && passable->contains(slope))) continue;
        // Rebuilt for every slope because rect may just have moved. The check rect's origin is
        // taken off as an offset and its size replaces the record's: a rect at (50, 20) with a
        // check rect at (5, 0) sized 30 by 40 is probed at (45, 20), 30 by 40.
        const engine::Rect probe(rect.origin - slopeCheckRect.origin, slopeCheckRect.size);
        float dx = 0;
        // A reported contact with no distance does not count as a push on this axis.
        if (askPushBackX(slope, playerGroup, probe, oldRect, tiles, moveX, dx, PUSH_MARGIN) && dx != 0) {
            pushedX = true;
            rect.origin.x += dx;
        }
    }
}

// Works like the X version but tests the rect itself, with no check rect or old rect. Here a
// contact sets pushedY even when the distance is 0, so the caller learns of a slope that the rect
// merely rests on.
void ObjectCollision::pushRectBackFromSlopesY(engine::Rect& rect, bool& pushedY, SlopeList* slopes,
                                              SlopeList* passable, float moveY) {
    if (!slopes) return;
    for (int i = 0; i < slopes->getCount(); ++i) {
        Slope* slope = slopes->at(i);
        if (!slope || (passable && passable->contains(slope))) continue;
        float dy = 0;
        if (askPushBackY(slope, rect, moveY, dy, PUSH_MARGIN)) {
            pushedY = true;
            rect.origin.y += dy;
        }
    }
}

bool ObjectCollision::slopeTouchesRect(Slope* slope, const engine::Rect& rect) {
    return slope && askHitsRect(slope, rect);
}

// --- slope contacts ------------------------------------------------------------------------------

bool ObjectCollision::pushRectOutOfSlopes(WallHitInfo& record, const engine::Rect& oldRect, bool& lowerContact,
                                          bool& upperContact, SlopeList* slopes, SlopeList* passable,
                                          engine::Vec2& move, bool slip, float contactFrames) {
    // Both flags are reset up front, so they are valid for the caller even when no slope is hit.
    lowerContact = false;
    upperContact = false;
    // The rect is taken once and does not follow any correction, so all slopes are judged at the
    // same place.
    const engine::Rect rect = record.getRect();
    const float moveX = move.x;
    // Puts the slopes in the order the move should meet them, because the first hit below decides
    // the correction. For a rect from x 0 to 20 moving right, slopes starting at 5 and 15 get the
    // keys 15 and 5, so the one starting at 15 is asked first. With no sideways move all keys are
    // equal and the list order stands.
    auto copy = sortedCopy(slopes, [&rect, moveX](const Slope* slope) {
        if (moveX > 0) {
            if (covers(slope, rect)) return KEY_COVER;
            if (startX(slope) >= rect.getMinX() && startX(slope) <= rect.getMaxX()) return rect.getMaxX() - startX(slope);
        } else if (moveX < 0) {
            if (covers(slope, rect)) return KEY_COVER;
            // Going left, the right end of the slope counts: with the rect's left edge at 100, an
            // end at 110 gives -10 and one at 104 gives -4, so the end reaching furthest into the
            // rect comes first.
            if (rect.getMinX() >= startX(slope) && rect.getMaxX() >= endX(slope)) return rect.getMinX() - endX(slope);
        }
        return KEY_NONE;
    });
    keepPassableIn(passable, *copy);

    bool hit = false;
    engine::Vec2 correction;
    for (int i = 0; i < copy->getCount(); ++i) {
        Slope* slope = copy->at(i);
        if (!slope) continue;
        const bool passing = passable && passable->contains(slope);
        bool passThrough = false;
        if (!hit) {
            // The test works on a copy, so a slope that misses cannot alter the move the next
            // slope is asked with.
            engine::Vec2 trial = move;
            SlopeContact contact;
            if (askCheckHit(slope, rect, oldRect, trial, passing, false, contact, slip, contactFrames,
                              record.owner)) {
                hit = true;
                correction = trial;
                lowerContact = contact.lower;
                upperContact = contact.upper;
            }
            passThrough = contact.passThrough;
        } else {
            // Once a hit is found, later slopes no longer change the correction or the contact
            // flags. They are still asked, because their pass-through state in the passable list
            // has to be kept up to date.
            askSimpleCheckHit(slope, rect, oldRect, move, passing, passThrough);
        }
        updatePassable(passable, slope, passing, passThrough);
    }
    if (hit) {
        // Applied only after the loop, since the later slopes are tested with the original move.
        // The caller gets the correction back in move, and bounds and centre shift together so
        // that they stay consistent.
        move = correction;
        record.boundMin += correction;
        record.boundMax += correction;
        record.centre += correction;
    }
    return hit;
}

// The variant for a whole object: it picks the matching wall record for each slope, takes the
// jumping state and touched frames from the object, and moves no record. The caller has to apply
// the corrected move itself, and only a hit changes it.
bool ObjectCollision::updateSlopeContacts(Object* object, bool& lowerContact, bool& upperContact, SlopeList* slopes,
                                          engine::Vec2& move, bool slip) {
    lowerContact = false;
    upperContact = false;
    ObjectCollision* hitCollision = object ? object->getObjectCollision() : nullptr;
    if (!hitCollision) return false;
    WallHitInfoGroup* current = hitCollision->getWallHitInfoGroup();
    WallHitInfoGroup* old = hitCollision->getOldWallHitInfoGroup();
    if (!current || !old) return false;

    // The slopes are ordered by the bounds of the whole old group, that is, by where the object
    // stood before this move.
    const engine::Rect rect(old->getBoundMin(), engine::Size(old->getBoundMax().x - old->getBoundMin().x,
                                                             old->getBoundMax().y - old->getBoundMin().y));
    const float moveX = move.x;
    auto copy = sortedCopy(slopes, [&rect, moveX](const Slope* slope) {
        // A vertical slope has no width and could not cover a rect, so it is treated as covering
        // when it stands inside. The right edge is excluded: for a rect from 0 to 20, x 0 counts
        // and x 20 does not.
        const bool vertical = startX(slope) == endX(slope);
        const bool covering =
            covers(slope, rect) || (vertical && startX(slope) >= rect.getMinX() && startX(slope) < rect.getMaxX());
        if (moveX > 0) {
            // Covering slopes are ordered among themselves too: moving right, the one starting
            // further right comes first; moving left, the one ending further left.
            if (covering) return KEY_COVER - startX(slope);
            if (startX(slope) >= rect.getMinX() && startX(slope) <= rect.getMaxX()) return rect.getMaxX() - startX(slope);
        } else if (moveX < 0) {
            if (covering) return endX(slope) + KEY_COVER;
            if (rect.getMinX() >= startX(slope) && rect.getMaxX() >= endX(slope)) return rect.getMinX() - endX(slope);
        }
        return KEY_NONE;
    });
    SlopeList* passable = object->getPassableSlopeTouchedList();
    keepPassableIn(passable, *copy);

    bool hit = false;
    engine::Vec2 correction = move;
    for (int k = 0; k < copy->getCount(); ++k) {
        Slope* slope = copy->at(k);
        if (!slope) continue;
        const bool passing = passable && passable->contains(slope);
        // The current group is asked with the move still to be made, the old one with none, so the
        // two indices may name different records.
        const int i = askWallHitInfoId(slope, *current, move);
        const int j = askWallHitInfoId(slope, *old, engine::Vec2::ZERO);
        if (i < 0 || i >= current->getWallHitInfoListCount()) {
            // No wall record meets this slope any more, so the right to pass through it ends here;
            // otherwise it would still be open at the next contact.
            if (passing && passable) passable->remove(slope);
            continue;
        }
        engine::Rect n = current->getWallHitInfo(i).getRect();
        // The current records do not include the move yet, so the tested rect is placed where the
        // move would take it.
        n.origin += move;
        if (SlopeCheckRect* check = hitCollision->getSlopeCheckRect()) {
            engine::Rect grown = n;
            check->updateSlopeCheckRect(grown, current->getWallHitInfoList(), move);
        }
        // Without a matching old record, the previous place is the new rect with the move taken
        // back.
        const engine::Rect o = j < 0 || j >= old->getWallHitInfoListCount()
                                   ? engine::Rect(n.origin - move, n.size)
                                   : old->getWallHitInfo(j).getRect();
        bool passThrough = false;
        if (!hit) {
            engine::Vec2 trial = move;
            SlopeContact contact;
            if (askCheckHit(slope, n, o, trial, passing, object->getJumping(), contact, slip,
                              object->getSlopeTouchedFrame(), object)) {
                hit = true;
                correction = trial;
                lowerContact = contact.lower;
                upperContact = contact.upper;
            }
            passThrough = contact.passThrough;
        } else {
            askSimpleCheckHit(slope, n, o, move, passing, passThrough);
        }
        updatePassable(passable, slope, passing, passThrough);
    }
    if (hit) move = correction;
    return hit;
}

void ObjectCollision::collectTouchedSlopes(const WallHitInfo& record, SlopeList* slopes, SlopeList* touched) {
    if (!slopes || !touched) return;
    const engine::Rect r = record.getRect();
    // Grown on all four sides: a rect 10 wide becomes 11.2 wide and starts 0.6 further left.
    const engine::Rect grown(r.origin.x - SHRINK, r.origin.y - SHRINK, r.size.width + 2 * SHRINK,
                             r.size.height + 2 * SHRINK);
    for (int i = 0; i < slopes->getCount(); ++i) {
        Slope* slope = slopes->at(i);
        // The test against the list comes first, so calling this for several records of one object
        // adds each slope once and saves the geometry test for known ones.
        if (slope && !touched->contains(slope) && slopeTouchesRect(slope, grown)) touched->add(slope);
    }
}

// When several slopes answer, the last one in the list gives the distance, not the nearest. If
// none does, the caller's value is left untouched, so the result must be checked before distance
// is read.
bool ObjectCollision::getSlopeDistToUpper(SlopeList* slopes, const engine::Rect& rect, float& distance) {
    if (!slopes) return false;
    bool found = false;
    for (int i = 0; i < slopes->getCount(); ++i) {
        Slope* slope = slopes->at(i);
        // A slope that can be passed from above is no obstacle for this question and gives no
        // distance.
        if (!slope || passableFromAbove(slope)) continue;
        float d = 0;
        if (askDistToUpper(slope, rect, d)) {
            distance = d;
            found = true;
        }
    }
    return found;
}

}  // namespace zerv
