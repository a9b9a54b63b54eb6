/*
 * Gathers the light holders of one scene layer and draws their sprites into a screen-sized mask
 * that the layer's dark-mask shader samples. createRenderTexture has to come before createShader,
 * which hands the mask's texture to the shader. While the mask exists, update passes the darkness
 * to the lights, updates them and redraws the mask. removeRenderTexture ends this, and the next
 * update notices through _active that the lights need a last pass.
 */
#include "scene/ViewportLightSceneLayer.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/Camera.h"
#include "object/Object.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"

namespace zerv {

engine::RefPtr<ViewportLightSceneLayer> ViewportLightSceneLayer::create(SceneLayer* layer, ViewportLight* light) {
    engine::RefPtr<ViewportLightSceneLayer> holder(new ViewportLightSceneLayer());
    return holder->init(layer, light) ? holder : nullptr;
}

// Only a null layer makes this fail. With a null light each holder's create returns null, so the
// list stays empty but the object is still made.
bool ViewportLightSceneLayer::init(SceneLayer* layer, ViewportLight* light) {
    if (!layer) return false;
    _sceneLayer = layer;
    _viewportLight = light;
    for (const engine::RefPtr<Object>& object : layer->getObjectList()) {
        const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
        if (!definition || !definition->getViewportLightSettingFlag() ||
            definition->getViewportLightSettingList().empty())
            continue;
        if (engine::RefPtr<ViewportLightObject> lights = ViewportLightObject::create(object.get(), light, layer))
            _viewportLightObjectList.push_back(lights);
    }
    return true;
}

// The render-texture test comes first, so a layer that can have none reports off even when it is
// darkened or a light is on.
bool ViewportLightSceneLayer::isSwitch() const {
    // A layer drawn without render textures (past its scene's budget) has no
    // pass to darken: its lights' picture would not be used.
    if (_sceneLayer && !_sceneLayer->getRenderTexture() && !_sceneLayer->mayHaveRenderTexture()) return false;
    if (_sceneLayer && _sceneLayer->getIsShaderColorDarkMask()) return true;
    return std::any_of(_viewportLightObjectList.begin(), _viewportLightObjectList.end(),
                       [](const engine::RefPtr<ViewportLightObject>& lights) { return lights->checkSwitch(); });
}

// The mask covers the visible size and sits at its middle: 1280 by 720 puts it at (640, 360). If
// creation fails, _renderTexture stays null and update behaves as if there were no mask.
void ViewportLightSceneLayer::createRenderTexture() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    _renderTexture = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!_renderTexture) return;
    _renderTexture->setAnchorPoint(engine::Vec2::ZERO);
    _renderTexture->setPosition(size.width * 0.5f, size.height * 0.5f);
    if (engine::Sprite* sprite = _renderTexture->getSprite()) {
        if (engine::Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
    }
}

void ViewportLightSceneLayer::createShader(engine::Layer* baseLayer) {
    // The darkness goes on the layer's chain, made now when it has none.
    RenderTextureCtrl* ctrl =
        _sceneLayer && _sceneLayer->ensureRenderTexture() ? _sceneLayer->getRenderTexture() : nullptr;
    if (!ctrl) return;
    ctrl->setLayer(baseLayer);
    Shader* shader = _sceneLayer->getShader(Shader::ColorDarkMask);
    if (!shader) {
        _sceneLayer->setShader(Shader::ColorDarkMask, 0.0f, 0.0f);
        // The flag is cleared because this shader was made for the lights alone. Left set, it
        // would make isSwitch report a darkened layer even with every light off.
        _sceneLayer->setIsShaderColorDarkMask(false);
        shader = _sceneLayer->getShader(Shader::ColorDarkMask);
    }
    engine::Sprite* mask = _renderTexture ? _renderTexture->getSprite() : nullptr;
    if (shader && mask) shader->setMaskTexture(mask->getTexture());
}

// The shader goes first because it reads the mask's texture. _active is left as it is, which lets
// the next update see that a mask has just gone.
void ViewportLightSceneLayer::removeRenderTexture() {
    if (_sceneLayer) _sceneLayer->removeShader(Shader::ColorDarkMask, 0.0f);
    if (_renderTexture) _renderTexture->removeFromParentAndCleanup(true);
    _renderTexture = nullptr;
}

// The node transform is applied first, then the camera's view. Without a scene or camera the view
// part is the identity, so the lights are still placed by the layer's own transform.
engine::Mat4 ViewportLightSceneLayer::layerTransform() const {
    const Scene* scene = _sceneLayer ? _sceneLayer->getScene() : nullptr;
    const Camera* camera = scene ? scene->getCamera() : nullptr;
    const engine::Camera* view = camera ? camera->getCamera() : nullptr;
    const engine::Mat4 viewMatrix = view ? view->getViewMatrix() : engine::Mat4::IDENTITY;
    return _sceneLayer ? viewMatrix * _sceneLayer->getNodeToParentTransform() : viewMatrix;
}

void ViewportLightSceneLayer::update(float dt) {
    // Works on a copy of the list: its references keep the holders alive, and a removal from the
    // member list during the calls cannot upset the loops.
    const ViewportLightObjectList lights = _viewportLightObjectList;
    if (!_renderTexture) {
        // The mask went this frame: one more update hides the lights.
        if (_active) {
            // Cleared before the lights run, so the extra update happens once and later frames
            // without a mask return at once.
            _active = false;
            for (const engine::RefPtr<ViewportLightObject>& object : lights) object->update(dt);
        }
        return;
    }
    _active = true;
    // The darkness is passed on before the lights update, because a sprite's update copies its
    // intensity colour onto itself. The other way round, the mask would show the previous frame's
    // brightness.
    if (const Shader* shader = _sceneLayer ? _sceneLayer->getShader(Shader::ColorDarkMask) : nullptr) {
        const float x = shader->getIntensity();
        for (const engine::RefPtr<ViewportLightObject>& object : lights) object->updateDarkShader(x);
    }
    for (const engine::RefPtr<ViewportLightObject>& object : lights) object->update(dt);
    // Clearing to transparent drops the last frame's lights, which would otherwise pile up as they
    // move. The visits have to stay between this call and end, since they draw into the current
    // target.
    _renderTexture->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const engine::Mat4 transform = layerTransform();
    for (const engine::RefPtr<ViewportLightObject>& object : lights) object->visit(renderer, transform);
    _renderTexture->end();
}

ViewportLightObject* ViewportLightSceneLayer::getViewportLightObject(Object* object) const {
    const auto found = std::find_if(
        _viewportLightObjectList.begin(), _viewportLightObjectList.end(),
        [object](const engine::RefPtr<ViewportLightObject>& lights) { return lights->getObject() == object; });
    return found == _viewportLightObjectList.end() ? nullptr : found->get();
}

// The sprites leave the layer while the holder still lists them; erasing the holder first would
// lose the way to them. An object without a holder changes nothing.
void ViewportLightSceneLayer::removeObject(Object* object) {
    std::erase_if(_viewportLightObjectList, [this, object](const engine::RefPtr<ViewportLightObject>& lights) {
        if (lights->getObject() != object) return false;
        lights->removeSprite(_sceneLayer);
        return true;
    });
}

}  // namespace zerv
