/*
 * Shows a node, a scene layer or the whole screen through a series of shaders by drawing it from
 * one render texture into the next. An update works out a placement from the view, fills pass 0
 * with the owner or the scene content, then has each later pass draw the sprite of the pass
 * before. Adding and removing shaders works on the pass list and the shader list together, since
 * the updates walk the passes while lookups and the in-use test read the shaders. The updates do
 * nothing until pass 0 exists. The screen chain with menus reuses the last picture of the chain
 * without them, so that chain has to be updated first.
 */
#include "presentation/RenderTextureCtrl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/FilterEffect.h"
#include "data/LayerData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "object/Object.h"
#include "object/ObjectVisible.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "scene/SceneTopMost.h"

namespace zerv {
namespace {

// Tile and object bits of an object's silhouette settings.
constexpr int kBitTiles = 1;
constexpr int kBitObjects = 2;

// Zero without a game manager or project data, which makes addShader leave a new pass at the end
// of the chain.
int screenEffectCount() {
    if (!GameManager::hasInstance()) return 0;
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    return project ? project->getScreenEffectCount() : 0;
}

// The node a chained owner is shown by: the last pass of its chain while
// the chain draws through passes, else the owner itself.
engine::Node* shownNode(engine::Node* owner, const RenderTextureCtrl* chain, bool needsUse) {
    // With needsUse set, a chain that has no shader and no is-render flag is passed over and the
    // owner is drawn directly. The background passes false, so its last pass is used whenever the
    // chain has one, even without shaders.
    if (!chain || (needsUse && !chain->isUseShader())) return owner;
    RenderTexture* last = chain->getLastRenderTexture();
    return last ? last->getSprite() : owner;
}

}  // namespace

// --- creation
// ------------------------------------------------------------------------------------------------

engine::RefPtr<RenderTextureCtrl> RenderTextureCtrl::create(engine::Node* node, const engine::Size& size,
                                                            int zOrder, bool depthStencil) {
    engine::RefPtr<RenderTextureCtrl> ctrl(new RenderTextureCtrl());
    if (!ctrl->init(node, size, EnumType::Generic)) return nullptr;
    RenderTexture* first = ctrl->addRenderTexture(size, depthStencil);
    if (!first) return nullptr;
    // Pass 0 goes beside the node, not under it, because the node is what the pass draws. A node
    // without a parent still gets its chain, with pass 0 left unattached.
    if (node && node->getParent()) node->getParent()->addChild(first, zOrder);
    return ctrl;
}

engine::RefPtr<RenderTextureCtrl> RenderTextureCtrl::createForSceneBackground(engine::Node* owner,
                                                                              const engine::Size& size,
                                                                              int zOrder) {
    engine::RefPtr<RenderTextureCtrl> ctrl(new RenderTextureCtrl());
    if (!ctrl->init(owner, size, EnumType::SceneBackground)) return nullptr;
    RenderTexture* first = ctrl->addRenderTexture(size, false);
    if (!first) return nullptr;
    // Only the z order is stored here. The pass has no parent yet, and addShader later reads this
    // value so that new passes get the same order.
    first->setLocalZOrder(zOrder);
    return ctrl;
}

engine::RefPtr<RenderTextureCtrl> RenderTextureCtrl::createForSceneLayer(engine::Node* owner,
                                                                         const engine::Size& size,
                                                                         int zOrder) {
    engine::RefPtr<RenderTextureCtrl> ctrl(new RenderTextureCtrl());
    if (!ctrl->init(owner, size, EnumType::SceneLayer)) return nullptr;
    RenderTexture* first = ctrl->addRenderTexture(size, false);
    if (!first) return nullptr;
    first->setLocalZOrder(zOrder);
    return ctrl;
}

engine::RefPtr<RenderTextureCtrl> RenderTextureCtrl::createForSceneTopMost(engine::Node* owner,
                                                                           const engine::Size& size,
                                                                           int zOrder) {
    engine::RefPtr<RenderTextureCtrl> ctrl(new RenderTextureCtrl());
    if (!ctrl->init(owner, size, EnumType::TopMost)) return nullptr;
    RenderTexture* first = ctrl->addRenderTexture(size, false);
    if (!first) return nullptr;
    first->setLocalZOrder(zOrder);
    return ctrl;
}

bool RenderTextureCtrl::init(engine::Node* baseNode, const engine::Size& size, EnumType type) {
    if (!engine::Node::init()) return false;
    _baseNode = baseNode;
    _renderTextureSize = size;
    setContentSize(size);
    _type = type;
    return true;
}

RenderTextureCtrl::~RenderTextureCtrl() {
    // All passes share one parent. It is asked of each pass, not of the base
    // node, which may be gone already (an owner's children die with it).
    for (const engine::RefPtr<RenderTexture>& pass : _renderTextureList) {
        if (pass && pass->getParent()) pass->removeFromParentAndCleanup(true);
    }
    // The object texture may still be held elsewhere through its own reference, so its shader is
    // dropped here instead of being left to the texture's destructor.
    if (_objRenderTexture) _objRenderTexture->reset();
}

// The node the passes hang under, used both to attach and to detach them. It is null for a
// top-most chain without a layer and for a base node that has no parent; passes are then kept in
// the list but not attached.
engine::Node* RenderTextureCtrl::passParent() const {
    if (_type == EnumType::TopMost) return _layer.get();
    return _baseNode ? _baseNode->getParent() : nullptr;
}

// --- passes and shaders
// ----------------------------------------------------------------------------------------

RenderTexture* RenderTextureCtrl::addRenderTexture(const engine::Size& size, bool depthStencil) {
    engine::RefPtr<RenderTexture> texture =
        RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                              engine::PixelFormat::RGBA8888, depthStencil);
    // The engine tells why, once for a budget that is spent.
    if (!texture) return nullptr;
    texture->setClearColor(_clearColor);
    // The sprite stays hidden until an update has drawn the pass, otherwise an undrawn picture
    // would be on screen.
    texture->getSprite()->setVisible(false);
    _renderTextureList.push_back(texture);
    return texture.get();
}

