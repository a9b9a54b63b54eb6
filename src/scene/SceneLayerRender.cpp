// The rendering of a scene layer: its render chain and the shader passes on
// it, the render step of the scene's render pass, menu fades and slides,
// scene sprites, and the node-count helpers.
#include <algorithm>
#include <array>
#include <memory>

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/SceneFilterEffectData.h"
#include "engine/base/Log.h"
#include "engine/base/Rect.h"
#include "engine/core/Director.h"
#include "scene/ImageMaskPass.h"
#include "scene/Scene.h"
#include "scene/SceneBudget.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {
namespace {

using Effect = data::FilterEffect::EnumEffectType;

const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

// The project's screen size decides the size of the render textures; the window size stands in
// when there is no project.
engine::Size screenSize() {
    if (const data::ProjectData* project = projectData())
        return engine::Size(static_cast<float>(project->getScreenWidth()),
                            static_cast<float>(project->getScreenHeight()));
    return engine::Director::getInstance()->getWinSize();
}

}  // namespace

// --- the render chain ---------------------------------------------------------------------------------

bool SceneLayer::createRenderTexture(bool blendAdditive, int zOrder) {
    // Makes the chain without looking for an existing one, which is ensureRenderTexture's task. If
    // creation fails, the layer is left unchanged.
    engine::RefPtr<RenderTextureCtrl> ctrl = RenderTextureCtrl::createForSceneLayer(this, screenSize(), zOrder);
    if (!ctrl) return false;
    addChild(ctrl.get());
    _renderTexture = ctrl;
    // The flag and the chain must both be stored before the blend call, which reads the two of
    // them.
    _blendAdditiveFlag = blendAdditive;
    setBlendAdditiveRenderTextureSprite();
    return true;
}

// Only layers of type Scene can have a chain, and there the scene's budget decides; without a
// budget nothing forbids it.
bool SceneLayer::mayHaveRenderTexture() const {
    if (_type != EnumType::Scene) return false;
    const SceneBudget* budget = _scene ? _scene->getBudget() : nullptr;
    return !budget || budget->layerHasRenderTexture(_layerId);
}

// Makes the chain at first need and does nothing if it is there already. On false there is still
// no chain, so callers must not touch _renderTexture.
bool SceneLayer::ensureRenderTexture() {
    if (_renderTexture) return true;
    if (!mayHaveRenderTexture()) return false;
    const engine::Size size = screenSize();
    const int64_t bytes =
        engine::RenderTexture::bytesOf(static_cast<int>(size.width), static_cast<int>(size.height), false);
    // The size is checked first, so a texture that does not fit is never attempted. A refusal for
    // size and a failed creation are both reported to the budget with the bytes wanted.
    if (!engine::RenderTexture::fits(bytes) || !createRenderTexture(_blendAdditiveFlag, _renderTextureZOrder)) {
        if (SceneBudget* budget = _scene ? _scene->getBudget() : nullptr) budget->tellLayerTextureRefused(_layerId, bytes);
        return false;
    }
    if (_scene) _scene->setRenderTextureCtrl(_layerId, _renderTexture.get());
    // The layer may have been shown before it had a chain. showOn has then kept the base layer and
    // depth, and the first texture is hung there now.
    if (_shownOn) {
        _renderTexture->setLayer(_shownOn.get());
        if (RenderTexture* first = _renderTexture->getFirstRenderTexture()) _shownOn->addChild(first, _shownDepth);
    }
    return true;
}

// Works before and after the chain is made: the place is remembered for ensureRenderTexture, and a
// first texture that exists but has no parent yet is added at once. The parent check keeps a
// second call from adding it twice.
void SceneLayer::showOn(engine::Layer* baseLayer, int depth) {
    _shownOn = baseLayer;
    _shownDepth = depth;
    RenderTexture* first = _renderTexture ? _renderTexture->getFirstRenderTexture() : nullptr;
    if (baseLayer && first && !first->getParent()) baseLayer->addChild(first, depth);
}

// The blend function sits on the last pass's sprite and adds its colour, weighted by alpha, to
// what is drawn below. Adding or removing a pass can make another one the last, so setShader and
// updateShader call this again afterwards.
void SceneLayer::setBlendAdditiveRenderTextureSprite() {
    if (!_blendAdditiveFlag || !_renderTexture) return;
    RenderTexture* last = _renderTexture->getLastRenderTexture();
    if (last && last->getSprite()) last->getSprite()->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
}

