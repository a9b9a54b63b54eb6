/*
 * Keeps a light holder for each scene layer and a pool of light textures that the holders can
 * share. createViewportLight fills the holders, and update then makes or drops their render
 * textures before it updates them. The base layer is handed on when a mask's shader is created, so
 * it has to be set before the update that switches a mask on. Textures are made on demand, and
 * settings that yield none are remembered.
 */
#include "scene/ViewportLight.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "presentation/Shader.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

engine::RefPtr<ViewportLight> ViewportLight::create(Scene* scene) {
    engine::RefPtr<ViewportLight> light(new ViewportLight());
    return light->init(scene) ? light : nullptr;
}

bool ViewportLight::init(Scene* scene) {
    if (!scene) return false;
    _scene = scene;
    return true;
}

void ViewportLight::createViewportLight() {
    if (!_scene) return;
    for (const auto& entry : _scene->getSceneLayerList()) {
        SceneLayer* layer = entry.second.get();
        if (!layer || layer->getLayerId() <= 0) continue;
        if (engine::RefPtr<ViewportLightSceneLayer> holder = ViewportLightSceneLayer::create(layer, this))
            _viewportLightSceneLayerList.set(layer->getLayerId(), holder);
    }
}

void ViewportLight::removeAllViewportLightSceneLayers() {
    _viewportLightSceneLayerList = {};
}

void ViewportLight::removeShader() {
    // Holders and their render textures stay, and the shader goes without a fade. Layers whose
    // holder has no render texture are passed over.
    for (const auto& entry : _viewportLightSceneLayerList) {
        ViewportLightSceneLayer* holder = entry.second.get();
        if (holder->getRenderTexture() && holder->getSceneLayer())
            holder->getSceneLayer()->removeShader(Shader::ColorDarkMask, 0.0f);
    }
}

void ViewportLight::update(float dt) {
    // Works on a counted copy, so the holders stay valid even if the list is changed during the
    // loops.
    const ViewportLightSceneLayerList holders = _viewportLightSceneLayerList;
    for (const auto& entry : holders) {
        ViewportLightSceneLayer* holder = entry.second.get();
        if (holder->isSwitch()) {
            // Runs only on the update that finds the switch on and no texture yet; later updates
            // keep what was made.
            if (!holder->getRenderTexture()) {
                holder->createRenderTexture();
                holder->createShader(_baseLayer);
            }
        } else if (holder->getRenderTexture()) {
            holder->removeRenderTexture();
        }
    }
    // A separate pass, so every mask is already made or dropped when the first holder updates;
    // switched-off holders are updated too.
    for (const auto& entry : holders) entry.second->update(dt);
}

ViewportLightSceneLayer* ViewportLight::getViewportLightSceneLayer(int layerId) const {
    const engine::RefPtr<ViewportLightSceneLayer>* holder = _viewportLightSceneLayerList.find(layerId);
    return holder ? holder->get() : nullptr;
}

ViewportLightTexture* ViewportLight::getViewportLightTexture(data::ObjectViewportLightSettingData* setting) {
    if (!setting) return nullptr;
    for (const engine::RefPtr<ViewportLightTexture>& texture : _viewportLightTextureList) {
        if (texture->checkSameTexture(setting)) return texture.get();
    }
    const auto refused = [setting](const engine::RefPtr<data::ObjectViewportLightSettingData>& entry) {
        return entry.get() == setting;
    };
    // Compared by identity, unlike the textures above: two equal settings without pixels are each
    // tried and logged once.
    if (std::any_of(_refusedSettings.begin(), _refusedSettings.end(), refused)) return nullptr;

    int w = 0;
    int h = 0;
    ViewportLightTexture::textureSize(*setting, w, h);
    // The scale is a percentage of the diameter: radius 100 at 150 % asks for 300 pixels.
    const double askedW = setting->getRadius() * 2.0 * setting->getScaleX() * 0.01;
    const double askedH = setting->getRadius() * 2.0 * setting->getScaleY() * 0.01;
    // The margin of one pixel absorbs rounding: 300.4 asked against 300 stays quiet, 301 warns.
    // Sizes below 1 are left to the refusal below.
    if (w >= 1 && h >= 1 && (askedW >= w + 1.0 || askedH >= h + 1.0)) {
        engine::Log::warning("viewport light %u (%s): %.0f x %.0f pixels is beyond the largest texture; "
                             "drawn at %d x %d",
                             setting->getId(), setting->getName().c_str(), askedW, askedH, w, h);
    }
    engine::RefPtr<ViewportLightTexture> texture = ViewportLightTexture::create(setting);
    if (!texture) {
        engine::Log::warning("viewport light %u (%s): radius %d at %d %% x %d %% has no pixels; it draws nothing",
                             setting->getId(), setting->getName().c_str(), setting->getRadius(), setting->getScaleX(),
                             setting->getScaleY());
        // The counted reference keeps the setting alive, so its address cannot pass to another
        // setting that would then be refused by mistake.
        _refusedSettings.emplace_back(setting);
        return nullptr;
    }
    _viewportLightTextureList.push_back(texture);
    return texture.get();
}

}  // namespace zerv