Shader* RenderTextureCtrl::addShader(Shader::ShaderKind kind, float value, float seconds) {
    return addShader(kind, _renderTextureSize, value, seconds);
}

Shader* RenderTextureCtrl::addShader(Shader::ShaderKind kind, const engine::Size& size, float value,
                                     float seconds) {
    // The z order has to be read before addRenderTexture appends the new pass, because from then
    // on the last pass is the new one.
    const RenderTexture* last = getLastRenderTexture();
    const int z = last ? last->getLocalZOrder() : 0;
    RenderTexture* pass = addRenderTexture(size, false);
    if (!pass) return nullptr;
    engine::RefPtr<Shader> shader = Shader::create(size, kind);
    if (!shader) {
        // Takes back the pass that addRenderTexture has just appended. It has no parent yet, so
        // removing the list entry is enough, and the two lists stay in step.
        _renderTextureList.pop_back();
        return nullptr;
    }
    if (shader->getIgnored()) shader->setIgnored(false);
    shader->setIntensity(value, seconds);
    // The program goes on the pass's own sprite, so the shader acts when that sprite is drawn: by
    // the next pass, or on screen for the last one. The picture inside the pass is still without
    // this effect.
    Shader::setShaderProgramRecursive(pass->getSprite(), shader->getProgramState(), 0, -1);
    pass->setShader(shader.get());
    if (engine::Node* parent = passParent()) parent->addChild(pass, z);
    _shaderList.push_back(shader);

    // The project's screen effects stay the last passes of the chain.
    const int n = screenEffectCount();
    // The new entry is moved forward by n neighbour swaps, which keeps the effects in their own
    // order. With n = 2 and passes P0, E1, E2, X the swaps give P0, E1, X, E2 and then P0, X, E1,
    // E2; the shaders go from e1, e2, x to x, e1, e2. While the effects themselves are being added
    // the shader count does not exceed n, so nothing moves. Only the lists change, not the order
    // of the children in the scene graph.
    if (n >= 1 && _renderTextureList.size() > 2 && _shaderList.size() > static_cast<size_t>(n)) {
        const size_t passes = _renderTextureList.size();
        const size_t shaders = _shaderList.size();
        for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
            // The indices are unsigned, so a swap below entry 0 would wrap round. With one shader
            // for each pass after pass 0 the loop ends before this; the test covers lists of other
            // lengths, which the list setters allow.
            if (passes - 1 - k < 1 || shaders - 1 - k < 1) break;
            std::swap(_renderTextureList[passes - 1 - k], _renderTextureList[passes - 2 - k]);
            std::swap(_shaderList[shaders - 1 - k], _shaderList[shaders - 2 - k]);
        }
    }
    return shader.get();
}

