/*
 * Builds an effect node around one animation player, hangs it on a scene layer's front node or on
 * an object, then moves, times and ends it. Creation goes through init, which attaches the player,
 * joins the display tree and starts playback. An update places the player, tests for the end and
 * only then advances the animation. Ending takes two steps: the effect marks itself deletable and
 * hides its player, and its owner calls remove later. Opacity and fill colour share one shader
 * pass, looked up through the player.
 */
#include "presentation/EffectAnimation.h"

#include <algorithm>

#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/Vertex4.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Local z-orders under the object: in front of its player, or behind it.
constexpr int kFrontZOrder = 2;
constexpr int kBackZOrder = -7;

}  // namespace

engine::RefPtr<EffectAnimation> EffectAnimation::create(int layerId, data::AnimationData* animationData,
                                                        int zOrder) {
    // Setup that can fail is left to init; when it returns false, this reference drops the
    // half-made effect and the caller gets null.
    engine::RefPtr<EffectAnimation> effect(new EffectAnimation());
    return effect->init(layerId, animationData, zOrder) ? effect : nullptr;
}

engine::RefPtr<EffectAnimation> EffectAnimation::create(Object* object, data::AnimationData* animationData,
                                                        int zOrder, bool forceBack) {
    engine::RefPtr<EffectAnimation> effect(new EffectAnimation());
    return effect->init(object, animationData, zOrder, forceBack) ? effect : nullptr;
}

EffectAnimation::~EffectAnimation() {
    _targetObject = nullptr;
}

bool EffectAnimation::init(int layerId, data::AnimationData* animationData, int zOrder) {
    if (!engine::Node::init()) return false;
    _layerId = layerId;
    // A missing game manager, scene or layer falls through to a null front node, so the one check
    // below covers them all before a player is made.
    Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    SceneLayer* layer = scene ? scene->getSceneLayer(layerId) : nullptr;
    engine::Node* front = layer ? layer->getObjectFrontNode() : nullptr;
    if (!front) {
        engine::Log::warning("EffectAnimation: the current scene has no scene layer %d", layerId);
        return false;
    }
    // Has to run before addChild, which reads back the z-order set here.
    attachPlayer(animationData, zOrder);
    front->addChild(this, getLocalZOrder());
    if (_player) _player->play(1, 1, false, false);
    return true;
}

bool EffectAnimation::init(Object* object, data::AnimationData* animationData, int zOrder, bool forceBack) {
    if (!engine::Node::init() || !object) return false;
    _forceBack = forceBack;
    _layerId = object->getLayerId();
    attachPlayer(animationData, zOrder);
    // updateBackside skips forced effects, so the flag is set here to agree with the z-order used
    // below.
    if (forceBack) _targetObjctBackside = true;
    object->addChild(this, forceBack ? kBackZOrder : kFrontZOrder);
    if (_player) _player->play(1, 1, false, false);
    return true;
}

void EffectAnimation::attachPlayer(data::AnimationData* animationData, int zOrder) {
    setLocalZOrder(zOrder);
    // Without a player the effect still exists and ends at its first update.
    engine::RefPtr<Player> player = Player::create(animationData);
    setPlayer(player.get());
    if (_player) addChild(_player.get());
}

// Changes the held reference only. Adding the player to the tree is left to attachPlayer, and
// remove detaches whichever player is held at that time.
void EffectAnimation::setPlayer(Player* player) {
    if (_player.get() != player) _player = player;
}

// --- per frame -----------------------------------------------------------------------------------

void EffectAnimation::update(float dt) {
    if (!_player) {
        _deletable = true;
        return;
    }
    // Runs before the end test because following a connection point can make the player visible
    // again; the hiding below must come last.
    updatePosition();
    if (hasEnded(dt)) {
        _deletable = true;
        _player->setVisible(false);
        return;
    }
    _player->update(dt);
}

