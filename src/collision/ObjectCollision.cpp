/*
 * Runs an object's hit pass and looks after the lists and contact records that pass and the wall
 * pass share. Each frame the candidate and portal lists are filled from outside, then update tests
 * the owner's attack quads against each candidate's hit quads and leaves contact records on both
 * objects before it turns to the portals. The pass uses up the portal list, while the candidates
 * stay until reset or forgetObject takes them out. The lists hold plain pointers, so forgetObject
 * has to run before an object dies.
 */
#include "collision/ObjectCollision.h"

#include <algorithm>

#include "app/GameManager.h"
#include "collision/CollisionQuery.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "object/Object.h"
#include "object/ObjectDamageInvincible.h"
#include "object/ObjectVisible.h"

namespace zerv {

namespace {

// Timeline kinds of the object's areas.
constexpr int KIND_WALL = 0;
// Asked of the target; the wall and attack kinds are asked of the owner.
constexpr int KIND_HIT = 1;
constexpr int KIND_ATTACK = 2;
// An attack quad is widened by this much at both x ends and narrowed by it
// at both y ends: an attack edge on a hit edge beside it hits, one on a
// hit edge above or below it does not.
constexpr float ATTACK_MARGIN = 0.6f;

// Takes out every occurrence, keeps the order of the rest and does nothing when the entry is not
// listed.
template <class List, class Entry>
void eraseAll(List& list, const Entry* entry) {
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

// Corners in the order of an area quad: smallest x and y first, then
// counter-clockwise.
Vertex4 grownAttackQuad(const Vertex4& quad) {
    Vertex4 grown = quad;
    // A quad from (0, 0) to (10, 10) becomes (-0.6, 0.6) to (10.6, 9.4): it reaches 0.6 into a hit
    // area starting at x = 10 and stays 0.6 short of one starting at y = 10.
    grown[0] += engine::Vec2(-ATTACK_MARGIN, ATTACK_MARGIN);
    grown[1] += engine::Vec2(ATTACK_MARGIN, ATTACK_MARGIN);
    grown[2] += engine::Vec2(ATTACK_MARGIN, -ATTACK_MARGIN);
    grown[3] += engine::Vec2(-ATTACK_MARGIN, -ATTACK_MARGIN);
    return grown;
}

// An object without a definition gets -1, which keeps it apart from group 0, the one takePortals
// accepts.
int groupOf(const Object* object) {
    const data::ObjectData* definition = object->getObjectData();
    return definition ? static_cast<int>(definition->getGroup()) : -1;
}

// Whether the target's after-damage invincibility lets the hit through
// (and starts); a target without one refuses nothing.
bool startDamageInvincible(Object* target) {
    ObjectVisible* visible = target->getObjectVisible();
    ObjectDamageInvincible* invincible = visible ? visible->getObjectDamageInvincible() : nullptr;
    // The question itself starts the invincibility, so ask only once a contact is certain to
    // count.
    return !invincible || invincible->start(false);
}

bool isPortalMoving() {
    return GameManager::hasInstance() && GameManager::getInstance()->getIsPortalMoving();
}

}  // namespace

// --- records ---------------------------------------------------------------------------------

engine::RefPtr<ObjectCollision::ObjectWallIntersectTemp> ObjectCollision::ObjectWallIntersectTemp::create(
    Object* object, ObjectWallIntersect::List intersectList) {
    engine::RefPtr<ObjectWallIntersectTemp> record(new ObjectWallIntersectTemp());
    record->init(object, std::move(intersectList));
    return record;
}

ObjectCollision::ObjectWallIntersectTemp::~ObjectWallIntersectTemp() = default;

bool ObjectCollision::ObjectWallIntersectTemp::init(Object* object, ObjectWallIntersect::List intersectList) {
    // The record retains the object, so a contact stays readable after the other object has left
    // the scene.
    _object = object;
    _intersectList = std::move(intersectList);
    return true;
}

engine::RefPtr<ObjectCollision::SlopeCheckRect> ObjectCollision::SlopeCheckRect::create() {
    engine::RefPtr<SlopeCheckRect> rect(new SlopeCheckRect());
    rect->init();
    return rect;
}

bool ObjectCollision::SlopeCheckRect::init() {
    _rect = engine::Rect();
    _pointList.clear();
    return true;
}

void ObjectCollision::SlopeCheckRect::updateSlopeCheckRect(engine::Rect& rect,
                                                           const std::vector<WallHitInfo>& records,
                                                           const engine::Vec2& move) {
    init();
    for (const WallHitInfo& record : records) {
        // The origin stays and only the height grows: with a rect from y = 0 to 10, a record top
        // of 12 and a move of 3 up, the height becomes 15. The caller's rect grows too, as it is
        // passed by reference.
        const float top = record.boundMax.y + move.y;
        if (top > rect.getMaxY()) rect.size.height += top - rect.getMaxY();
    }
    _rect = rect;
    // A corner at (5, 2) with the origin at (3, 0) and a move of (1, 3) is kept as (3, 5).
    for (const WallHitInfo& record : records) _pointList.push_back(record.boundMin - rect.origin + move);
}

// --- the record ---------------------------------------------------------------------------------

engine::RefPtr<ObjectCollision> ObjectCollision::create(Object* object) {
    engine::RefPtr<ObjectCollision> collision(new ObjectCollision());
    return collision->init(object) ? collision : nullptr;
}

ObjectCollision::~ObjectCollision() = default;

bool ObjectCollision::init(Object* object) {
    if (!object) return false;
    _object = object;
    _slopeCheckRect = SlopeCheckRect::create();
    // The side lists are made once and later only emptied, so pointers handed out by the getters
    // stay valid as long as this object.
    _leftWallObjectList = std::make_unique<ObjectPointerList>();
    _rightWallObjectList = std::make_unique<ObjectPointerList>();
    _upWallObjectList = std::make_unique<ObjectPointerList>();
    _downWallObjectList = std::make_unique<ObjectPointerList>();
    _wallHitInfoGroup = WallHitInfoGroup::create(object);
    _oldWallHitInfoGroup = WallHitInfoGroup::create(object);
    _prevWallHitInfoGroup = WallHitInfoGroup::create(object);
    return true;
}

void ObjectCollision::reset() {
    // The setter may have stored a null group. The old and previous groups keep their records.
    if (_wallHitInfoGroup) _wallHitInfoGroup->remove();
    _returnedPos = engine::Vec2::ZERO;
    _buriedInWallFlag = false;
    for (ObjectPointerList* side : {_leftWallObjectList.get(), _rightWallObjectList.get(),
                                    _upWallObjectList.get(), _downWallObjectList.get()})
        side->clear();
    _objectList.clear();
    _hitObjectList.clear();
    _wallObjectList.clear();
}

// --- hit pass ----------------------------------------------------------------------------------

void ObjectCollision::update() {
    Object* owner = _object;
    bool touched = false;

    // Damage may take objects out of the scene, and with them out of this
    // list: the pass walks a held copy.
    std::vector<engine::RefPtr<Object>> targets;
    for (Object* target : _hitObjectList) {
        // The first null ends the list; entries behind it are not tested.
        if (!target) break;
        targets.emplace_back(target);
    }
    // Most objects have no candidate: their attack areas are not copied.
    std::vector<Vertex4> attacks;
    if (!targets.empty()) owner->getTimelineList(KIND_ATTACK, attacks);
    const data::ObjectData* definition = owner->getObjectData();
    const data::PlayObjectData* play = owner->getPlayObjectData();
    // Without play data no group bit is set, so every target is passed over, but the portals are
    // still handled.
    const int hitGroupBits = play ? play->getHitObjectGroupBit() : 0;
    for (const engine::RefPtr<Object>& target : targets) {
        const Object* parent = owner->getOwnParentObject();
        if (parent && definition && definition->getUnattackableToParent() && parent->getId() == target->getId())
            continue;
        // Asked again for each target, because damage dealt to an earlier one may have marked the
        // owner for removal.
        if (owner->getLateRemove() || (groupBit(groupOf(target.get())) & hitGroupBits) == 0 || attacks.empty())
            continue;
        if (hitTarget(target.get(), attacks)) touched = true;
    }

    // Has to come before the clear, since an empty list is what ends the warped state.
    if (takePortals()) touched = true;
    _portalList.clear();
    // Written on every pass, so a frame without contact also wipes the previous frame's mark.
    owner->setHitThisFrame(touched);
}

bool ObjectCollision::hitTarget(Object* target, const std::vector<Vertex4>& attacks) {
    Object* owner = _object;
    std::vector<Vertex4> hits;
    // Read once before any damage, so all pairs are tested against the same areas even if damaged
    // changes the target.
    target->getTimelineList(KIND_HIT, hits);
    bool touched = false;
    for (const Vertex4& attack : attacks) {
        const Vertex4 grown = grownAttackQuad(attack);
        for (const Vertex4& hit : hits) {
            if (!Vertex4::intersectsVertex4(grown, hit)) continue;
            ObjectWallIntersect::List attackSides;
            ObjectWallIntersect::List hitSides;
            ObjectWallIntersect::getWallIntersect(grown, hit, &attackSides, &hitSides);
            // A touch counts for the owner even when the after-damage invincibility then refuses
            // it; in that case neither object gets a record and no damage is dealt.
            if (ObjectWallIntersect::getWallBit(&attackSides) != 0 && !target->isInvincible()) {
                touched = true;
                if (startDamageInvincible(target)) {
                    // Each object receives the sides of its own area and the other object as
                    // partner. The target's record is in place before damaged runs, the owner's
                    // follows after it.
                    target->getCollisionHitAttackList().push_back(
                        ObjectWallIntersectTemp::create(owner, std::move(hitSides)));
                    target->damaged(owner);
                    owner->getCollisionAttackHitList().push_back(
                        ObjectWallIntersectTemp::create(target, std::move(attackSides)));
                }
            }
            // Added for every overlapping pair, even with an invincible target: two attack quads
            // over two hit quads list the target four times.
            owner->getAttackObjectList().emplace_back(target);
        }
    }
    return touched;
}

bool ObjectCollision::takePortals() {
    Object* owner = _object;
    if (owner->getIsPortalWarped()) {
        // Out of every portal area: the object may take a portal again.
        if (_portalList.empty()) {
            owner->setIsPortalWarped(false);
            owner->setWarpedTransitionPortalId(-1);
        }
        // The pass that lifts the mark takes no portal either, so an object arriving inside a
        // portal area must first spend a pass outside all of them.
        return false;
    }
    // Only the player group goes through portals, and only with a wall area.
    if (_portalList.empty() || groupOf(owner) != 0) return false;
    std::vector<Vertex4> walls;
    owner->getTimelineList(KIND_WALL, walls);
    if (walls.empty() || isPortalMoving()) return false;
    // Hands over every touched portal; choosing among them is left to the reader of the list.
    for (Portal* portal : _portalList) owner->getCollisionPortalHitList().emplace_back(portal);
    return true;
}

// --- candidates ----------------------------------------------------------------------------------

void ObjectCollision::addObject(Object* object) {
    if (object && std::find(_objectList.begin(), _objectList.end(), object) == _objectList.end())
        _objectList.push_back(object);
}

void ObjectCollision::removeObject(Object* object) {
    // One erase is enough, because addObject refuses duplicates and the list is otherwise handed
    // out read-only.
    const auto found = std::find(_objectList.begin(), _objectList.end(), object);
    if (found != _objectList.end()) _objectList.erase(found);
}

void ObjectCollision::forgetObject(const Object* object) {
    if (!object) return;
    // The hit and wall lists are open to callers and may name an object twice, so all occurrences
    // go.
    eraseAll(_objectList, object);
    eraseAll(_hitObjectList, object);
    eraseAll(_wallObjectList, object);
    // The side lists take non-const pointers; the object is only compared, not changed.
    Object* entry = const_cast<Object*>(object);
    // One remove empties just the lowest matching slot. With A, B, A the first call empties slot 0
    // and the count stays 3; the second empties slot 2 and the count falls to 2.
    for (ObjectPointerList* side : {_leftWallObjectList.get(), _rightWallObjectList.get(),
                                    _upWallObjectList.get(), _downWallObjectList.get()}) {
        while (side->contains(entry)) side->remove(entry);
    }
}

}  // namespace zerv