Shader* RenderTextureCtrl::getShader(Shader::ShaderKind kind) const {
    for (const engine::RefPtr<Shader>& shader : _shaderList) {
        if (shader && shader->getKind() == kind) return shader.get();
    }
    return nullptr;
}

// The is-render flags count as use even without a shader, because a layer whose tiles, objects or
// players need their own pictures must also be shown through its chain.
bool RenderTextureCtrl::isUseShader() const {
    return !_shaderList.empty() || _isRenderTile || _isRenderObject || _isRenderPlayer;
}

void RenderTextureCtrl::removeShader(Shader* shader) {
    if (!shader) return;
    // The list may hold the last reference, so this one keeps the shader alive while the pointer
    // is still compared with the shaders of the passes.
    engine::RefPtr<Shader> keep(shader);
    std::erase_if(_shaderList,
                  [shader](const engine::RefPtr<Shader>& entry) { return entry.get() == shader; });
    const auto carrier = std::find_if(
        _renderTextureList.begin(), _renderTextureList.end(),
        [shader](const engine::RefPtr<RenderTexture>& pass) { return pass->getShader() == shader; });
    if (carrier == _renderTextureList.end()) return;
    // Holds the pass past the erase, which would otherwise release it before it can be taken off
    // its parent.
    engine::RefPtr<RenderTexture> pass = *carrier;
    _renderTextureList.erase(carrier);
    engine::Node* parent = passParent();
    if (parent && pass->getParent() == parent) pass->removeFromParentAndCleanup(true);
}

void RenderTextureCtrl::removeShader(Shader::ShaderKind kind) {
    removeShader(getShader(kind));
}

void RenderTextureCtrl::removeShaderAll() {
    engine::Node* parent = passParent();
    if (parent) {
        for (const engine::RefPtr<RenderTexture>& pass : _renderTextureList) {
            if (pass->getParent() == parent) pass->removeFromParentAndCleanup(true);
        }
    }
    _shaderList.clear();
}

RenderTexture* RenderTextureCtrl::getFirstRenderTexture() const {
    return _renderTextureList.empty() ? nullptr : _renderTextureList.front().get();
}

RenderTexture* RenderTextureCtrl::getLastRenderTexture() const {
    return _renderTextureList.empty() ? nullptr : _renderTextureList.back().get();
}

void RenderTextureCtrl::setClearColor(const engine::Color4F& color) {
    // Kept as well as passed on, because addRenderTexture gives this colour to passes made later.
    // The tile and object textures are not affected.
    _clearColor = color;
    for (const engine::RefPtr<RenderTexture>& pass : _renderTextureList) pass->setClearColor(color);
}

void RenderTextureCtrl::pauseShader() {
    for (const engine::RefPtr<Shader>& shader : _shaderList) shader->pause();
}

void RenderTextureCtrl::resumeShader() {
    for (const engine::RefPtr<Shader>& shader : _shaderList) shader->resume();
}

// --- drawing
// ---------------------------------------------------------------------------------------------------

RenderTextureCtrl::Placement RenderTextureCtrl::placementFor(const engine::Mat4* viewTransform,
                                                             engine::Camera* camera) const {
    // Rotation and transform are chosen independently: the rotation comes from the given camera or
    // the running scene's default one, the rest from the view transform. Without a view transform
    // the position keeps its default and the scale stays 1.
    Placement placement;
    if (camera) {
        placement.rotation = camera->getRotation3D();
    } else if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
        if (engine::Camera* fallback = engine::Camera::getDefaultCamera(running))
            placement.rotation = fallback->getRotation3D();
    }
    if (viewTransform) {
        placement.transform = *viewTransform;
        // The inverse of a view matrix is the camera's place in the world, so a sprite put there
        // cancels the view and keeps filling the picture. A view that moves everything by (-100,
        // -50) gives position (100, 50); a view that doubles sizes gives an inverse whose first
        // two columns have length 0.5, and so a sprite scale of 0.5.
        const engine::Mat4 inverse = viewTransform->getInversed();
        const float* m = inverse.m;
        placement.position = engine::Vec3(m[12], m[13], m[14]);
        placement.scale = engine::Vec2(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]),
                                       std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]));
    } else {
        placement.transform =
            engine::Director::getInstance()->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    }
    return placement;
}