// Counts the show time down as well as testing it, so it must run just once per update. The caller
// has already checked that there is a player.
bool EffectAnimation::hasEnded(float dt) {
    const BasePlayer* basePlayer = _player->getBasePlayer();
    const AnimationMotion* motion = basePlayer ? basePlayer->getCurrentAnimationMotion() : nullptr;
    bool ended;
    if (_isCheckDuration) {
        // The fraction is kept: cutting it off at every step would end an
        // effect slowed by the game speed early.
        _duration300 = std::max(0.0f, _duration300 - dt * 300.0f);
        ended = _duration300 <= 0.0f;
    } else {
        // A player that plays no motion has nothing left to show.
        ended = !motion || motion->isAllAnimationFinished();
    }
    // A stop request works beside either test above: whichever is met first ends the effect.
    if (!ended && _stopRequested) ended = !motion || motion->getReachedLastFrame();
    return ended;
}

void EffectAnimation::updatePosition() {
    if (_forceBack || !_targetObject || !_player) return;
    engine::Vec2 position;
    if (_targetObjectConnectId >= 0) {
        // The quad stays zero while the current frame has no such point.
        Vertex4 quad;
        _targetObject->getTimeline(3, _targetObjectConnectId, quad);
        // The point is turned into scene coordinates first, since the offset added below is in
        // them.
        position = Scene::getPositionSceneFromCocos2d(quad[0]);
        // Set on every call, so the player shows again once the point is back in the object's
        // frame.
        _player->setVisible(_targetObject->existsArea(_targetObjectConnectId));
    } else {
        position = _targetObject->getCenterPosition();
    }
    // A centre at (100, 50) with an offset of (10, -20) gives (110, 30) in the scene, which is
    // higher up because y runs down.
    _player->setPosition(Scene::getPositionCocos2dFromScene(position + _offset), false);
}

// Effects that follow the centre have no side to read and keep the one they have. The z-order is
// touched only when the side changes.
void EffectAnimation::updateBackside() {
    if (_forceBack || !_targetObject || _targetObjectConnectId < 0) return;
    const Player* objectPlayer = _targetObject->getPlayer();
    if (!objectPlayer) return;
    const bool backside = objectPlayer->getTimelineBackside(_targetObjectConnectId);
    if (backside == _targetObjctBackside) return;
    _targetObjctBackside = backside;
    setLocalZOrder(backside ? kBackZOrder : kFrontZOrder);
}

// --- ending --------------------------------------------------------------------------------------

void EffectAnimation::remove() {
    // The parent may hold the last other reference, so this one keeps the effect alive until the
    // player has been detached too.
    const engine::RefPtr<EffectAnimation> self(this);
    removeFromParentAndCleanup(true);
    if (_player) removeChild(_player.get(), true);
}

void EffectAnimation::deleteEffect() {
    _deletable = true;
    if (_player) _player->setVisible(false);
}

// --- opacity and colour --------------------------------------------------------------------------

void EffectAnimation::setAlpha(float alpha) {
    // Each factor is stored apart, so changing one keeps the other: a main alpha of 0.5 and an
    // alpha of 0.8 draw at 0.4.
    _alpha = alpha;
    setInnerAlpha(_mainAlpha * alpha);
}

void EffectAnimation::setMainAlpha(float alpha) {
    _mainAlpha = alpha;
    setInnerAlpha(_alpha * alpha);
}

void EffectAnimation::setInnerAlpha(float alpha) {
    if (Shader* shader = afterimageShader()) shader->setShaderAlpha(alpha);
}

void EffectAnimation::setFillColor(const engine::Color4B& color) {
    if (Shader* shader = afterimageShader()) shader->setShaderRgbaColor(color);
}

// Looks for an existing pass before asking the player to set one, so that opacity and colour land
// on the same pass instead of setting it up again at each call.
Shader* EffectAnimation::afterimageShader() const {
    if (!_player) return nullptr;
    if (const RenderTextureCtrl* chain = _player->getRenderTexture()) {
        if (Shader* shader = chain->getShader(Shader::ParticleAfterimage)) return shader;
    }
    return _player->setShader(Shader::ParticleAfterimage, 1.0f, 0.0f);
}

}  // namespace zerv
