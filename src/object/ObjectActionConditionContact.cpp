// ObjectAction: the link conditions on the owner's contacts with walls,
// slopes and attack areas, and on other objects near it, facing it or
// seen by it. They only read state that the wall and hit passes wrote
// earlier in the frame.

#include <algorithm>
#include <cmath>
#include <limits>

#include "collision/Tile.h"
#include "data/GroupBit.h"
#include "data/Helpers.h"
#include "data/ObjectActionLinkConditionAttackAreaNearData.h"
#include "data/ObjectActionLinkConditionAttackAreaTouchedData.h"
#include "data/ObjectActionLinkConditionBuriedInWallData.h"
#include "data/ObjectActionLinkConditionNoObjectWallTouchedData.h"
#include "data/ObjectActionLinkConditionNoWallAheadData.h"
#include "data/ObjectActionLinkConditionNoWallData.h"
#include "data/ObjectActionLinkConditionObjectFacingData.h"
#include "data/ObjectActionLinkConditionObjectFacingDirectionData.h"
#include "data/ObjectActionLinkConditionObjectFacingEachOtherData.h"
#include "data/ObjectActionLinkConditionObjectFoundData.h"
#include "data/ObjectActionLinkConditionObjectHitData.h"
#include "data/ObjectActionLinkConditionObjectNearData.h"
#include "data/ObjectActionLinkConditionObjectWallTouchedData.h"
#include "data/ObjectActionLinkConditionWallAheadData.h"
#include "data/ObjectActionLinkConditionWallTouchedData.h"
#include "data/TileData.h"
#include "object/LinkConditionSupport.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightObject.h"
#include "scene/ViewportLightSceneLayer.h"
#include "scene/ViewportLightSprite.h"