void RenderTextureCtrl::place(RenderTexture* texture, const Placement& placement) {
    engine::Sprite* sprite = texture ? texture->getSprite() : nullptr;
    if (!sprite) return;
    sprite->setPosition3D(placement.position);
    sprite->setRotation3D(placement.rotation);
    sprite->setScale(placement.scale.x, placement.scale.y);
}

void RenderTextureCtrl::hideAllSprites() {
    for (const engine::RefPtr<RenderTexture>& pass : _renderTextureList) {
        if (engine::Sprite* sprite = pass->getSprite()) sprite->setVisible(false);
    }
}

void RenderTextureCtrl::drawLaterPasses(float dt, const Placement& placement) {
    // The order matters, since each pass reads the picture finished in the step before. Ending a
    // pass shows its sprite and drawing that sprite into the next pass hides it again, so only the
    // last sprite is visible after the loop. Each sprite is placed before the next step draws it
    // under the same transform.
    for (size_t i = 1; i < _renderTextureList.size(); ++i) {
        RenderTexture* pass = _renderTextureList[i].get();
        pass->update(dt, _renderTextureList[i - 1]->getSprite(), placement.transform);
        place(pass, placement);
    }
}

// Fills pass 0 from several nodes in list order, later ones on top. An empty list still clears the
// pass, so an old picture does not linger.
void RenderTextureCtrl::drawFirstPassOf(float dt, const std::vector<engine::Node*>& nodes,
                                        const Placement& placement) {
    RenderTexture* first = getFirstRenderTexture();
    if (!first) return;
    first->beginPass();
    for (engine::Node* node : nodes) RenderTexture::drawNode(node, placement.transform, 0);
    first->endPass();
    // The pass is drawn by hand here and not through its own update, which would have moved its
    // shader on, so the shader's time has to be advanced separately.
    if (Shader* shader = first->getShader()) shader->update(dt);
    place(first, placement);
}

void RenderTextureCtrl::update(float dt, const engine::Mat4* viewTransform, engine::Camera* camera) {
    // A chain that is not generic does nothing without a layer. Leaving before hideAllSprites
    // keeps the sprites as they were.
    if (_type != EnumType::Generic && !_layer) return;
    if (_renderTextureList.empty()) return;
    hideAllSprites();
    const Placement placement = placementFor(viewTransform, camera);
    RenderTexture* first = getFirstRenderTexture();
    first->update(dt, _baseNode, placement.transform);
    place(first, placement);
    drawLaterPasses(dt, placement);
}

void RenderTextureCtrl::updateTopMost(float dt, const engine::Mat4* viewTransform, engine::Camera* camera) {
    if (_renderTextureList.empty()) return;
    hideAllSprites();
    const Placement placement = placementFor(viewTransform, camera);
    drawFirstPassOf(dt, getSceneContentNodes(), placement);
    drawLaterPasses(dt, placement);
}

void RenderTextureCtrl::updateTopMostWithMenu(float dt, const engine::Mat4* viewTransform,
                                              engine::Camera* camera) {
    updateWithMenu(dt, viewTransform, camera, true, true);
}

void RenderTextureCtrl::updateTopMostWithMenuIgnoreMenu(float dt, const engine::Mat4* viewTransform,
                                                        engine::Camera* camera) {
    updateWithMenu(dt, viewTransform, camera, true, false);
}

void RenderTextureCtrl::updateTopMostWithMenuOnlyMenu(float dt, const engine::Mat4* viewTransform,
                                                      engine::Camera* camera) {
    updateWithMenu(dt, viewTransform, camera, false, true);
}

