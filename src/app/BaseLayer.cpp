/*
 * Shows a game scene under one engine layer and animates that layer as a whole. Adding or removing
 * a child first passes through a hook that recognises scene nodes and handles their render
 * textures, cameras and lights; other nodes go straight to the engine. A whole scene is split into
 * its parts, which come back through the same add and remove calls. Separately, the setters with a
 * duration only load value timers, and update() carries those values to the node.
 */
#include "app/BaseLayer.h"

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// Camera masks of the menu layers: the menu camera draws mask 2, the
// top-most camera (for the top-most menu layer) mask 4.
constexpr unsigned short MENU_CAMERA_MASK = 2;
constexpr unsigned short TOPMOST_MENU_CAMERA_MASK = 4;
constexpr int LAYER_DEPTH_STEP = 10;

}  // namespace

// The reference is held while init() runs, so a layer whose init() fails is released on return and
// the caller gets null.
engine::RefPtr<BaseLayer> BaseLayer::create() {
    engine::RefPtr<BaseLayer> layer(new BaseLayer());
    return layer->init() ? layer : nullptr;
}

BaseLayer::BaseLayer()
    : _timerRotation(TimerFloat::create(0.0f)),
      _timerFlipX(TimerFlip::create()),
      _timerFlipY(TimerFlip::create()),
      _timerScale(TimerVec2::create(engine::Vec2(1.0f, 1.0f))),
      _timerAnchorPoint(TimerVec2::create(engine::Vec2(0.5f, 0.5f))) {}

// The children go while the timers and arguments still exist. Virtual calls made from here reach
// this class's versions, not those of a derived class.
BaseLayer::~BaseLayer() { removeAllChildrenWithCleanup(true); }

void BaseLayer::refuseNullTimer() { engine::Log::warning("BaseLayer: a layer timer cannot be null; kept the old one"); }

void BaseLayer::update(float dt) {
    _timerRotation->update(dt);
    engine::Layer::setRotation(_timerRotation->getValue());

    _timerScale->update(dt);
    const engine::Vec2& scale = _timerScale->getValue();
    _timerFlipX->update(dt);
    // The flip factor and the logical scale share the node's one scale: a factor of -1 with a
    // scale of 2 gives -2. The resulting sign is what setFlipX() and setFlipY() read back.
    setScaleX(_timerFlipX->getScale() * scale.x);
    _timerFlipY->update(dt);
    setScaleY(_timerFlipY->getScale() * scale.y);

    _timerAnchorPoint->update(dt);
    engine::Layer::setAnchorPoint(_timerAnchorPoint->getValue());
}

void BaseLayer::setRotation(float degrees) { engine::Layer::setRotation(degrees); }