namespace zerv {

namespace {

// The four side bits: up 1, left 2, right 4, down 8.
constexpr int SIDE_MASK = 15;
// The kinds asked of getTimelineList: the areas in which an object can be hit, and those with
// which it attacks.
constexpr int KIND_HIT = 1;
constexpr int KIND_ATTACK = 2;
// "directionBit" naming all eight directions.
constexpr int ALL_DIRECTIONS = 990;

using namespace linkcondition;

// The side bits of the contact records of one contact.
int contactBits(const ObjectCollision::ObjectWallIntersectTemp& contact) {
    // One contact may hold several records, each with its own sides. Records with bits 1 and 4
    // give 5, up and right; empty records add nothing.
    int bits = 0;
    for (const auto& record : contact.getIntersectList()) {
        if (record) bits |= record->getWallBit();
    }
    return bits & SIDE_MASK;
}

// A tile matches by its tile group: the condition's group, or a group the
// owner's definition collides with.
bool tileMatches(const Tile* tile, bool useTileGroup, int tileGroup, const Object& owner) {
    // A missing tile, or one without data, counts as group 0 and can still match a condition that
    // asks for group 0.
    const data::TileData* tileData = tile ? tile->getTileData() : nullptr;
    const int group = tileData ? tileData->getGroup() : 0;
    // With a group named by the condition, the owner's own collision groups play no part.
    if (useTileGroup) return group == tileGroup;
    const data::ObjectData* definition = owner.getObjectData();
    return definition && data::namesGroup(definition->getCollideWithTileGroupBit(), group);
}

// A selection of sides holds as "no wall" when none of them is walled; a
// slope walls only the up and down sides.
bool noWallOn(int wallBit, int tileBits, int slopeBits) {
    // An empty selection does not hold, although no selected side is walled.
    const int selected = wallBit & SIDE_MASK;
    if (selected == 0) return false;
    // Left and right slope bits are masked out. With up and left selected (3), a tile on the right
    // (4) and a slope bit on the left (2), walled is 4, the two share no bit and the condition
    // holds.
    const int walled = (tileBits | (slopeBits & (SIDE_UP | SIDE_DOWN))) & SIDE_MASK;
    return (selected & walled) == 0;
}

// 0 stands for no display direction of its own; the direction data now in use decides instead.
int effectiveDispDirection(const Object& object) {
    const int direction = object.getDispDirection();
    return direction != 0 ? direction : object.getDispDirectionByCurrentDirectionData();
}

// The keypad direction of `to` seen from `from`, both in scene coordinates.
int directionBetween(const engine::Vec2& from, const engine::Vec2& to, const Scene* scene) {
    // Both points are turned into the engine's y-up coordinates before subtracting, since the
    // angle below takes positive y as up.
    const engine::Vec2 v =
        Scene::getPositionCocos2dFromScene(to, scene) - Scene::getPositionCocos2dFromScene(from, scene);
    // Clockwise from up.
    double degrees = std::atan2(static_cast<double>(v.x), static_cast<double>(v.y)) * 180.0 / M_PI;
    // atan2 with x first gives 0 for up and 90 for right, but -90 for left, which becomes 270
    // here. Two equal points give 0 and so count as straight up.
    if (degrees < 0.0) degrees += 360.0;
    return getDirectionFromDegree(degrees);
}

// Either compares the direction with the reference object's, or looks it up in a bit set where bit
// n stands for keypad direction n: 64 names direction 6. otherDirections turns the answer round in
// both cases.
bool passesDirectionFilter(bool objectDirection, bool otherDirections, int directionBit, int direction,
                           int reference) {
    if (objectDirection) return otherDirections ? direction != reference : direction == reference;
    // 990 is the sum of bits 1 to 4 and 6 to 9. It is answered without looking at the direction,
    // so even a value outside the keypad passes.
    if (directionBit == ALL_DIRECTIONS) return !otherDirections;
    // The range check keeps the shift within the positive bits of an int. A direction outside it
    // is in no set, so it passes when the other directions are asked for.
    const bool has = direction >= 0 && direction < 31 && (directionBit & (1 << direction)) != 0;
    return otherDirections ? !has : has;
}

// The attack attribute test of the area conditions (attribute types 1
// preset, 2 value; anything else passes).
bool passesAttribute(int attributeType, int presetId, int value, bool equal, const Object& attacker) {
    // The equal flag matters for the value type alone; a preset is compared for equality whatever
    // the flag says.
    const int attribute = attacker.getAttackAttribute();
    switch (attributeType) {
        case 1: return attribute == presetId;
        case 2: return equal ? attribute == value : attribute != value;
        default: return true;
    }
}

// --- distance between two quads ---------------------------------------------------------------

float cross(const engine::Vec2& a, const engine::Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// The cross product over both lengths is the sine of the angle, so the tolerance does not depend
// on the size of the edges. Opposite directions count as parallel; an edge of length 0 is parallel
// to nothing.
bool parallel(const engine::Vec2& a, const engine::Vec2& b) {
    const float scale = a.length() * b.length();
    return scale > 0.0f && std::fabs(cross(a, b)) <= scale * 1e-5f;
}

// The distance from p to the edge a-b: the perpendicular when its foot lies
// on the edge, else the nearer end. With strict, only a foot strictly inside
// the edge counts (infinity otherwise).
float pointEdgeDistance(const engine::Vec2& p, const engine::Vec2& a, const engine::Vec2& b, bool strict) {
    const engine::Vec2 edge = b - a;
    const float lengthSq = edge.x * edge.x + edge.y * edge.y;
    // An edge whose ends coincide has no direction, and the division below would be by 0; it is
    // treated as the point a, or as no edge when strict.
    if (lengthSq <= 0.0f) return strict ? std::numeric_limits<float>::infinity() : p.distance(a);
    // t is the place of the foot along the edge, 0 at a and 1 at b. For the edge (0,0)-(10,0), the
    // point (4,3) gives t 0.4 and distance 3. The point (13,4) gives t 1.3: infinity when strict,
    // otherwise 5, the distance to the nearer end.
    const float t = ((p.x - a.x) * edge.x + (p.y - a.y) * edge.y) / lengthSq;
    const bool onEdge = strict ? (t > 0.0f && t < 1.0f) : (t >= 0.0f && t <= 1.0f);
    if (onEdge) return p.distance(a + edge * t);
    if (strict) return std::numeric_limits<float>::infinity();
    return std::min(p.distance(a), p.distance(b));
}

// 0 when the quads meet; else the least corner-to-corner and corner-to-edge
// distance both ways. Two rectangles of the same rotation (their first
// edges parallel) meet edge to parallel edge: only perpendiculars whose foot
// falls strictly inside an edge count there.
float areaDistance(const Vertex4& a, const Vertex4& b) {
    // Asked first, because quads that overlap still have corners and edges at a distance from each
    // other.
    if (Vertex4::intersectsVertex4(a, b)) return 0.0f;
    // The sixteen corner pairs give a finite start value, so the result stays finite even when
    // every strict perpendicular below answers infinity.
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) best = std::min(best, a[i].distance(b[j]));
    }
    // Comparing the first edges is enough for rectangles. Take squares spanning 0..10 by 0..10 and
    // 13..23 by 4..14: the nearest corners are 5 apart, but the corner (13,4) has its foot at
    // (10,4), strictly inside the right edge, so the distance is 3.
    const bool sameRotation = parallel(a[1] - a[0], b[1] - b[0]);
    auto cornersToEdges = [&](const Vertex4& corners, const Vertex4& edges) {
        for (int e = 0; e < 4; ++e) {
            const engine::Vec2& e0 = edges[e];
            const engine::Vec2& e1 = edges[(e + 1) % 4];
            for (int c = 0; c < 4; ++c) {
                best = std::min(best, pointEdgeDistance(corners[c], e0, e1, sameRotation));
            }
        }
    };
    // Both ways are needed: beside a long edge, it may be that just the smaller quad's corners
    // have their foot inside an edge of the other.
    cornersToEdges(a, b);
    cornersToEdges(b, a);
    return best;
}

// The wall-object lists of the selected sides, in the order up, left,
// right, down; stops at the first object for which visit answers true.
template <class Visit>
bool anyWallObject(const Object& owner, int wallBit, Visit visit) {
    // The order of the lists must follow the side bits, as list n is selected by bit n.
    const Object::ObjectPointerList* lists[4] = {owner.getUpWallObjectList(), owner.getLeftWallObjectList(),
                                                 owner.getRightWallObjectList(), owner.getDownWallObjectList()};
    for (int side = 0; side < 4; ++side) {
        if ((wallBit & (1 << side)) == 0 || !lists[side]) continue;
        // The count is taken once per side, so visit must not change the lists it is called from.
        const int count = lists[side]->getCount();
        for (int i = 0; i < count; ++i) {
            if (Object* object = lists[side]->at(i); object && visit(*object)) return true;
        }
    }
    return false;
}

}  // namespace