// Shared body of the three menu variants. Content and menus together also bring in the game's
// current layer; content alone or menus alone leave it out.
void RenderTextureCtrl::updateWithMenu(float dt, const engine::Mat4* viewTransform, engine::Camera* camera,
                                       bool withContent, bool withMenus) {
    RenderTexture* first = getFirstRenderTexture();
    if (!first) return;
    hideAllSprites();
    const Placement placement = placementFor(viewTransform, camera);
    engine::Node* topMostMenu = nullptr;
    const std::vector<engine::Node*> menus = getMenuLayerNodes(&topMostMenu);

    first->beginPass();
    if (withContent) {
        // The sprite holds whatever the chain without menus drew last, effects included, so that
        // chain's update belongs before this one. drawNode hides the sprite afterwards, which
        // keeps it from showing on screen beside this chain's result. Without such a picture the
        // scene content is drawn directly.
        if (const RenderTextureCtrl* screen = getTopMostWithoutMenu();
            screen && screen->getLastRenderTexture()) {
            RenderTexture::drawNode(screen->getLastRenderTexture()->getSprite(), placement.transform, 0);
        } else {
            for (engine::Node* node : getSceneContentNodes())
                RenderTexture::drawNode(node, placement.transform, 0);
        }
    }
    // The game's current layer is drawn while every menu layer is hidden.
    for (engine::Node* menu : menus) menu->setVisible(false);
    if (topMostMenu) topMostMenu->setVisible(false);
    if (withContent && withMenus) {
        if (engine::Node* current = getCurrentLayerNode()) {
            // Visited directly and not through drawNode, so the layer's own visible flag is left
            // unchanged. If the current layer is also one of the menus, it has just been hidden
            // and is shown again only by its drawNode call below.
            current->visit(engine::Director::getInstance()->getRenderer(), placement.transform, 0);
        }
    }
    if (withMenus) {
        // Ordinary menus use the menu camera's view and so do not move with the scene camera. The
        // top-most layer follows the scene's transform and comes last, over everything else.
        const engine::Mat4 menuView = getMenuViewMatrix();
        for (engine::Node* menu : menus) RenderTexture::drawNode(menu, menuView, 0);
        if (topMostMenu) RenderTexture::drawNode(topMostMenu, placement.transform, 0);
    }
    first->endPass();
    if (Shader* shader = first->getShader()) shader->update(dt);
    place(first, placement);
    drawLaterPasses(dt, placement);
}

// --- scene content -----------------------------------------------------------------------------------------

std::vector<engine::Node*> RenderTextureCtrl::getSceneContentNodes() const {
    std::vector<engine::Node*> nodes;
    const auto* topMost = dynamic_cast<const SceneTopMost*>(_baseNode);
    Scene* scene = topMost ? topMost->getScene() : nullptr;
    // A base node that is not a top-most node, or one that has no scene, falls back to the game's
    // current scene. With no scene at all the list is empty and pass 0 is only cleared.
    if (!scene && GameManager::hasInstance()) scene = GameManager::getInstance()->getCurrentScene();
    if (!scene) return nodes;
    if (SceneBackground* background = scene->getSceneBackground())
        nodes.push_back(shownNode(background, background->getRenderTexture(), false));
    for (const auto& entry : scene->getSceneLayerList()) {
        SceneLayer* layer = entry.second.get();
        if (layer) nodes.push_back(shownNode(layer, layer->getRenderTexture(), true));
    }
    return nodes;
}

RenderTextureCtrl* RenderTextureCtrl::getTopMostWithoutMenu() const {
    const auto* topMost = dynamic_cast<const SceneTopMost*>(_baseNode);
    return topMost ? topMost->getRenderTexture() : nullptr;
}

engine::Node* RenderTextureCtrl::getCurrentLayerNode() const {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentLayer() : nullptr;
}

// Collects the menus in the scene's list order and hands the top-most one back apart, so the
// caller can draw it after the others under another transform. The out pointer must not be null:
// it is written on every path and set to null when no layer has the top-most id. If several have
// it, the last one wins and the earlier ones are in neither result.
std::vector<engine::Node*> RenderTextureCtrl::getMenuLayerNodes(engine::Node** topMostMenuLayer) const {
    std::vector<engine::Node*> menus;
    *topMostMenuLayer = nullptr;
    const auto* topMost = dynamic_cast<const SceneTopMost*>(_baseNode);
    Scene* scene = topMost ? topMost->getScene() : nullptr;
    if (!scene) return menus;
    for (const auto& entry : scene->getMenuLayerList()) {
        SceneLayer* layer = entry.second.get();
        if (!layer) continue;
        if (layer->getLayerId() == data::LayerData::TOPMOST_LAYER_ID) {
            *topMostMenuLayer = layer;
        } else {
            menus.push_back(layer);
        }
    }
    return menus;
}