void BaseLayer::setRotation(float angle, const engine::Vec2& anchor, float seconds) {
    _timerRotation->setValue(angle, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::setFlipX(bool flip, const engine::Vec2& anchor, float seconds) {
    // The present state is the sign of the node's scale as last applied, not the timer's own flag.
    // When it already matches, the timer is left alone and just the anchor changes.
    const bool flipped = getScaleX() < 0.0f;
    if (flipped != flip) _timerFlipX->start(flipped, flip, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::setFlipY(bool flip, const engine::Vec2& anchor, float seconds) {
    const bool flipped = getScaleY() < 0.0f;
    if (flipped != flip) _timerFlipY->start(flipped, flip, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::reset() {
    setAnchorPoint(engine::Vec2(0.5f, 0.5f), 0.0f);
    setScale(engine::Vec2(1.0f, 1.0f), 0.0f);
    // The rotation goes on the node directly; the scale, flips and anchor wait in their timers for
    // update().
    engine::Layer::setRotation(0.0f);
    _timerRotation->reset();
    _timerScale->reset();
    _timerAnchorPoint->reset();
    _timerFlipX->reset();
    _timerFlipY->reset();
}

// The short forms read the z order and name from the child, so a null child has to leave before
// that.
void BaseLayer::addChild(engine::Node* child) {
    if (!child) {
        engine::Layer::addChild(child);  // the engine logs it
        return;
    }
    addChild(child, child->getLocalZOrder(), child->getName());
}

void BaseLayer::addChild(engine::Node* child, int localZOrder) {
    if (!child) {
        engine::Layer::addChild(child, localZOrder);
        return;
    }
    addChild(child, localZOrder, child->getName());
}

void BaseLayer::addChild(engine::Node* child, int localZOrder, int tag) {
    addChildByKey(child, localZOrder, ChildKey{true, tag, {}});
}

void BaseLayer::addChild(engine::Node* child, int localZOrder, const std::string& name) {
    addChildByKey(child, localZOrder, ChildKey{false, engine::Node::INVALID_TAG, name});
}

// The hook gets the first say; when it returns false the node is added as an ordinary child. Null
// skips the hook and reaches the engine's own handling.
void BaseLayer::addChildByKey(engine::Node* child, int localZOrder, const ChildKey& key) {
    if (child && addSceneNode(child, localZOrder, key)) return;
    addPlainChild(child, localZOrder, key);
}

// The qualified calls bypass the overrides above. An unqualified addChild() here would come back
// through addSceneNode() and, for a scene, never end.
void BaseLayer::addPlainChild(engine::Node* child, int localZOrder, const ChildKey& key) {
    if (key.byTag) {
        engine::Layer::addChild(child, localZOrder, key.tag);
    } else {
        engine::Layer::addChild(child, localZOrder, key.name);
    }
}

// The parts come off first, while the node can still be asked for them. The engine call follows
// even for a scene part that was shown through its textures and is not itself a child.
void BaseLayer::removeChild(engine::Node* child, bool cleanup) {
    if (child) removeSceneNode(child, cleanup);
    engine::Layer::removeChild(child, cleanup);
}

bool BaseLayer::addSceneNode(engine::Node* child, int localZOrder, const ChildKey& key) {
    if (auto* scene = dynamic_cast<Scene*>(child)) {
        // attachScene() places the parts from the scene's own z order, so the tag form stores the
        // new one first: with 5, the first layer lands at 15. The name form leaves the parts at
        // the order the scene already had.
        if (key.byTag) scene->setLocalZOrder(localZOrder);
        attachScene(scene);
        addPlainChild(scene, localZOrder, key);
        return true;
    }
    // The parts of a scene stay under the scene's top-most node; what shows
    // here is their render textures.
    const auto addFirstTexture = [&](const RenderTextureCtrl* ctrl) {
        if (!ctrl) return;
        if (engine::RenderTexture* texture = ctrl->getFirstRenderTexture())
            addPlainChild(texture, localZOrder, key);
    };
    if (auto* layer = dynamic_cast<SceneLayer*>(child)) {
        // A menu layer is not added here at all: its mask selects the camera that draws it.
        // Returning true below keeps it from being added as a plain child.
        if (layer->getType() == SceneLayer::EnumType::Menu) {
            const bool topMost = layer->getLayerId() == data::LayerData::TOPMOST_LAYER_ID;
            layer->setCameraMask(topMost ? TOPMOST_MENU_CAMERA_MASK : MENU_CAMERA_MASK, true);
        } else {
            // A scene layer shows here through its chain, made when the
            // layer first needs one (here, for a filter effect).
            layer->showOn(this, localZOrder);
            layer->createShader(this);
        }
        return true;
    }
    if (auto* background = dynamic_cast<SceneBackground*>(child)) {
        background->setBaseLayerZOrder(localZOrder);
        // Called before the texture is fetched, because addFirstTexture() silently adds nothing
        // when there is no chain or no first texture.
        background->createShader(this);
        addFirstTexture(background->getRenderTexture());
        return true;
    }
    if (auto* topMost = dynamic_cast<SceneTopMost*>(child)) {
        topMost->setBaseLayerZOrder(localZOrder);
        // Two chains are shown at the same z order, the node's own first and the one that includes
        // the menus second.
        topMost->createShader(this);
        addFirstTexture(topMost->getRenderTexture());
        topMost->createWithMenuShader(this);
        addFirstTexture(topMost->getWithMenuRenderTexture());
        return true;
    }
    return false;
}

void BaseLayer::removeSceneNode(engine::Node* child, bool cleanup) {
    // The chain's passes leave this layer and their own parents; the chain
    // draws nothing more once its layer is cleared.
    const auto takeTexturesOff = [&](RenderTextureCtrl* ctrl) {
        if (!ctrl) return;
        for (const engine::RefPtr<RenderTexture>& texture : ctrl->getRenderTextureList()) {
            // A pass may hang under another parent, so the test limits this removal to those
            // directly under this layer.
            if (texture && texture->getParent() == this) engine::Layer::removeChild(texture.get(), cleanup);
        }
        ctrl->removeShaderAll();
        ctrl->setLayer(nullptr);
    };
    if (auto* scene = dynamic_cast<Scene*>(child)) {
        // detachScene() hands each part to removeChild(), which re-enters this method for the
        // part's own branch. The scene node itself is left to the caller.
        detachScene(scene);
    } else if (auto* layer = dynamic_cast<SceneLayer*>(child)) {
        takeTexturesOff(layer->getRenderTexture());
        layer->showOn(nullptr, 0);
        // A layer taken off also drops its collision state: the common, group and rough-wall
        // detections are reset, with null ones skipped. Menu layers take this branch too.
        if (CollisionDetaction* common = layer->getCommonCollisionDetection()) common->reset();
        for (const auto& detection : layer->getGroupCollisionDetections()) {
            if (detection) detection->reset();
        }
        for (const auto& detection : layer->getGroupRoughWallCollisionDetections()) {
            if (detection) detection->reset();
        }
    } else if (auto* background = dynamic_cast<SceneBackground*>(child)) {
        takeTexturesOff(background->getRenderTexture());
    } else if (auto* topMost = dynamic_cast<SceneTopMost*>(child)) {
        takeTexturesOff(topMost->getRenderTexture());
        takeTexturesOff(topMost->getWithMenuRenderTexture());
    }
}

// Places the parts by depth. With a z order of 0, two scene layers and one menu layer, the
// background gets 0, the scene layers 10 and 20, the menu 30 and the top-most node 40.
void BaseLayer::attachScene(Scene* scene) {
    if (!scene) return;
    const int z = scene->getLocalZOrder();
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();

    if (Camera* camera = scene->getCamera()) {
        camera->setLayer(this);
        // The menu cameras become children of the running engine scene, not of this layer. With no
        // scene running, they are not added.
        if (running) {
            if (engine::Camera* menuCamera = camera->getMenuCamera()) running->addChild(menuCamera);
            if (engine::Camera* topMostCamera = camera->getTopMostCamera()) running->addChild(topMostCamera);
        }
    }

    // The scene's own gravity comes back, unlimited, keeping its direction.
    SceneGravity* gravity = scene->getGravity();
    const data::SceneData* sceneData = scene->getSceneData();
    if (gravity && sceneData) {
        // The direction comes from the current rotation and the strength from the scene data, so a
        // strength changed during play is undone. The physics world gets the same vector times
        // PIXELS_PER_METRE, provided a game manager and a world exist.
        const engine::Vec2 unit = getVectorFromDegree(gravity->getRotation());
        const float accel = static_cast<float>(sceneData->getGravityAccel());
        gravity->setGravity(unit * accel);
        gravity->setDuration300(-1);
        gravity->clearElapsed();
        if (GameManager::hasInstance()) {
            if (engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld())
                world->setGravity(unit * (accel * GameManager::PIXELS_PER_METRE));
        }
    }

    if (SceneBackground* background = scene->getSceneBackground()) addChild(background, z);
    int depth = z;
    for (const auto& entry : scene->getSceneLayerList())
        addChild(entry.second.get(), depth += LAYER_DEPTH_STEP);
    for (const auto& entry : scene->getMenuLayerList())
        addChild(entry.second.get(), depth += LAYER_DEPTH_STEP);
    if (SceneTopMost* topMost = scene->getSceneTopMost()) addChild(topMost, depth + LAYER_DEPTH_STEP);

    if (ViewportLight* light = scene->getViewportLight()) {
        // The light is told its layer before it makes its lights.
        light->setBaseLayer(this);
        light->createViewportLight();
    }
}

// Undoes the cameras, parts and lights of attachScene(), but leaves the gravity as it is. The
// parts are removed with cleanup whatever the caller of removeChild() asked for the scene.
void BaseLayer::detachScene(Scene* scene) {
    if (!scene) return;
    if (Camera* camera = scene->getCamera()) {
        camera->setLayer(nullptr);
        if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
            if (engine::Camera* menuCamera = camera->getMenuCamera()) running->removeChild(menuCamera, true);
            if (engine::Camera* topMostCamera = camera->getTopMostCamera())
                running->removeChild(topMostCamera, true);
        }
    }
    if (SceneBackground* background = scene->getSceneBackground()) removeChild(background, true);
    if (SceneTopMost* topMost = scene->getSceneTopMost()) removeChild(topMost, true);
    // The light lets go of its scene layers before those layers are removed below.
    if (ViewportLight* light = scene->getViewportLight()) light->removeAllViewportLightSceneLayers();
    for (const auto& entry : scene->getMenuLayerList()) removeChild(entry.second.get(), true);
    for (const auto& entry : scene->getSceneLayerList()) removeChild(entry.second.get(), true);
}

}  // namespace zerv