// --- candidates ---------------------------------------------------------------------------------

ObjectAction::ObjectArray ObjectAction::getLinkConditionCandidates(int objectType, int objectGroup, int objectId,
                                                                   bool ownerByMinus2) const {
    // The result holds references, so the objects stay alive while a condition walks through it.
    ObjectArray found;
    if (!_object) return found;
    for (const engine::RefPtr<Object>& object : targetObjects(-1)) {
        if (!object) continue;
        const bool owner = object.get() == _object;
        bool take = false;
        if (objectType == 0) {
            // The owner is left out even when its own group is the one asked for.
            take = !owner && (objectGroup == -1 || definitionGroup(object.get()) == objectGroup);
        } else if (objectType == 1) {
            // -1 and the other negative ids name no object. An id from 0 up goes by definition, so
            // the owner itself is taken when it is made from that definition.
            if (objectId == -3)
                take = !owner;
            else if (objectId == -2)
                take = owner && ownerByMinus2;
            else if (objectId >= 0)
                take = definitionId(object.get()) == objectId;
        }
        if (take) found.push_back(object);
    }
    return found;
}

// --- walls -------------------------------------------------------------------------------------

bool ObjectAction::checkLinkConditionWallTouched(Condition* condition) {
    // Side and tile group must match on the same entry: a tile of the right group on an unselected
    // side and a wrong tile on a selected one do not add up to a touch.
    const auto* c = as<data::ObjectActionLinkConditionWallTouchedData>(condition);
    if (!c || !_object) return false;
    for (const ObjectCollision::HitTileWall& entry : _object->getLinkConditionTileWall()) {
        if ((entry.wallBit & c->getWallBit() & SIDE_MASK) == 0) continue;
        if (tileMatches(entry.tile, c->getUseTileGroup(), c->getTileGroup(), *_object)) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionNoWall(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionNoWallData>(condition);
    if (!c || !_object) return false;
    // Works on the summed side bits, so the tile's group makes no difference here, unlike in the
    // touched test.
    return noWallOn(c->getWallBit(), _object->getLinkConditionTileWallBit(), _object->getSlopeBit());
}

bool ObjectAction::checkLinkConditionWallAhead(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionWallAheadData>(condition);
    if (!c || !_object) return false;
    const data::ObjectData* definition = _object->getObjectData();
    const bool controlled = definition && definition->getOperatable();
    // A player-controlled object counts a side only while its input points
    // that way.
    int counted = SIDE_MASK;
    if (controlled) {
        // The input vector is split into side bits with y up: input to the upper right gives 1 | 4
        // = 5. A vector of 0 gives 0, and then no wall ahead counts.
        const engine::Vec2 v = getDirectionVector(_object->getInputDirectionId());
        counted = (v.y > 0 ? 1 : 0) | (v.x < 0 ? 2 : 0) | (v.x > 0 ? 4 : 0) | (v.y < 0 ? 8 : 0);
    }
    // An entry must lie on a side that the condition selects and that is counted for the input,
    // and its tile must match as well.
    for (const ObjectCollision::HitTileWall& entry : _object->getAheadTileWall()) {
        if (!tileMatches(entry.tile, c->getUseTileGroup(), c->getTileGroup(), *_object)) continue;
        if ((entry.wallBit & c->getWallBit() & counted) != 0) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionNoWallAhead(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionNoWallAheadData>(condition);
    if (!c || !_object) return false;
    // The counterpart over the bits ahead of the owner; the input direction does not narrow the
    // sides here.
    return noWallOn(c->getWallBit(), _object->getAheadTileWallBit(), _object->getAheadSlopeBit());
}

bool ObjectAction::checkLinkConditionObjectWallTouched(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectWallTouchedData>(condition);
    if (!c || !_object) return false;
    // The visitor answers whether a touching object is the one meant, and the first such object on
    // a selected side settles the condition. Group -1 accepts each object; object id -2 asks for
    // the owner, -3 for another object, and other ids are compared with the definition id.
    return anyWallObject(*_object, c->getWallBit(), [&](const Object& object) {
        switch (c->getObjectType()) {
            case 0: return c->getObjectGroup() == -1 || definitionGroup(&object) == c->getObjectGroup();
            case 1:
                if (c->getObjectId() == -2) return &object == _object;
                if (c->getObjectId() == -3) return &object != _object;
                return definitionId(&object) == c->getObjectId();
            default: return false;
        }
    });
}

bool ObjectAction::checkLinkConditionNoObjectWallTouched(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionNoObjectWallTouchedData>(condition);
    if (!c || !_object) return false;
    // The visitor picks out the objects that break the condition, and the result is negated. Types
    // it does not know break nothing, so the condition holds for them. It also holds when no side
    // is selected, since no list is then searched.
    return !anyWallObject(*_object, c->getWallBit(), [&](const Object& object) {
        switch (c->getObjectType()) {
            case 0:
                // Within type 0 a second type chooses which objects count: 0 any object, 1 those
                // of group 0, 2 those of group 1.
                switch (c->getObjectTypeByType()) {
                    case 0: return true;
                    case 1: return definitionGroup(&object) == 0;
                    case 2: return definitionGroup(&object) == 1;
                    default: return false;
                }
            case 1:
                // For -3 any object on a selected side breaks the condition; for -2 none does, so
                // it holds whatever is touching.
                if (c->getObjectId() == -3) return true;
                if (c->getObjectId() == -2) return false;
                return definitionId(&object) == c->getObjectId();
            case 2: return true;
            default: return false;
        }
    });
}

bool ObjectAction::checkLinkConditionBuriedInWallData(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionBuriedInWallData>(condition);
    if (!c || !_object) return false;
    ObjectArray objects;
    const int id = c->getObjectId();
    if (id == -2) {
        objects.emplace_back(_object);
    } else if (id == -3) {
        // Empty entries are dropped here because the test at the end dereferences each object
        // without asking.
        for (const engine::RefPtr<Object>& object : targetObjects(-1)) {
            if (object && object.get() != _object) objects.push_back(object);
        }
    } else if (id > 0) {
        objects = getTargetObjectById(id, -1);
    }
    // all_of over an empty list is true, so without this line a condition that finds no object
    // would hold.
    if (objects.empty()) return false;
    // Every object found has to be buried; one that is free makes the condition fail.
    return std::all_of(objects.begin(), objects.end(),
                       [](const engine::RefPtr<Object>& object) { return object->isBuriedInWall(); });
}

// --- attack areas --------------------------------------------------------------------------------

bool ObjectAction::checkLinkConditionAttackAreaTouched(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionAttackAreaTouchedData>(condition);
    if (!c || !_object) return false;
    const int ownerGroup = definitionGroup(_object);
    // Each contact has to pass all the tests by itself: hit group, object, attribute and side. Two
    // contacts that each meet a part of them do not make the condition hold.
    for (const auto& contact : _object->getCollisionHitAttackList()) {
        const Object* attacker = contact ? contact->getObject() : nullptr;
        if (!attacker) continue;
        const data::PlayObjectData* play = attacker->getPlayObjectData();
        // The attacker's run-time data decides which groups it can hit. If the owner's group is
        // not among them, the contact is ignored although the areas touch.
        if (!play || !play->isHitObjectGroup(ownerGroup))
            continue;
        bool passes = false;
        // Stays false for object id -1 and for unknown object types, so such a condition matches
        // no attacker.
        switch (c->getObjectType()) {
            case 0: passes = c->getObjectGroup() == -1 || definitionGroup(attacker) == c->getObjectGroup(); break;
            case 1:
                if (c->getObjectId() == -3)
                    passes = attacker != _object;
                else if (c->getObjectId() == -2)
                    passes = attacker == _object;
                else if (c->getObjectId() != -1)
                    passes = definitionId(attacker) == c->getObjectId();
                break;
            default: break;
        }
        if (!passes) continue;
        if (!passesAttribute(static_cast<int>(c->getAttributeType()), c->getAttributePresetId(),
                             c->getAttributeValue(), c->getAttributeEqual(), *attacker))
            continue;
        // The contact must share at least one side with the selection; with no side selected the
        // condition cannot hold.
        if ((contactBits(*contact) & c->getWallBit()) != 0) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionObjectHit(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectHitData>(condition);
    if (!c || !_object) return false;
    std::vector<Vertex4> attacks;
    // The contact list is consulted only while the owner has an attack area of its own at this
    // point of its timeline.
    _object->getTimelineList(KIND_ATTACK, attacks);
    if (attacks.empty()) return false;
    // The owner can be a target by id -2, which the distance and facing conditions below do not
    // allow.
    const ObjectArray targets =
        getLinkConditionCandidates(c->getObjectType(), c->getObjectGroup(), c->getObjectId(), true);
    if (targets.empty()) return false;
    // This list is the reverse of the one in the touched test: here the owner attacks and the
    // contact's object is the one being hit.
    for (const auto& contact : _object->getCollisionAttackHitList()) {
        const Object* target = contact ? contact->getObject() : nullptr;
        if (!target) continue;
        // Compared by identity, as several objects can share one definition.
        const bool named = std::any_of(targets.begin(), targets.end(),
                                       [&](const engine::RefPtr<Object>& t) { return t.get() == target; });
        if (named && (contactBits(*contact) & c->getWallBit()) != 0) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionAttackAreaNear(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionAttackAreaNearData>(condition);
    if (!c || !_object) return false;
    const Scene* scene = getScene();
    const engine::Vec2 ownerCentre = _object->getCenterPosition();
    std::vector<Vertex4> hits;
    // The owner's hit areas are the same for each candidate, so they are fetched once before the
    // loop.
    _object->getTimelineList(KIND_HIT, hits);
    for (const engine::RefPtr<Object>& candidate :
         getLinkConditionCandidates(c->getObjectType(), c->getObjectGroup(), c->getObjectId(), true)) {
        const int direction = directionBetween(ownerCentre, candidate->getCenterPosition(), scene);
        // The direction is the one in which the candidate lies from the owner. It is compared with
        // the owner's display direction as it stands, without the fallback to the direction data.
        if (!passesDirectionFilter(c->getObjectDirection(), c->getOtherDirections(), c->getDirectionBit(),
                                   direction, _object->getDispDirection()))
            continue;
        std::vector<Vertex4> attacks;
        candidate->getTimelineList(KIND_ATTACK, attacks);
        // Both sides need an area, even for the distance type that accepts any distance.
        if (hits.empty() || attacks.empty()) continue;
        // The least distance over all pairs of hit and attack area. Nothing lies below 0, so both
        // loops end as soon as a pair meets.
        float nearest = std::numeric_limits<float>::infinity();
        for (const Vertex4& hit : hits) {
            for (const Vertex4& attack : attacks) {
                nearest = std::min(nearest, areaDistance(hit, attack));
                if (nearest == 0.0f) break;
            }
            if (nearest == 0.0f) break;
        }
        using Distance = data::ObjectActionLinkConditionAttackAreaNearData::EnumDistanceType;
        const auto distance = static_cast<float>(c->getDistance());
        bool near = false;
        // Both limits are inclusive: a gap of exactly 50 satisfies at least 50 and at most 50. An
        // unknown type accepts no distance.
        switch (c->getDistanceType()) {
            case Distance::None: near = true; break;
            case Distance::AtLeast: near = nearest >= distance; break;
            case Distance::AtMost: near = nearest <= distance; break;
            default: break;
        }
        if (!near) continue;
        // Tested last and against the candidate, which is the attacker here; if it fails, the next
        // candidate is tried.
        if (passesAttribute(static_cast<int>(c->getAttributeType()), c->getAttributePresetId(),
                            c->getAttributeValue(), c->getAttributeEqual() != 0, *candidate))
            return true;
    }
    return false;
}

// --- other objects -----------------------------------------------------------------------------

bool ObjectAction::checkLinkConditionObjectNear(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectNearData>(condition);
    if (!c || !_object) return false;
    const Scene* scene = getScene();
    const engine::Vec2 ownerCentre = _object->getCenterPosition();
    // One candidate has to pass both the direction and the distance. The owner is not among them
    // by group or by id -2, but can be by its own definition id, at distance 0.
    for (const engine::RefPtr<Object>& candidate :
         getLinkConditionCandidates(c->getObjectType(), c->getObjectGroup(), c->getObjectId(), false)) {
        const engine::Vec2 centre = candidate->getCenterPosition();
        if (!passesDirectionFilter(c->getObjectDirection(), c->getOtherDirections(), c->getDirectionBit(),
                                   directionBetween(ownerCentre, centre, scene), _object->getDispDirection()))
            continue;
        // Flipping y keeps distances: the scene points measure as the engine's.
        const float distance = ownerCentre.distance(centre);
        const auto limit = static_cast<float>(c->getDistance());
        // Type 0 asks for the direction alone, 1 for at least the limit and 2 for at most the
        // limit, both inclusive. Other types let no candidate pass.
        switch (c->getDistanceType()) {
            case 0: return true;
            case 1:
                if (distance >= limit) return true;
                break;
            case 2:
                if (distance <= limit) return true;
                break;
            default: break;
        }
    }
    return false;
}

bool ObjectAction::checkLinkConditionObjectFacingEachOther(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectFacingEachOtherData>(condition);
    if (!c || !_object) return false;
    const Scene* scene = getScene();
    // Measured between the positions, not between the centres that the near and facing tests use.
    const engine::Vec2 ownerPosition = _object->getPosition();
    const int ownerFacing = effectiveDispDirection(*_object);
    for (const engine::RefPtr<Object>& candidate :
         getLinkConditionCandidates(c->getObjectType(), c->getObjectGroup(), c->getObjectId(), false)) {
        const engine::Vec2 position = candidate->getPosition();
        const int candidateFacing = effectiveDispDirection(*candidate);
        // Each must look towards the place of the other, and the two keypad directions must be
        // opposite, which makes their sum 10. An owner facing 6 with a candidate to its right that
        // faces 4 holds; if that candidate faces 6 as well, it does not.
        if (candidateFacing == directionBetween(position, ownerPosition, scene) &&
            ownerFacing == directionBetween(ownerPosition, position, scene) && candidateFacing + ownerFacing == 10)
            return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionObjectFacing(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectFacingData>(condition);
    if (!c || !_object) return false;
    const Scene* scene = getScene();
    const engine::Vec2 ownerCentre = _object->getCenterPosition();
    // The display direction is taken as it stands, so an owner whose value is 0 gets no fallback
    // here.
    const int facing = _object->getDispDirection();
    for (const engine::RefPtr<Object>& candidate :
         getLinkConditionCandidates(c->getObjectType(), c->getObjectGroup(), c->getObjectId(), false)) {
        // Asks just where the candidate lies, not which way it looks or how far away it is.
        if (directionBetween(ownerCentre, candidate->getCenterPosition(), scene) == facing) return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionObjectFacingDirection(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectFacingDirectionData>(condition);
    if (!c || !_object) return false;
    // The reference is the owner's direction, and what is tested is the way the candidate looks,
    // not where it stands. With objectDirection set and an owner facing 6, a candidate facing 6
    // passes; with otherDirections also set, one facing any other way does.
    const int reference = effectiveDispDirection(*_object);
    for (const engine::RefPtr<Object>& candidate :
         getLinkConditionCandidates(c->getObjectType(), c->getObjectGroup(), c->getObjectId(), false)) {
        if (passesDirectionFilter(c->getObjectDirection(), c->getOtherDirections(), c->getDirectionBit(),
                                  effectiveDispDirection(*candidate), reference))
            return true;
    }
    return false;
}

bool ObjectAction::checkLinkConditionObjectFound(Condition* condition) {
    const auto* c = as<data::ObjectActionLinkConditionObjectFoundData>(condition);
    // A negative viewport id names no light, so the search is not started.
    if (!c || !_object || c->getViewportId() < 0) return false;
    const Scene* scene = getScene();
    const ViewportLight* lights = scene ? scene->getViewportLight() : nullptr;
    // The light is reached step by step, from the scene through the owner's layer and the owner's
    // holder to the sprite with the viewport id. A null at one step carries through to the
    // setting, so the single test below covers the whole chain, and light is known to exist after
    // it.
    const ViewportLightSceneLayer* lightLayer =
        lights ? lights->getViewportLightSceneLayer(_object->getLayerId()) : nullptr;
    const ViewportLightObject* holder = lightLayer ? lightLayer->getViewportLightObject(_object) : nullptr;
    const ViewportLightSprite* light = holder ? holder->getViewportLightSprite(c->getViewportId()) : nullptr;
    const data::ObjectViewportLightSettingData* setting =
        light ? light->getObjectViewportLightSettingData() : nullptr;
    // A light counts as the owner's sight only when its setting marks it as a viewport.
    if (!setting || !setting->getViewport()) return false;
    for (const engine::RefPtr<Object>& candidate :
         getLinkConditionCandidates(c->getObjectType(), c->getObjectGroup(), c->getObjectId(), true)) {
        // The light's own intersection test decides, and the first candidate it meets is enough.
        if (light->intersects(candidate.get())) return true;
    }
    return false;
}

}  // namespace zerv