void SceneLayer::removeRenderTexture() {
    if (!_renderTexture) return;
    // The first texture hangs under the base layer and not under the chain, so it has to be taken
    // out separately, while the chain can still name it. _shownOn and _shownDepth are kept, so a
    // chain made later appears in the same place.
    if (RenderTexture* first = _renderTexture->getFirstRenderTexture()) first->removeFromParentAndCleanup(true);
    _renderTexture->removeFromParentAndCleanup(true);
    _renderTexture = nullptr;
}

// --- shaders ------------------------------------------------------------------------------------------

void SceneLayer::createShader(engine::Layer* layer) {
    // A filter counts if it is enabled, has an effect and aims at this layer. Index -1 means all
    // layers; otherwise indices start at 0 and layer ids one higher, so index 2 aims at layer 3.
    const auto aimed = [this](const data::SceneFilterEffectData* filter) {
        if (!filter || filter->getDisabled() || !filter->getFilterEffect()) return false;
        const int target = filter->getLayerIndex();
        return target == -1 || target == _layerId - 1;
    };
    bool needed = false;
    if (_sceneData) {
        // The list is first read only to learn whether a filter aims here, so a layer without one
        // does not get textures for nothing. The second pass over the list applies the effects.
        for (const auto& entry : _sceneData->getSceneFilterEffectList()) needed = needed || aimed(entry.second.get());
    }
    if (needed) ensureRenderTexture();
    if (!_renderTexture) return;
    _renderTexture->setLayer(layer);
    if (!_sceneData) return;
    for (const auto& entry : _sceneData->getSceneFilterEffectList()) {
        if (aimed(entry.second.get())) applyFilterEffect(*entry.second->getFilterEffect());
    }
}

// Unlike the background's, the layer's mapping adds a new pass for each
// colour and distortion effect, even of a kind it has already.
void SceneLayer::applyFilterEffect(const data::FilterEffect& effect) {
    // Durations are in 300ths of a second and settings in percent: 150 gives 0.5 seconds, and a
    // setting of 40 gives an intensity of 0.4. The caller must have made sure that the chain
    // exists.
    const float seconds = static_cast<float>(effect.getDuration300()) / 300.0f;
    const auto add = [&](Shader::ShaderKind kind, int setting) {
        _renderTexture->addShader(kind, static_cast<float>(setting) / 100.0f, seconds);
    };
    switch (effect.getEffectType()) {
        case Effect::Noise: add(Shader::Noisy, effect.getNoise()); break;
        case Effect::Mosaic: add(Shader::Mosaic, effect.getMosaic()); break;
        case Effect::Monochrome: add(Shader::ColorGray, effect.getMonochrome()); break;
        case Effect::Sepia: add(Shader::ColorSepia, effect.getSepia()); break;
        case Effect::NegaPosiReverse: add(Shader::ColorNega, effect.getNegaPosiReverse()); break;
        case Effect::Defocus: add(Shader::Blur, effect.getDefocus()); break;
        case Effect::ChromaticAberration: add(Shader::ColorChromaticAberration, effect.getChromaticAberration()); break;
        // Darkness is the exception to adding a new pass: an existing dark mask only gets a new
        // intensity, so this case does not stack a second one.
        case Effect::Darkness: {
            _isShaderColorDarkMask = true;
            const float value = static_cast<float>(effect.getDarkness()) / 100.0f;
            if (Shader* mask = _renderTexture->getShader(Shader::ColorDarkMask)) {
                mask->setIntensity(value, seconds);
            } else {
                _renderTexture->addShader(Shader::ColorDarkMask, value, seconds);
            }
            break;
        }
        case Effect::Image:
            ImageMaskPass::add(_renderTexture.get(), effect, getContentSize(), seconds);
            break;
        case Effect::FillColor:
            if (Shader* fill = _renderTexture->addShader(Shader::ColorRgba, 1.0f, seconds)) {
                // Clamping comes before the narrowing cast, which would otherwise wrap: 300
                // becomes 255 and not 44, and -5 becomes 0.
                const auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
                fill->setShaderRgbaColor(
                    {byte(effect.getFillR()), byte(effect.getFillG()), byte(effect.getFillB()), byte(effect.getFillA())});
            }
            break;
        default:
            break;
    }
}

Shader* SceneLayer::getShader(Shader::ShaderKind kind) const {
    return _renderTexture ? _renderTexture->getShader(kind) : nullptr;
}

// Keeps to one pass for each kind: an existing one moves to the new intensity, and only a missing
// one is added. Nothing happens if the layer can't get a chain.
void SceneLayer::setShader(Shader::ShaderKind kind, float value, float seconds) {
    if (!ensureRenderTexture()) return;
    if (Shader* shader = _renderTexture->getShader(kind)) {
        shader->setIntensity(value, seconds);
        // A pass that was being ignored is switched on again, and its intensity is brought up to
        // date straight away.
        if (shader->getIgnored()) {
            shader->setIgnored(false);
            shader->updateIntensity();
        }
        return;
    }
    if (kind == Shader::ColorDarkMask) _isShaderColorDarkMask = true;
    _renderTexture->addShader(kind, _renderTexture->getRenderTextureSize(), value, seconds);
    setBlendAdditiveRenderTextureSprite();
}