engine::Mat4 RenderTextureCtrl::getMenuViewMatrix() const {
    const auto* topMost = dynamic_cast<const SceneTopMost*>(_baseNode);
    Scene* scene = topMost ? topMost->getScene() : nullptr;
    Camera* camera = scene ? scene->getCamera() : nullptr;
    engine::Camera* menuCamera = camera ? camera->getMenuCamera() : nullptr;
    return menuCamera ? menuCamera->getViewMatrix() : engine::Mat4::IDENTITY;
}

// --- scene layers ------------------------------------------------------------------------------------------

bool RenderTextureCtrl::anyMaskSilhouette(const ObjectList* objects, int bit) {
    if (!objects) return false;
    return std::any_of(objects->begin(), objects->end(), [bit](const engine::RefPtr<Object>& object) {
        return object && object->isTransparentMaskSilhouette(bit);
    });
}

// The capture flag works in opposite ways on tiles and objects: here it switches the separate tile
// picture off, while in updateIsRenderObj it forces the object flag on. During a capture the tiles
// are therefore drawn straight into pass 0, and isUseShader still holds.
void RenderTextureCtrl::updateIsRenderTile(const ObjectList* objects, bool flag) {
    _isRenderTile = !flag && anyMaskSilhouette(objects, kBitTiles);
}

void RenderTextureCtrl::updateIsRenderObj(const ObjectList* objects, bool flag) {
    _isRenderObject = flag || anyMaskSilhouette(objects, kBitObjects);
}

bool RenderTextureCtrl::anyCanvasPlayer(const ObjectList* objects) {
    if (!objects) return false;
    return std::any_of(objects->begin(), objects->end(), [](const engine::RefPtr<Object>& object) {
        const Player* player = object ? object->getPlayer() : nullptr;
        const BasePlayer* base = player ? player->getBasePlayer() : nullptr;
        return base && base->getType() == BasePlayer::Type::SpriteStudio && player->getRenderTexture();
    });
}

// The scene-layer update refreshes the tile and object flags itself but not this one, so the
// caller has to keep it current for isUseShader to be right.
void RenderTextureCtrl::updateIsRenderPlayer(const ObjectList* objects, bool flag) {
    _isRenderPlayer = !flag && anyCanvasPlayer(objects);
}

// Takes two lists because masks and silhouettes come from objects of layers drawn earlier, while
// canvas players are looked for among the layer's own objects. Being static, it can be asked
// before a chain exists.
bool RenderTextureCtrl::needsSeparatePasses(const ObjectList* renderList, const ObjectList* layerObjects) {
    return anyMaskSilhouette(renderList, kBitTiles) || anyMaskSilhouette(renderList, kBitObjects) ||
           anyCanvasPlayer(layerObjects);
}

// Returns the texture in the slot, or makes it at the chain's current size. A later change of that
// size does not resize an existing texture. On failure the slot stays empty, so the next draw
// tries again.
RenderTexture* RenderTextureCtrl::extraTexture(engine::RefPtr<RenderTexture>& slot) {
    if (slot) return slot.get();
    const int width = static_cast<int>(_renderTextureSize.width);
    const int height = static_cast<int>(_renderTextureSize.height);
    // Past the budget the pass draws what the picture would hold straight,
    // untold: the layer's chain itself was told when refused.
    if (!engine::RenderTexture::fits(engine::RenderTexture::bytesOf(width, height, false))) return nullptr;
    engine::RefPtr<RenderTexture> texture = RenderTexture::create(width, height);
    if (!texture) return nullptr;
    texture->clear(0.0f, 0.0f, 0.0f, 0.0f);
    // The node itself is hidden, not just its sprite, because pass 0 draws it through drawNode,
    // which shows it for that one visit.
    texture->setVisible(false);
    texture->addShader(Shader::Default, 0.0f, 0.0f);
    slot = texture;
    return slot.get();
}

