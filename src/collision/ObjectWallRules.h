#pragma once

// What the wall code asks of an object's definition and running state: its
// groups and settings, its template move and course, its wall areas and
// its place read from the player. Shared by the wall pass, the record step
// and pushing; each reads only what a wall worker may read of an object it
// holds.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "animation/Player.h"
#include "collision/CollisionQuery.h"
#include "collision/WallHitInfoGroup.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/Vertex4.h"
#include "object/Object.h"
#include "object/ObjectCourseMove.h"
#include "object/ObjectTemplateMove.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv::wallrules {

constexpr int WALL_KIND = 0;
// Wall rects are shrunk by this, and pushes keep this much clear.
constexpr float NEAR = 0.6f;
// Slope bits: touching a slope's lower side, its upper side.
constexpr int SLOPE_LOWER = 1;
constexpr int SLOPE_UPPER = 8;

inline engine::Rect shrunk(const engine::Rect& r, float by) {
    return engine::Rect(r.origin.x + by, r.origin.y + by, r.size.width - 2 * by, r.size.height - 2 * by);
}

// The rect between a group's bounds; empty for no group.
inline engine::Rect boundsRectOf(const WallHitInfoGroup* group) {
    if (!group) return engine::Rect();
    const engine::Vec2 min = group->getBoundMin();
    const engine::Vec2 max = group->getBoundMax();
    return engine::Rect(min, engine::Size(max.x - min.x, max.y - min.y));
}

inline const data::ObjectCommandTemplateMoveData* templateCommand(const Object* object) {
    const ObjectTemplateMove* move = object ? object->getObjectTemplateMove() : nullptr;
    return move ? move->getObjCommand() : nullptr;
}

inline bool ignoresOtherWalls(const Object* object) {
    const data::ObjectCommandTemplateMoveData* command = templateCommand(object);
    return command && command->getIgnoreOtherObjectWallArea();
}

inline bool ignoresTiles(const Object* object) {
    const data::ObjectCommandTemplateMoveData* command = templateCommand(object);
    return command && command->getIgnoreWall();
}

inline bool courseRunning(const Object* object) {
    const ObjectCourseMove* course = object ? object->getObjectCourseMove() : nullptr;
    return course && course->isMoving();
}

inline int groupOf(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition ? static_cast<int>(definition->getGroup()) : -1;
}

inline int objectBits(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition ? definition->getCollideWithObjectGroupBit() : 0;
}

inline int tileBits(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition ? definition->getCollideWithTileGroupBit() : 0;
}

inline bool pushedBack(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition && definition->getPushedbackByObject();
}

// Whether another object may be pushed now: it gives way to objects and no
// pass that holds it is waiting in the middle of its work. Call with its
// mutex held.
inline bool mayPushNow(const Object* other) { return pushedBack(other) && !other->isHeldByWaitingPass(); }

// Candidates in the layer's update order of this frame (the place the layer
// writes into each object before its wall phase), ties by instance id. The
// broad phase hands them over in the order its cell lists hold them, which
// on the wall workers depends on when other passes moved their nodes; a
// pass that walks them in this order gives the same pushes and side lists
// on any number of threads.
inline void sortByUpdateOrder(std::vector<Object*>& objects) {
    if (objects.size() < 2) return;
    std::sort(objects.begin(), objects.end(), [](const Object* a, const Object* b) {
        const int orderA = a->getThreadPassNumber();
        const int orderB = b->getThreadPassNumber();
        return orderA != orderB ? orderA < orderB : a->getId() < b->getId();
    });
}

// Each collides with the other's object group.
inline bool mutualGroups(const Object* a, const Object* b) {
    return (objectBits(a) & groupBit(groupOf(b))) != 0 && (objectBits(b) & groupBit(groupOf(a))) != 0;
}

inline bool objectSwitch(const Object* object, data::EnumObjectSystemSwitch which) {
    const data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    const data::PlaySwitchData* record = play ? play->getSwitchData(static_cast<int>(which)) : nullptr;
    return record && record->getValue();
}

inline int layerKindOf(const Object* object) {
    const SceneLayer* layer = object ? object->getSceneLayer() : nullptr;
    return layer && layer->getType() == SceneLayer::EnumType::Menu ? LAYER_KIND_MENU : LAYER_KIND_SCENE;
}

// The player's node stands on whole pixels while the object keeps the
// fraction: the part of a pixel the areas lag behind the object. Zero when
// the node is placed apart from the object (a physics body carries it).
inline engine::Vec2 wallAreaLag(const Object* object) {
    const Player* player = object ? object->getPlayer() : nullptr;
    if (!player) return engine::Vec2::ZERO;
    const engine::Vec2 real = player->getRealPosition();
    const engine::Vec2 node = player->getDispPosition();
    if (node.x != std::trunc(real.x) || node.y != std::trunc(real.y)) return engine::Vec2::ZERO;
    return real - node;
}

// The wall areas where the object really is: a correction worked out on
// them then lands the object exactly where it was meant to, which matters
// where a rest position is not a whole pixel (on a slope).
inline std::vector<Vertex4> wallQuadsOf(const Object* object) {
    std::vector<Vertex4> quads;
    if (!object) return quads;
    object->getTimelineList(WALL_KIND, quads);
    const engine::Vec2 lag = wallAreaLag(object);
    if (!lag.isZero())
        for (Vertex4& quad : quads) quad += lag;
    return quads;
}

// A group of the object's wall areas as they stand now.
inline std::unique_ptr<WallHitInfoGroup> wallGroupOf(Object* object) {
    std::unique_ptr<WallHitInfoGroup> group = WallHitInfoGroup::create(object);
    group->addWallHitInfo(wallQuadsOf(object));
    return group;
}

// The position in scene space read from the player without refreshing the
// object's cached copy: other passes may read the object meanwhile.
inline engine::Vec2 scenePositionOf(const Object* object) {
    if (const Player* player = object->getPlayer())
        return Scene::getPositionSceneFromCocos2d(player->getPosition(), object->getSceneData());
    return object->getPosition();
}

}  // namespace zerv::wallrules