void SceneLayer::removeShader(Shader::ShaderKind kind, float seconds) {
    Shader* shader = getShader(kind);
    if (!shader) return;
    // The check may run after the layer is gone: it holds the list weakly;
    // the shader owns the check, so it is alive when it runs. It runs at
    // every later end of the intensity timer (one such check per shader): a
    // shader set again before the fade ends goes when a later move brings
    // it to 0.
    const std::weak_ptr<ShaderList> list = _removeShaderList;
    // The check only queues the shader, and updateShader takes it out of the chain later. Removing
    // it here could destroy the function while it is still running. The shader is captured as a
    // plain pointer because a counted one would make the shader keep itself alive through its own
    // check.
    shader->getValue()->setEndFunc([list, raw = shader]() {
        const std::shared_ptr<ShaderList> pending = list.lock();
        if (!pending || !(raw->getIgnored() || raw->getIntensity() == 0.0f)) return;
        // The check can run more than once before the list is emptied, so a shader already waiting
        // is not queued again. The list's own reference keeps it alive until then.
        const bool listed = std::any_of(pending->begin(), pending->end(),
                                        [raw](const engine::RefPtr<Shader>& entry) { return entry.get() == raw; });
        if (!listed) pending->push_back(engine::RefPtr<Shader>(raw));
    });
    // The fade starts only after the check is in place, so its end can't be missed.
    shader->setIntensity(0.0f, seconds);
}

// Takes the shaders queued by removeShader out of the chain. This is kept apart from the timers'
// end functions, so no shader is removed from inside its own callback.
void SceneLayer::updateShader() {
    if (!_renderTexture || _removeShaderList->empty()) return;
    const bool lightOn = isViewportLightOn();
    for (const engine::RefPtr<Shader>& shader : *_removeShaderList) {
        const bool darkMask = shader->getKind() == Shader::ColorDarkMask;
        if (darkMask) _isShaderColorDarkMask = false;
        // While the viewport light is on, the dark mask pass stays in the chain although its flag
        // is cleared. The list is emptied all the same, so a kept mask is not looked at again
        // until it is queued anew.
        if (!(darkMask && lightOn)) _renderTexture->removeShader(shader.get());
    }
    _removeShaderList->clear();
    setBlendAdditiveRenderTextureSprite();
}

// A missing scene, light or entry for this layer counts as off.
bool SceneLayer::isViewportLightOn() const {
    const ViewportLight* light = _scene ? _scene->getViewportLight() : nullptr;
    const ViewportLightSceneLayer* holder = light ? light->getViewportLightSceneLayer(_layerId) : nullptr;
    return holder && holder->isSwitch();
}

// --- the render step ----------------------------------------------------------------------------------

void SceneLayer::updateRenderer(float dt, const engine::Mat4* view, ObjectList& renderList, bool withMenu) {
    const std::array<engine::Node*, 4> parts{_tileMapNode.get(), _objectSetNode.get(), _objectFrontNode.get(),
                                             _additiveParticleNode.get()};
    // Outside a capture, a layer that comes to draw in separate passes gets
    // its chain.
    if (!_renderTexture && !withMenu && mayHaveRenderTexture() &&
        RenderTextureCtrl::needsSeparatePasses(&renderList, &_objectList))
        ensureRenderTexture();
    bool chained = false;
    if (_renderTexture) {
        _renderTexture->updateIsRenderTile(&renderList, withMenu);
        _renderTexture->updateIsRenderObj(&renderList, withMenu);
        _renderTexture->updateIsRenderPlayer(&_objectList, withMenu);
        chained = _renderTexture->isUseShader();
        if (chained) {
            // The chain is a child of the layer, so the layer node has to be visible. Its four
            // content nodes are hidden, or they would be drawn a second time beside the chain's
            // picture.
            setVisible(true);
            for (engine::Node* part : parts) {
                if (part) part->setVisible(false);
            }
            _renderTexture->update(dt, view, &renderList, withMenu);
        } else {
            // The chain exists but is not used this time. Its sprites are hidden so that an older
            // picture does not lie over the nodes drawn straight.
            for (const engine::RefPtr<RenderTexture>& pass : _renderTexture->getRenderTextureList()) {
                if (pass->getSprite()) pass->getSprite()->setVisible(false);
            }
        }
    }
    if (!chained) {
        setVisible(_isVisible);
        for (engine::Node* part : parts) {
            if (part) part->setVisible(_isVisible);
        }
        // A capture without the chained layers' objects leaves out those of
        // a layer drawn straight too: as a chain would, it draws none.
        if (withMenu && _type == EnumType::Scene) {
            // This has to follow the loop above, which has just set the same nodes to the layer's
            // visibility. Tiles and additive particles are left as that loop set them.
            if (_objectSetNode) _objectSetNode->setVisible(false);
            if (_objectFrontNode) _objectFrontNode->setVisible(false);
        }
        // Re-adding the first object at its own depth makes its parent sort
        // its children again.
        if (_objectList.size() >= 2) {
            Object* first = _objectList.front().get();
            if (engine::Node* parent = first->getParent()) parent->reorderChild(first, first->getLocalZOrder());
        }
    }
    // A hidden layer adds nothing. This comes after the chain's update, which must not find this
    // layer's objects in the list.
    if (_isVisible) renderList.insert(renderList.end(), _objectList.begin(), _objectList.end());
}

