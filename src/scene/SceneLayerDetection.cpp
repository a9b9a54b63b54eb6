// The layer's broad phases: one common detection and, per object group, a
// group, a rough-wall and a wall detection, with the pair callbacks that
// turn their candidate pairs into the objects' candidate lists.

#include <algorithm>

#include "app/GameManager.h"
#include "collision/CollisionComponent.h"
#include "collision/CollisionNode.h"
#include "collision/CollisionQuery.h"
#include "collision/ObjectCollision.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/ProjectData.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Candidate boxes are grown by this much on each side.
constexpr float CANDIDATE_MARGIN = 0.6f;

// With no game manager or no project data the result is the empty static list, so the loops that
// build detections run zero times and leave empty lists. The static outlives the call, which keeps
// the returned reference valid.
const std::vector<std::string>& groupNames() {
    static const std::vector<std::string> none;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    return project ? project->getObjectGroup() : none;
}

// Any index outside the list, -1 included, gives null, and callers read that as "no such
// detection". The list keeps ownership, so the pointer is good only until the create method for
// that list replaces it.
CollisionDetaction* detectionAt(const SceneLayer::DetectionList& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// Replaces the object's component of that index with one for the detection.
void replaceComponent(Object* object, CollisionDetaction* detection, int index) {
    // The name comes from the index alone, so an object holds at most one component per index. The
    // old one has to go before the new one is added under the same name.
    const std::string& name = CollisionComponent::getComponentName(index);
    object->removeComponent(name);
    engine::RefPtr<CollisionComponent> component = CollisionComponent::create(detection, index);
    if (!component || !object->addComponent(component.get())) return;
    // A running object enters the detection now; otherwise when it enters.
    if (object->isRunning()) component->onEnter();
}

// The origin moves by one margin and the size grows by two, so that the far sides gain the margin
// too. A rect at (2, 3) sized 4 x 1 becomes one at (1.4, 2.4) sized 5.2 x 2.2.
engine::Rect grown(const engine::Rect& rect) {
    return engine::Rect(rect.origin.x - CANDIDATE_MARGIN, rect.origin.y - CANDIDATE_MARGIN,
                        rect.size.width + 2 * CANDIDATE_MARGIN, rect.size.height + 2 * CANDIDATE_MARGIN);
}

// An object without a definition gets 0, which shares no bit with any mask, so the pair callbacks
// drop it.
int groupBitOf(const Object* object) {
    const data::ObjectData* definition = object->getObjectData();
    return definition ? groupBit(static_cast<int>(definition->getGroup())) : 0;
}

// The same pair can be reported again while the list still holds the object. The linear search
// keeps one entry each, in order of first report.
void appendOnce(std::vector<Object*>& list, Object* object) {
    if (std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

// Turns the object's PortalTouched switch on, read-only or not.
void switchOnPortalTouched(Object* object) {
    data::PlayObjectData* play = object->getPlayObjectData();
    data::PlaySwitchData* touched =
        play ? play->getSwitchData(static_cast<int>(data::EnumObjectSystemSwitch::PortalTouched)) : nullptr;
    if (!touched) return;
    // The flag is saved before the write and put back after it, so a read-only switch is still
    // read-only for everyone else.
    const bool readOnly = touched->getReadOnly();
    touched->setReadOnly(false);
    touched->setValue(true);
    touched->setReadOnly(readOnly);
}

// Adds a movable portal to the object's portal list when the object's position, not its box, lies
// within the portal's box. A portal already listed returns early, so neither the switch nor the
// warp state is touched again for it.
void touchPortal(Object* object, Portal* portal) {
    ObjectCollision* collision = object->getObjectCollision();
    if (!collision || !portal->getIsMovable()) return;
    std::vector<Portal*>& portals = collision->getPortalList();
    if (std::find(portals.begin(), portals.end(), portal) != portals.end()) return;

    const engine::Rect box = portal->getBoundingBox();
    const data::SceneData* sceneData = object->getSceneData();
    bool inside = box.containsPoint(Scene::getPositionCocos2dFromScene(object->getPosition(), sceneData));
    // An object just out of this end, facing a way that may touch it again,
    // takes it once it is seen back inside from where it started the frame.
    if (object->getIsPortalWarped() && object->getWarpedTransitionPortalId() == portal->getId() &&
        (portal->getRePortalDirectionBit() & object->getPortalMoveDispBit()) != 0 &&
        box.containsPoint(
            Scene::getPositionCocos2dFromScene(object->getPremoveObjectPosition(), sceneData))) {
        // Both warp fields are reset together, with -1 standing for no portal. From here on the
        // object is tested by its current position alone.
        object->setIsPortalWarped(false);
        object->setWarpedTransitionPortalId(-1);
        inside = true;
    }
    if (!inside) return;
    portals.push_back(portal);
    switchOnPortalTouched(object);
}

}  // namespace

// The detection gets the layer as a raw pointer, and the callbacks passed in capture it the same
// way, so a detection must not report pairs once the layer is gone.
engine::RefPtr<CollisionDetaction> SceneLayer::makeDetection(const std::string& name,
                                                             CollisionDetaction::PairCallback callback) {
    engine::RefPtr<CollisionDetaction> detection = CollisionDetaction::create();
    detection->setName(name);
    detection->init(this, DETECTION_LEVEL, false, std::move(callback));
    return detection;
}

// Without withCommon the existing common detection is kept and only the group list is rebuilt.
// Objects are not moved to the new detections here; addCollisionDetection() does that by replacing
// their components.
void SceneLayer::createGroupCollisionDetections(bool withCommon) {
    if (withCommon) {
        _commonCollisionDetection =
            makeDetection("CollisionDetection:common",
                          [this](CollisionNode* a, CollisionNode* b) { callbackCommonCollision(a, b); });
    }
    // A detection's place in the list is its group's place in the project's name list, and the
    // getters index it with the number from getGroup(). Skipping or reordering a name would give
    // objects the wrong detection.
    DetectionList list;
    for (const std::string& group : groupNames()) {
        list.push_back(
            makeDetection("CollisionDetection:" + group,
                          [this](CollisionNode* a, CollisionNode* b) { callbackGroupCollision(a, b); }));
    }
    // The pair callbacks take only pairs whose areas meet.
    for (const engine::RefPtr<CollisionDetaction>& detection : list) detection->setAreaPreTest(true);
    _groupCollisionDetections = std::move(list);
}

void SceneLayer::createGroupRoughWallCollisionDetections() {
    DetectionList list;
    for (const std::string& group : groupNames()) {
        list.push_back(makeDetection(
            "groupRoughWallCollisionDetection:" + group,
            [this](CollisionNode* a, CollisionNode* b) { callbackGroupRoughWallCollision(a, b); }));
    }
    for (const engine::RefPtr<CollisionDetaction>& detection : list) detection->setAreaPreTest(true);
    _groupRoughWallCollisionDetections = std::move(list);
}

// Gives the grown box of the player's attack vertices, the same box callbackGroupCollision() tests
// with. On false, for a null object, no player or no vertices, reach is left unchanged.
bool SceneLayer::attackReach(const Object* object, engine::Rect& reach) {
    const Player* player = object ? object->getPlayer() : nullptr;
    if (!player || player->getAttackVertListCache().empty()) return false;
    reach = grown(player->getAttackVertRectCache());
    return true;
}

// The counterpart of attackReach() for wall vertices, matching the mover's box in
// callbackGroupRoughWallCollision(). Here too reach is written only when the result is true.
bool SceneLayer::wallReach(const Object* object, engine::Rect& reach) {
    const Player* player = object ? object->getPlayer() : nullptr;
    if (!player || player->getWallVertListCache().empty()) return false;
    reach = grown(player->getWallVertRectCache());
    return true;
}

void SceneLayer::createGroupWallCollisionDetections() {
    DetectionList list;
    for (const std::string& group : groupNames()) {
        list.push_back(makeDetection(
            "groupWallCollisionDetection:" + group,
            [this](CollisionNode* a, CollisionNode* b) { callbackDetectionWallCollision(a, b); }));
    }
    // Unlike the group and rough-wall lists, these detections get no setAreaPreTest() call and
    // keep what init() gave them.
    _groupWallCollisionDetections = std::move(list);
    _wallPairsToLayer = true;
}

// Group -1 selects the common detection, which is null until it has been created; other numbers
// out of range give null.
CollisionDetaction* SceneLayer::getGroupCollisionDetection(int group) const {
    return group == -1 ? _commonCollisionDetection.get() : detectionAt(_groupCollisionDetections, group);
}

CollisionDetaction* SceneLayer::getGroupRoughWallCollisionDetection(int group) const {
    return detectionAt(_groupRoughWallCollisionDetections, group);
}

CollisionDetaction* SceneLayer::getGroupWallCollisionDetection(int group) const {
    return detectionAt(_groupWallCollisionDetections, group);
}

// Component index 0 is the wall detection, 1 the rough wall and 2 the group or common one. An
// object of group -1 finds no wall or rough-wall detection, so it only joins the common one.
void SceneLayer::addCollisionDetaction(Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    if (!definition) return;
    const int group = static_cast<int>(definition->getGroup());
    if (CollisionDetaction* wall = getGroupWallCollisionDetection(group)) replaceComponent(object, wall, 0);
    if (CollisionDetaction* detection = getGroupCollisionDetection(group))
        replaceComponent(object, detection, 2);
    // With a zero mask callbackGroupRoughWallCollision() would reject every pair that has this
    // object as the mover.
    if (definition->getCollideWithObjectGroupBit() != 0) {
        if (CollisionDetaction* rough = getGroupRoughWallCollisionDetection(group))
            replaceComponent(object, rough, 1);
    }
    // This comes after the components are added, so it also cancels an update scheduled while
    // adding them.
    object->unscheduleUpdate();
}

void SceneLayer::addCollisionDetection() {
    // The loop runs over a copy because replacing components can call onEnter(); a change to
    // _objectList during that would otherwise invalidate the iteration.
    for (const engine::RefPtr<Object>& object : ObjectList(_objectList)) addCollisionDetaction(object.get());
}

// The object and the portal may arrive in either order, so both are tried. Pairs of two plain
// objects fall through without effect.
void SceneLayer::callbackCommonCollision(CollisionNode* a, CollisionNode* b) {
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
        Object* object = first->getObject();
        Portal* portal = second->getPortal();
        if (object && portal) touchPortal(object, portal);
    }
}

// The roles are fixed by order: a is the one hit, b the attacker, and the reverse is not tried
// here. The mask is read from the attacker's play data, while the rough-wall callback reads its
// mask from the object's definition.
void SceneLayer::callbackGroupCollision(CollisionNode* a, CollisionNode* b) {
    Object* hit = a->getObject();
    Object* attacker = b->getObject();
    if (!hit || !attacker || hit == attacker) return;
    const data::PlayObjectData* play = attacker->getPlayObjectData();
    if (!play || (groupBitOf(hit) & play->getHitObjectGroupBit()) == 0) return;
    const Player* hitPlayer = hit->getPlayer();
    const Player* attackPlayer = attacker->getPlayer();
    if (!hitPlayer || !attackPlayer || attackPlayer->getAttackVertListCache().empty() ||
        hitPlayer->getHitVertListCache().empty())
        return;
    ObjectCollision* collision = attacker->getObjectCollision();
    // Only the attacker's box is grown, so the tolerance is one margin, not two: boxes 0.5 apart
    // still make a candidate, boxes 0.7 apart do not. The test compares bounding boxes, so an
    // entry is a candidate and not a confirmed hit.
    if (collision &&
        grown(attackPlayer->getAttackVertRectCache()).intersectsRect(hitPlayer->getHitVertRectCache()))
        appendOnce(collision->getHitObjectList(), hit);
}

// Here a is the wall and b the mover, and only the mover's list changes. Both sides need wall
// vertices, since the wall is tested by its own wall box and not its hit box.
void SceneLayer::callbackGroupRoughWallCollision(CollisionNode* a, CollisionNode* b) {
    Object* wall = a->getObject();
    Object* mover = b->getObject();
    if (!wall || !mover || wall == mover) return;
    const data::ObjectData* definition = mover->getObjectData();
    if (!definition || (groupBitOf(wall) & definition->getCollideWithObjectGroupBit()) == 0) return;
    const Player* wallPlayer = wall->getPlayer();
    const Player* moverPlayer = mover->getPlayer();
    if (!wallPlayer || !moverPlayer || moverPlayer->getWallVertListCache().empty() ||
        wallPlayer->getWallVertListCache().empty())
        return;
    ObjectCollision* collision = mover->getObjectCollision();
    if (collision &&
        grown(moverPlayer->getWallVertRectCache()).intersectsRect(wallPlayer->getWallVertRectCache()))
        appendOnce(collision->getWallObjectList(), wall);
}

}  // namespace zerv
