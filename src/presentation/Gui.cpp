/*
 * Holds the placement logic shared by GUIs that belong to an object: where the GUI hangs in the
 * node tree, how its text node is clipped and where it is drawn. attach picks the parent,
 * createObject puts the text node under this node directly or through a clipping node, and
 * setClippingRegion sizes that clip from the text. Object positions count y downward and nodes
 * count it upward, so they pass through getPositionTransform, while connection points are used as
 * they come. The target may be null, and each method tests it before use.
 */
#include "presentation/Gui.h"

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/Vertex4.h"
#include "object/Object.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "engine/render/Camera.h"
#include "object/ObjectAction.h"
#include "presentation/TextGui.h"

namespace zerv {

bool Gui::checkRemove(Object* object) const {
    if (!_targetObject || !object) return false;
    // Compares ids and layer rather than addresses, so another Object instance with the same ids
    // on the same layer also matches.
    return _targetObject->getId() == object->getId() && _targetObject->getLayerId() == object->getLayerId() &&
           _targetObject->getSceneLayer() == object->getSceneLayer();
}

engine::Vec2 Gui::getPositionTransform(const engine::Vec2& position) const {
    const SceneLayer* layer = _targetObject ? _targetObject->getSceneLayer() : nullptr;
    const data::SceneData* sceneData = layer ? layer->getSceneData() : nullptr;
    if (sceneData && sceneData->getId() == data::SceneData::MENU_SCENE_ID) {
        const data::ProjectData* project =
            GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
        // The menu scene's height is counted in screens: with a screen height of 480 and 2
        // vertical screens, y 100 becomes 960 - 100 = 860. Without a project the height is 0 and y
        // is merely negated.
        const float height =
            project ? static_cast<float>(project->getScreenHeight() * sceneData->getVertScreenCount()) : 0.0f;
        return engine::Vec2(position.x, height - position.y);
    }
    return Scene::getPositionCocos2dFromScene(position, static_cast<const Scene*>(nullptr));
}

bool Gui::isUseClipping() const {
    if (_targetObject && (_targetObject->getScaleX() != 1.0f || _targetObject->getScaleY() != 1.0f)) return false;
    const Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    const Camera* camera = scene ? scene->getCamera() : nullptr;
    // Without a current scene or camera the answer is false, and createObject then hangs the text
    // directly under the GUI.
    return camera && camera->isUseClipping();
}

}  // namespace zerv

namespace zerv {

namespace {

Scene* currentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

constexpr int kFrontLayerId = 1;
constexpr int kFrontLayerZOrder = 1001;
constexpr int kMenuLayerId = 99999;
// The timeline kind of connection points.
constexpr int CONNECT_TIMELINE = 3;

}  // namespace

void Gui::attach(bool priority, int priorityType, bool menuListForMenuLayer) {
    if (!priority) {
        if (_targetObject) _targetObject->addChild(this);
        return;
    }
    Scene* scene = currentScene();
    if (!scene) return;
    switch (priorityType) {
        case 0:
            if (scene->getSceneBackground()) scene->getSceneBackground()->addChild(this);
            break;
        case 1: {
            const SceneLayer* own = _targetObject ? _targetObject->getSceneLayer() : nullptr;
            const bool menu = menuListForMenuLayer && own && own->getType() == SceneLayer::EnumType::Menu;
            for (const auto& entry : menu ? scene->getMenuLayerList() : scene->getSceneLayerList()) {
                if (entry.second && entry.second->getLayerId() == kFrontLayerId) {
                    entry.second->addChild(this, kFrontLayerZOrder);
                    break;
                }
            }
            break;
        }
        case 2:
            if (SceneLayer* layer = scene->getMenuLayer(kMenuLayerId)) layer->addChild(this);
            break;
        default:
            break;
    }
}

void Gui::createObject(TextGui* textGui, bool force) {
    const bool clipping = isUseClipping();
    // _clipping starts as false, so a first call while clipping is not in use must pass force, or
    // the text node is not added.
    if (clipping == _clipping && !force) return;
    _clipping = clipping;
    if (!textGui) return;
    // The old parent may hold the last reference; this one keeps the text node alive until it
    // joins its new parent.
    engine::RefPtr<TextGui> keep(textGui);
    textGui->setIsUpdate(true);
    textGui->removeFromParentAndCleanup(false);
    if (engine::Node* renderTex = textGui->getRenderTex()) renderTex->removeFromParentAndCleanup(true);
    if (engine::Node* base = textGui->getBaseNode()) base->removeFromParentAndCleanup(true);
    textGui->setRenderTex(nullptr);
    textGui->setBaseNode(nullptr);
    // The text node has already left the clipping node, so cleaning that node up does not reach
    // it.
    if (_clippingNode) {
        _clippingNode->removeFromParentAndCleanup(true);
        _clippingNode = nullptr;
    }
    if (clipping) {
        _clippingNode = engine::ClippingRectangleNode::create();
        _clippingNode->addChild(textGui);
        addChild(_clippingNode.get());
    } else {
        addChild(textGui);
    }
}

bool Gui::getObjectPosition(int positionType, bool useConnect, int connectId, const Object* lockObject,
                            engine::Vec2& position) {
    if (positionType == 1) {
        if (!lockObject) return false;
        position = getPositionTransform(lockObject->getCenterPosition());
        return true;
    }
    if (useConnect && connectId >= 0) {
        // A missing point falls back to the scene origin, and visibility follows existsArea. The
        // other branches leave visibility alone.
        if (!getConnectPoint(connectId, position)) position = getPositionTransform(engine::Vec2(0, 0));
        setVisible(_targetObject && _targetObject->existsArea(connectId));
        return true;
    }
    position = getPositionTransform(_targetObject ? _targetObject->getCenterPosition() : engine::Vec2(0, 0));
    return true;
}

void Gui::setClippingRegion(const engine::Vec2& position, const TextGui* textGui) {
    if (!_clippingNode || !textGui) return;
    engine::Vec2 origin(0, 0);
    const SceneLayer* layer = _targetObject ? _targetObject->getSceneLayer() : nullptr;
    const bool userCamera =
        layer && layer->getCameraMask() == static_cast<unsigned short>(engine::CameraFlag::USER1);
    const Scene* scene = currentScene();
    // Unless the layer's camera mask is exactly USER1, the region is made relative to the
    // lower-left corner of the camera's view. A camera at (1000, 500) with a 640 x 480 screen
    // gives the origin (680, 260); a 200 x 50 text at (900, 400) then gets a region starting at
    // (120, 115).
    if (!userCamera && scene && scene->getCamera()) {
        const engine::Vec2 camera = scene->getCamera()->getPosition();
        const engine::Size& screen = scene->getCamera()->getScreenSize();
        origin = engine::Vec2(camera.x - screen.width / 2, camera.y - screen.height / 2);
    }
    const engine::Size& size = textGui->getContentSize();
    _clippingNode->setClippingRegion(engine::Rect(position.x - size.width / 2 - origin.x,
                                                  position.y - size.height / 2 - origin.y, size.width,
                                                  size.height));
}

int Gui::getTargetActionId() const {
    const ObjectAction* action = _targetObject ? _targetObject->getCurrentObjectAction() : nullptr;
    return action ? action->getId() : -1;
}

bool Gui::getConnectPoint(int connectId, engine::Vec2& point) const {
    Vertex4 quad;
    // On failure point keeps the caller's value, so getObjectPosition has to set its own fallback.
    if (!_targetObject || !_targetObject->getTimeline(CONNECT_TIMELINE, connectId, quad)) return false;
    point = quad[0];
    return true;
}

}  // namespace zerv