// --- fades and slides ---------------------------------------------------------------------------------

void SceneLayer::setFade(float alpha, float seconds, bool removeSelf) {
    if (_alphaValue) {
        _alphaValue->setValue(alpha, seconds);
        // With no duration, the value is updated at once, so isFadeout and isDisplay see the new
        // alpha without waiting for the next step.
        if (seconds == 0.0f) _alphaValue->update(0.0f);
    }
    _removeSelfFlag = removeSelf;
}

// True only when alpha is exactly 0, so a fade still under way does not count. A layer without an
// alpha value is never faded out.
bool SceneLayer::isFadeout() const {
    return _alphaValue && _alphaValue->getValue() == 0.0f;
}

// Every offset other than zero counts, also in the middle of a slide.
bool SceneLayer::isSlideout() const {
    return _positionValue && _positionValue->getValue() != engine::Vec2::ZERO;
}

bool SceneLayer::isDisplay() const {
    if (_alphaValue && _alphaValue->getValue() == 0.0f) return false;
    const data::ProjectData* project = projectData();
    const data::SceneData* menu = project ? project->getMenuSceneData() : nullptr;
    if (!menu) return true;
    // Both rectangles are one unit short, so that neighbours sharing a border do not count as
    // overlapping. On a single screen 640 wide the range is 0 to 639, and a menu moved to x = 640
    // is off it. Without menu data the layer counts as displayed, unless its alpha is 0.
    const engine::Rect screen(0.0f, 0.0f,
                              static_cast<float>(menu->getHorzScreenCount() * project->getScreenWidth() - 1),
                              static_cast<float>(menu->getVertScreenCount() * project->getScreenHeight() - 1));
    const engine::Size& size = getContentSize();
    const engine::Rect own(getPosition().x, getPosition().y, size.width - 1.0f, size.height - 1.0f);
    return screen.intersectsRect(own);
}

// --- scene sprites ------------------------------------------------------------------------------------

void SceneLayer::createSceneSprite(int imageId, int opacity, const engine::Vec2& position, float seconds) {
    SceneSprite::addTo(this, _sceneSpriteList, imageId, opacity, position, seconds);
}

void SceneLayer::removeSceneSprite(float seconds) {
    SceneSprite::fadeOutAll(_sceneSpriteList, seconds);
}

// --- node helpers -------------------------------------------------------------------------------------

void SceneLayer::updateCascadeOpacityEnabled(engine::Node* node, bool enabled) {
    if (!node) return;
    node->setCascadeOpacityEnabled(enabled);
    for (const engine::RefPtr<engine::Node>& child : node->getChildren())
        updateCascadeOpacityEnabled(child.get(), enabled);
}

// The node itself is not counted: two children, one of which has three of its own, give 5.
int SceneLayer::getCountChildrenRecursively(const engine::Node* node) {
    if (!node) return 0;
    int count = 0;
    for (const engine::RefPtr<engine::Node>& child : node->getChildren())
        count += 1 + getCountChildrenRecursively(child.get());
    return count;
}

// Answers whether the subtree has more nodes than the budget without counting them all, as it
// stops once the budget falls below zero. For the five nodes of the example above, 5 is not over
// and 4 is. The budget is shared by the whole recursion and is used up, so each new check needs a
// fresh value.
bool SceneLayer::isChildrenCountOver(const engine::Node* node, int& budget) {
    if (!node) return false;
    budget -= static_cast<int>(node->getChildren().size());
    if (budget < 0) return true;
    for (const engine::RefPtr<engine::Node>& child : node->getChildren()) {
        if (isChildrenCountOver(child.get(), budget)) return true;
    }
    return false;
}

}  // namespace zerv
