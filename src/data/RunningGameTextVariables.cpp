/*
 * Answers text variable lookups from the live game, going through the game manager anew on each
 * call. Nothing is cached here, and a missing manager, scene or object gives null instead of an
 * error.
 */
#include "data/RunningGameTextVariables.h"

#include <string>

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv::data {

namespace {

// Testing hasInstance first keeps a text lookup from calling getInstance when there is no game
// manager; callers have to handle null.
zerv::Scene* currentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

}  // namespace

const PlayData* RunningGameTextVariables::getPlayData() const {
    return GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
}

const PlayObjectData* RunningGameTextVariables::getObjectPlayData(int objectId) const {
    const zerv::Scene* scene = currentScene();
    const Object* object =
        scene ? scene->getObjectInstance(objectId, -1, SceneLayer::EnumType::SceneAndMenu) : nullptr;
    return object ? object->getPlayObjectData() : nullptr;
}

const PlayObjectData* RunningGameTextVariables::getObjectPlayDataByName(std::string_view name) const {
    const zerv::Scene* scene = currentScene();
    const Object* object = scene ? scene->getObjectInstanceByName(-1, std::string(name)) : nullptr;
    return object ? object->getPlayObjectData() : nullptr;
}

}  // namespace zerv::data
