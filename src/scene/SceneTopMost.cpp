/*
 * Keeps two chains of screen shaders above the scene, one for the screen and one for the screen
 * with the menu, together with the sprites placed on this node. A chain is made either from the
 * scene's filter effects and the project's screen effects, or on demand when a shader is set.
 * Removing a shader goes through the chain's remove list, which update checks before it drops the
 * whole chain. The render steps pass over a chain that does not exist.
 */
#include "scene/SceneTopMost.h"

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/ScreenShaderChain.h"

namespace zerv {
namespace {

const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

engine::Size screenSize() {
    // Without a project the window size stands in, so a render texture still gets a size.
    if (const data::ProjectData* project = projectData()) return project->getScreenSize();
    return engine::Director::getInstance()->getWinSize();
}

// Indices of the project's screen effects and the kinds of their passes.
constexpr struct {
    int index;
    Shader::ShaderKind kind;
} SCREEN_EFFECTS[] = {{0, Shader::CRTMonitor}, {1, Shader::Blur}, {2, Shader::ColorGreenPalette}};

// Layer indices by which a filter effect names a whole screen chain: -3 goes to _renderTexture, -4
// to _withMenuRenderTexture.
constexpr int TARGET_SCREEN = -3;
constexpr int TARGET_SCREEN_WITH_MENU = -4;

bool hasEnabledFilter(const data::SceneData* scene, int target) {
    if (!scene) return false;
    for (const auto& entry : scene->getSceneFilterEffectList()) {
        // Disabled effects do not count, so they cause no render texture to be made on their own.
        if (entry.second && !entry.second->getDisabled() && entry.second->getLayerIndex() == target) return true;
    }
    return false;
}

// Whether the project turns the screen effect on, and its value; a project
// whose lists stop short has the effect off, without a word.
bool screenEffectOn(const data::ProjectData* project, int index, float* value) {
    // Both lists are checked because the flag and the value are kept apart. value may be null when
    // the caller wants just the flag, as createWithMenuShader does in its first pass.
    if (!project || static_cast<size_t>(index) >= project->getScreenEffectFlagList().size() ||
        static_cast<size_t>(index) >= project->getScreenEffectValueList().size())
        return false;
    return project->getScreenEffect(index, value);
}

SceneBackground* currentBackground() {
    // Asks the game manager for the current scene and does not use the scene this node was made
    // for; callers must expect null.
    Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    return scene ? scene->getSceneBackground() : nullptr;
}

}  // namespace

engine::RefPtr<SceneTopMost> SceneTopMost::create(Scene* scene) {
    engine::RefPtr<SceneTopMost> topMost(new SceneTopMost());
    return topMost->init(scene) ? topMost : nullptr;
}

bool SceneTopMost::init(Scene* scene) {
    if (!engine::Node::init() || !scene) return false;
    _scene = scene;
    _sceneData = scene->getSceneData();
    // Kept as the fallback of filterSceneSize for when the project or the scene data is absent.
    _sceneSize = engine::Size(scene->getSceneSize().x, scene->getSceneSize().y);
    return true;
}

void SceneTopMost::update(float dt) {
    // The background is asked first whether its own render texture can go too, then this chain is
    // dropped.
    if (ScreenShaderChain::removeListed(_renderTexture.get(), *_removeShaderList)) {
        removeOtherRenderTexture();
        removeRenderTexture();
    }
    if (ScreenShaderChain::removeListed(_withMenuRenderTexture.get(), *_removeWithMenuShaderList)) {
        removeOtherRenderTexture();
        removeWithMenuRenderTexture();
    }
    // Runs over a copy, so a node may change the list during its update.
    for (const engine::RefPtr<engine::Node>& node : NodeList(_spriteTopMostList)) node->update(dt);
    SceneSprite::updateAll(_sceneSpriteList, dt);
}

// --- render textures ----------------------------------------------------------------------------

engine::RefPtr<RenderTextureCtrl> SceneTopMost::makeRenderTexture(int order, bool onBaseLayer) {
    setVisible(true);
    engine::RefPtr<RenderTextureCtrl> ctrl = RenderTextureCtrl::createForSceneTopMost(this, screenSize(), order);
    // The caller stores the null, so its chain counts as absent and a later request tries again.
    if (!ctrl) {
        engine::Log::error("scene screen: its render texture (order %d) cannot be made; no screen shader shows",
                           order);
        return nullptr;
    }
    // The shown layer is handed over just for chains on the base layer; otherwise the layer
    // argument is null.
    ScreenShaderChain::attachRenderTexture(*ctrl, *this, onBaseLayer && _scene ? _scene->getLayer() : nullptr,
                                           onBaseLayer, _baseLayerZOrder);
    return ctrl;
}

void SceneTopMost::createRenderTexture() {
    _renderTexture = makeRenderTexture(RENDER_ORDER, false);
}

void SceneTopMost::createWithMenuRenderTexture() {
    _withMenuRenderTexture = makeRenderTexture(WITH_MENU_RENDER_ORDER, false);
}

void SceneTopMost::createObjectCommandRenderTexture() {
    // Takes the same slot and order as createRenderTexture, but attaches to the shown layer.
    _renderTexture = makeRenderTexture(RENDER_ORDER, true);
}

void SceneTopMost::createObjectCommandWithMenuRenderTexture() {
    _withMenuRenderTexture = makeRenderTexture(WITH_MENU_RENDER_ORDER, true);
}

void SceneTopMost::createOtherRenderTexture() {
    SceneBackground* background = currentBackground();
    // A render texture the background already has is left as it is.
    if (background && !background->getRenderTexture()) background->createObjectCommandRenderTexture();
}

void SceneTopMost::dropRenderTexture(engine::RefPtr<RenderTextureCtrl>& ctrl, ShaderList& removeList) {
    setVisible(true);
    if (ctrl) {
        // Pass 0 may sit on the shown layer; the chain takes its passes
        // along only when it dies, and someone may still hold it.
        if (RenderTexture* first = ctrl->getFirstRenderTexture()) first->removeFromParentAndCleanup(true);
        ctrl->removeFromParentAndCleanup(true);
        // ctrl refers to the member itself, so this marks the chain as absent for the render steps
        // and for setShader.
        ctrl = nullptr;
    }
    // Cleared even without a chain, so that old entries do not carry over to a chain made later.
    removeList.clear();
}

void SceneTopMost::removeRenderTexture() {
    dropRenderTexture(_renderTexture, *_removeShaderList);
}

void SceneTopMost::removeWithMenuRenderTexture() {
    dropRenderTexture(_withMenuRenderTexture, *_removeWithMenuShaderList);
}

void SceneTopMost::removeOtherRenderTexture() {
    SceneBackground* background = currentBackground();
    // The background decides through isRemoveRenderTexture whether its texture may go.
    if (background && background->isRemoveRenderTexture()) background->removeRenderTexture();
}

// --- shaders ------------------------------------------------------------------------------------

engine::Size SceneTopMost::filterSceneSize() const {
    const data::ProjectData* project = projectData();
    return project && _sceneData ? project->getSceneSize(*_sceneData) : _sceneSize;
}

void SceneTopMost::createShader(engine::Layer* layer) {
    if (!_renderTexture) {
        // A scene without an enabled effect for this target gets no chain, which spares the extra
        // render pass. A chain that already exists skips this test.
        if (!hasEnabledFilter(_sceneData.get(), TARGET_SCREEN)) return;
        createRenderTexture();
        if (!_renderTexture) return;
    }
    _renderTexture->setLayer(layer);
    if (!_sceneData) return;
    // These hand the shared filter code this chain's own setter and getter; createWithMenuShader
    // passes the other pair.
    const auto set = [this](Shader::ShaderKind kind, float value, float seconds) { setShader(kind, value, seconds); };
    const auto get = [this](Shader::ShaderKind kind) { return getShader(kind); };
    for (const auto& entry : _sceneData->getSceneFilterEffectList()) {
        if (entry.second && entry.second->getLayerIndex() == TARGET_SCREEN)
            ScreenShaderChain::applyFilterEffect(*entry.second, _renderTexture.get(), filterSceneSize(), set, get);
    }
}

void SceneTopMost::createWithMenuShader(engine::Layer* layer) {
    const data::ProjectData* project = projectData();
    if (!_withMenuRenderTexture) {
        bool needed = hasEnabledFilter(_sceneData.get(), TARGET_SCREEN_WITH_MENU);
        // One enabled filter effect or one active screen effect is enough to need the chain.
        for (const auto& effect : SCREEN_EFFECTS) needed = needed || screenEffectOn(project, effect.index, nullptr);
        if (!needed) return;
        createWithMenuRenderTexture();
        if (!_withMenuRenderTexture) return;
    }
    _withMenuRenderTexture->setLayer(layer);
    for (const auto& effect : SCREEN_EFFECTS) {
        float value = 0.0f;
        // Screen effects enter the chain ahead of the filter effects below. Their values are
        // scaled by a hundredth, so 50 becomes 0.5, and they apply over 0 seconds.
        if (screenEffectOn(project, effect.index, &value))
            _withMenuRenderTexture->addShader(effect.kind, value * 0.01f, 0.0f);
    }
    if (!_sceneData) return;
    const auto set = [this](Shader::ShaderKind kind, float value, float seconds) {
        setWithMenuShader(kind, value, seconds);
    };
    const auto get = [this](Shader::ShaderKind kind) { return getWithMenuShader(kind); };
    for (const auto& entry : _sceneData->getSceneFilterEffectList()) {
        if (entry.second && entry.second->getLayerIndex() == TARGET_SCREEN_WITH_MENU)
            ScreenShaderChain::applyFilterEffect(*entry.second, _withMenuRenderTexture.get(), filterSceneSize(),
                                                 set, get);
    }
}

void SceneTopMost::setShader(Shader::ShaderKind kind, float value, float seconds) {
    // The chain must exist before getShader looks into it. One made here sits on the shown layer,
    // unlike one from createShader.
    if (!_renderTexture) createObjectCommandRenderTexture();
    ScreenShaderChain::setShader(_renderTexture.get(), getShader(kind), kind, value, seconds);
}

Shader* SceneTopMost::getShader(Shader::ShaderKind kind) const {
    return ScreenShaderChain::getShader(_renderTexture.get(), kind);
}

void SceneTopMost::removeShader(Shader::ShaderKind kind, float seconds) {
    // The chain itself stays in place here; update drops it once removeListed returns true.
    ScreenShaderChain::removeShader(getShader(kind), _removeShaderList, seconds);
}

void SceneTopMost::setWithMenuShader(Shader::ShaderKind kind, float value, float seconds) {
    if (!_withMenuRenderTexture) createObjectCommandWithMenuRenderTexture();
    ScreenShaderChain::setShader(_withMenuRenderTexture.get(), getWithMenuShader(kind), kind, value, seconds);
}

Shader* SceneTopMost::getWithMenuShader(Shader::ShaderKind kind) const {
    const data::ProjectData* project = projectData();
    const int effects = project ? project->getScreenEffectCount() : 0;
    // The number of the project's screen effects goes into the lookup, because those passes share
    // this chain with the shaders set by kind. Without a project the number is 0.
    return ScreenShaderChain::getShader(_withMenuRenderTexture.get(), kind, static_cast<size_t>(effects));
}

void SceneTopMost::removeWithMenuShader(Shader::ShaderKind kind, float seconds) {
    ScreenShaderChain::removeShader(getWithMenuShader(kind), _removeWithMenuShaderList, seconds);
}

// --- render steps -------------------------------------------------------------------------------

void SceneTopMost::updateRenderer(float dt, const engine::Mat4* view) {
    // The screen chain is updated before the one with the menu.
    if (_renderTexture) _renderTexture->updateTopMost(dt, view, nullptr);
    if (_withMenuRenderTexture) _withMenuRenderTexture->updateTopMostWithMenu(dt, view, nullptr);
}

void SceneTopMost::updateRendererIgnoreMenu(float dt, const engine::Mat4* view) {
    // This step and the menu-only one below leave the plain screen chain alone.
    if (_withMenuRenderTexture) _withMenuRenderTexture->updateTopMostWithMenuIgnoreMenu(dt, view, nullptr);
}

void SceneTopMost::updateRendererOnlyMenu(float dt, const engine::Mat4* view) {
    if (_withMenuRenderTexture) _withMenuRenderTexture->updateTopMostWithMenuOnlyMenu(dt, view, nullptr);
}

// --- scene sprites ------------------------------------------------------------------------------

void SceneTopMost::createSceneSprite(int imageId, int opacity, const engine::Vec2& position, float seconds) {
    // The position is in this node's coordinates, as the sprite becomes its child; an image that
    // cannot be shown adds nothing.
    SceneSprite::addTo(this, _sceneSpriteList, imageId, opacity, position, seconds);
}

void SceneTopMost::removeSceneSprite(float seconds) {
    // Fades out all the sprites in the list at once; they stay in it until update finds their
    // fade-out ended.
    SceneSprite::fadeOutAll(_sceneSpriteList, seconds);
}

}  // namespace zerv
