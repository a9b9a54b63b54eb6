/*
 * Answers the input system from whatever the game manager and the debug manager hold at the moment
 * of the call. It keeps no state, so a change of scene needs no update here. Each query first
 * checks that its manager exists and returns false without it.
 */
#include "scene/SceneInputAccess.h"

#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

engine::RefPtr<SceneInputAccess> SceneInputAccess::create() {
    return engine::RefPtr<SceneInputAccess>(new SceneInputAccess());
}

bool SceneInputAccess::getMouseGeometry(MouseGeometry& out) const {
    if (!GameManager::hasInstance()) return false;
    const GameManager* manager = GameManager::getInstance();
    const Scene* scene = manager->getCurrentScene();
    const Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return false;
    // The output is written only from here on, once a camera is known, so a caller that gets false
    // finds it untouched.
    out.visibleSize = engine::Director::getInstance()->getVisibleSize();
    out.displaySize = camera->getDisplaySize();
    out.sceneSize = engine::Size(scene->getSceneSize().x, scene->getSceneSize().y);
    const engine::Layer* layer = manager->getCurrentLayer();
    out.layerPosition = layer ? layer->getPosition() : engine::Vec2::ZERO;
    out.cameraNodePosition = camera->getNodePosition();
    return true;
}

bool SceneInputAccess::getInstanceTimeScale(int instanceId, float& timeScale) const {
    if (!GameManager::hasInstance()) return false;
    const GameManager* manager = GameManager::getInstance();
    const Object* object = manager->getTargetObjectByInstanceId(instanceId);
    if (!object) return false;
    const Scene* scene = manager->getCurrentScene();
    const SceneGameSpeed* gameSpeed = scene ? scene->getGameSpeed() : nullptr;
    // Without a scene or its game speed the object still exists, so the answer is true with factor
    // 1. False means that the object is gone, and timeScale is then left unwritten.
    if (!gameSpeed) {
        timeScale = 1.0f;
    } else if (object->getSceneLayer() && object->getSceneLayer()->getType() == SceneLayer::EnumType::Menu) {
        // Menus run at the menu speed, whatever object they hold.
        timeScale = gameSpeed->getTimeScale(SceneGameSpeed::Type::Menu, nullptr);
    } else {
        timeScale = gameSpeed->getTimeScale(SceneGameSpeed::Type::Object, object);
    }
    return true;
}

bool SceneInputAccess::isGamePaused() const {
    if (!DebugManager::hasInstance()) return false;
    const DebugPerformanceAndSpeedSettingsWindow* window =
        DebugManager::getInstance()->getDebugPerformanceAndSpeedSettingsWindow();
    // The pause is the state of the debug speed window; with no such window the game counts as
    // running.
    return window && window->getState() == DebugPerformanceAndSpeedSettingsWindow::STATE_PAUSED;
}

}  // namespace zerv