void RenderTextureCtrl::drawMasksAndSilhouettes(const ObjectList* objects, const engine::Mat4& transform,
                                                int bit) {
    if (!objects) return;
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    const auto shown = [](const Object& object) {
        const ObjectVisible* visible = object.getObjectVisible();
        return object.getPlayer() && visible && visible->getVisible();
    };
    // Two loops, so that the masks of all objects are in the picture before the first silhouette
    // is drawn. In a single loop, an early object's silhouette would miss the masks of the objects
    // after it. Objects without a player or not visible take part in neither.
    for (const engine::RefPtr<Object>& object : *objects) {
        if (object && shown(*object)) object->drawTransparentMaskNode(renderer, transform, bit);
    }
    for (const engine::RefPtr<Object>& object : *objects) {
        if (object && shown(*object)) object->drawSilhouette(renderer, transform, bit);
    }
}

void RenderTextureCtrl::drawIntoExtraTexture(RenderTexture* texture, const std::vector<engine::Node*>& nodes,
                                             const ObjectList* objects, int bit,
                                             const Placement& placement) const {
    if (!texture) return;
    // The nodes are drawn without visiting the layer they belong to, so the layer's own transform
    // has to be multiplied in here.
    const engine::Mat4 layerTransform = placement.transform * _baseNode->getNodeToParentTransform();
    texture->setKeepMatrix(true);
    const engine::Color4F& clear = texture->getClearColor();
    texture->beginWithClear(clear.r, clear.g, clear.b, clear.a);
    for (engine::Node* node : nodes) RenderTexture::drawNode(node, layerTransform, 0);
    // Drawn after the nodes and before the texture ends, so masks and silhouettes act on these
    // tiles or objects alone and leave the rest of the layer untouched.
    drawMasksAndSilhouettes(objects, layerTransform, bit);
    texture->end();
    texture->setKeepMatrix(false);
    place(texture, placement);
}

void RenderTextureCtrl::update(float dt, const engine::Mat4* viewTransform, const ObjectList* objects,
                               bool hideChainedObjects) {
    auto* layer = dynamic_cast<SceneLayer*>(_baseNode);
    RenderTexture* first = getFirstRenderTexture();
    if (!layer || !first) return;
    hideAllSprites();
    const Placement placement = placementFor(viewTransform, nullptr);
    const engine::Mat4 layerTransform = placement.transform * layer->getNodeToParentTransform();
    const bool flag = hideChainedObjects;

    // Both extra pictures are finished before pass 0 begins, because pass 0 draws from them. The
    // flags are worked out again on each update, so a picture is used only in frames that need it,
    // though its texture stays allocated. A texture that could not be made gives null, and the
    // contents are then drawn straight further down.
    updateIsRenderTile(objects, flag);
    RenderTexture* tiles = _isRenderTile ? extraTexture(_tileRenderTexture) : nullptr;
    if (tiles)
        drawIntoExtraTexture(tiles, {layer->getTileMapNode()}, flag ? nullptr : objects, kBitTiles, placement);
    updateIsRenderObj(objects, flag);
    // A capture without the chained layers' objects draws none: no
    // picture is needed for that.
    RenderTexture* objectPicture = _isRenderObject && !flag ? extraTexture(_objRenderTexture) : nullptr;
    if (objectPicture)
        drawIntoExtraTexture(objectPicture, {layer->getObjectSetNode(), layer->getObjectFrontNode()}, objects,
                             kBitObjects, placement);

    first->beginPass();
    // A hidden layer leaves pass 0 just cleared, while the shaders and later passes still run on
    // the empty picture.
    if (layer->getIsVisible()) {
        const uint32_t dirty = engine::Node::FLAGS_TRANSFORM_DIRTY;
        if (tiles) {
            // The texture's sprite was already placed in world space, so it takes the plain view
            // transform. The tile node in the other branch needs layerTransform, which includes
            // the layer's own offset.
            RenderTexture::drawNode(tiles, placement.transform, dirty);
        } else {
            RenderTexture::drawNode(layer->getTileMapNode(), layerTransform, 0);
        }
        if (objectPicture) {
            RenderTexture::drawNode(objectPicture, placement.transform, dirty);
        } else if (!flag) {
            RenderTexture::drawNode(layer->getObjectSetNode(), layerTransform, 0);
            RenderTexture::drawNode(layer->getObjectFrontNode(), layerTransform, 0);
        }
        // The nodes drawn above were left hidden by drawNode, so this visit does not draw them a
        // second time. The layer applies its own transform while being visited, hence the plain
        // view transform here.
        RenderTexture::drawNode(layer, placement.transform, dirty);
        RenderTexture::drawNode(layer->getAdditiveParticleNode(), layerTransform, 0);
    }
    first->endPass();
    if (Shader* shader = first->getShader()) shader->update(dt);
    updateImageFilter(first, placement);

    for (size_t i = 1; i < _renderTextureList.size(); ++i) {
        RenderTexture* pass = _renderTextureList[i].get();
        pass->update(dt, _renderTextureList[i - 1]->getSprite(), placement.transform);
        updateImageFilter(pass, placement);
    }
    for (const engine::RefPtr<RenderTexture>& pass : _renderTextureList) place(pass.get(), placement);
}

