/*
 * Captures an object's state so it can be carried over. One create() takes a snapshot of a live
 * object, the other starts from a play state alone and leaves the placement to the setters. Both
 * go through an init() overload and return null when it fails. The play state is held by reference
 * in either case, so later changes to it show through the record.
 */
#include "data/ObjectTakeoverStatesData.h"

#include "animation/AnimationDirection.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "data/DirectionData.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/SceneData.h"
#include "data/ScenePartObjectData.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "object/ObjectAction.h"

namespace zerv {

namespace {

// The id of the direction the object's player shows; -1 when no motion
// plays (or the chain is not complete).
int shownDirectionId(const Player& player) {
    // Each link is tested before the next is followed, so a gap anywhere in the chain ends in -1
    // instead of a null dereference.
    const BasePlayer* basePlayer = player.getBasePlayer();
    const AnimationMotion* motion = basePlayer ? basePlayer->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    const data::DirectionData* directionData = direction ? direction->getDirectionData() : nullptr;
    return directionData ? static_cast<int>(directionData->getId()) : -1;
}

}  // namespace

// Defined here because the header only forward-declares PlayObjectData, while releasing the RefPtr
// member needs the full type.
ObjectTakeoverStatesData::ObjectTakeoverStatesData() = default;
ObjectTakeoverStatesData::~ObjectTakeoverStatesData() = default;

engine::RefPtr<ObjectTakeoverStatesData> ObjectTakeoverStatesData::create(const Object* object) {
    engine::RefPtr<ObjectTakeoverStatesData> record(new ObjectTakeoverStatesData());
    return record->init(object) ? record : nullptr;
}

engine::RefPtr<ObjectTakeoverStatesData> ObjectTakeoverStatesData::create(
    data::PlayObjectData* playObjectData) {
    engine::RefPtr<ObjectTakeoverStatesData> record(new ObjectTakeoverStatesData());
    return record->init(playObjectData) ? record : nullptr;
}

bool ObjectTakeoverStatesData::init(const Object* object) {
    if (!object) return false;
    // The placement supplies the scene part id, so an object without one is refused before any
    // field is written.
    const data::ScenePartObjectData* placement = object->getScenePartObjectData();
    if (!placement) return false;

    const data::SceneData* sceneData = object->getSceneData();
    // A missing scene, object definition or action does not fail the snapshot; its id becomes -1.
    _sceneId = sceneData ? sceneData->getId() : -1;
    _sceneLayerId = object->getLayerId();
    _scenePartsId = placement->getId();
    const data::ObjectData* objectData = object->getObjectData();
    _objectId = objectData ? static_cast<int>(objectData->getId()) : -1;

    _position = object->getPosition();
    _scale = engine::Vec2(object->getScaleX(), object->getScaleY());
    // Without a player, _directionNo keeps its initial -1, the same value as when no direction is
    // shown.
    if (const Player* player = object->getPlayer()) _directionNo = shownDirectionId(*player);

    const ObjectAction* action = object->getCurrentObjectAction();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    _actionNo = actionData ? static_cast<int>(actionData->getId()) : -1;

    // Position and scale above are copies, but this shares the object's own play state.
    _playObjectData = object->getPlayObjectData();
    _dispDirection = object->getDispDirection();
    _takeOverAnimMotionId = object->getTakeOverAnimMotionId();
    return true;
}

bool ObjectTakeoverStatesData::init(data::PlayObjectData* playObjectData) {
    if (!playObjectData) {
        engine::Log::warning("object take-over state: no play state given");
        return false;
    }
    _playObjectData = playObjectData;
    // The play state's id serves as the object id. Scene, layer, action and direction stay -1 and
    // the scene part id stays UINT32_MAX until set.
    _objectId = static_cast<int>(playObjectData->getId());
    return true;
}

void ObjectTakeoverStatesData::setPlayObjectData(data::PlayObjectData* playObjectData) {
    _playObjectData = playObjectData;
}

}  // namespace zerv