// Keeps the image of an Image shader in step with the camera by turning the sprite's position into
// an offset measured in image sizes. Other shaders, and ones without filter data, are left alone.
void RenderTextureCtrl::updateImageFilter(RenderTexture* pass, const Placement& placement) const {
    Shader* shader = pass->getShader();
    if (!shader || shader->getKind() != Shader::Image || !shader->getProgramState()) return;
    const auto* effect = dynamic_cast<const data::FilterEffect*>(shader->getUserData());
    const engine::Texture2D* mask = shader->getMaskTexture();
    // Without a mask there is no image size to scale by: the offset stays.
    if (!effect || !mask) return;
    const engine::Size s = pass->getSprite() ? pass->getSprite()->getContentSize() : engine::Size();
    const engine::Size m = mask->getContentSize();
    if (s.width <= 0.0f || s.height <= 0.0f || m.width <= 0.0f || m.height <= 0.0f) return;
    const float dx = placement.position.x;
    const float dy = placement.position.y;
    // k is the pass size divided by the size at which the image is shown. The (1 - k) / 2 part
    // centres the image and the other part adds the camera's movement. For a pass 800 wide, k = 2
    // and dx = 100, x is 0.125 * 2 - 0.5 = -0.25.
    const auto centred = [&](float kx, float ky) {
        return engine::Vec2(dx / s.width * kx + (1.0f - kx) * 0.5f, (1.0f - ky) * 0.5f - dy / s.height * ky);
    };
    engine::Vec2 offset;
    switch (static_cast<int>(effect->getImagePlacement())) {
        case 0:
            // The image keeps its own size: a 400 x 300 mask in an 800 x 600 pass gives k = 2 on
            // both axes.
            offset = centred(s.width / m.width, s.height / m.height);
            break;
        case 1:
            // The image is stretched over the pass, so movement is measured in pass sizes: dx =
            // 100 in a width of 800 gives 0.125.
            offset = engine::Vec2(dx / s.width, -(dy / s.height));
            break;
        case 2:
            // As in case 0 but without the centring: dx = 100 with a mask 400 wide gives 0.125 *
            // 800 / 400 = 0.25.
            offset = engine::Vec2(dx / s.width * s.width / m.width, -(dy / s.height * s.height / m.height));
            break;
        case 3:
            // The proportions are kept by scaling with the smaller of the two ratios, and k is 1
            // on that axis. For an 800 x 600 pass and a 400 x 400 mask the ratios are 2 across and
            // 1.5 down, so the height decides: kx = 2 / 1.5, about 1.33, and ky = 1. With no
            // camera movement the offset is about (-0.17, 0).
            if (s.height / m.height >= s.width / m.width) {
                offset = centred(1.0f, s.height / m.height * m.width / s.width);
            } else {
                offset = centred(s.width / m.width * m.height / s.height, 1.0f);
            }
            break;
        default:
            // An unknown placement leaves the uniform at its previous value.
            return;
    }
    shader->getProgramState()->setUniformVec2("imgXy", offset);
}

}  // namespace zerv
