/*
 * Keeps the list of running effects and drives them frame by frame. The public adds check the
 * animation kind, create the effect, file it through adopt and then place it. Each update walks
 * the list, drops effects that an earlier update or deleteEffect marked as ended, skips frozen
 * ones and passes the rest a time step scaled for their layer. Objects let go of their effects
 * through the remove calls, which clear the effect's plain pointer to the object.
 */
#include "presentation/EffectManager.h"

#include <algorithm>
#include <utility>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/SceneData.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

using zerv::EffectAnimation;

namespace {

// Hands out the one static slot by reference, so that getInstance, hasInstance, purge and
// setInstance all work on the same holder.
engine::RefPtr<EffectManager>& instanceSlot() {
    static engine::RefPtr<EffectManager> instance;
    return instance;
}

// Only single-motion animations (the effect kind) are shown as effects.
bool isEffectAnimation(const zerv::data::AnimationData* animationData) {
    return animationData && animationData->getType() == zerv::data::AnimationData::EnumAnimType::SingleMotion;
}

// Gives -1 when the effect has no player or the player has no animation data.
int animationIdOf(const EffectAnimation& effect) {
    const zerv::Player* player = effect.getPlayer();
    const zerv::data::AnimationData* animationData = player ? player->getAnimationData() : nullptr;
    return animationData ? static_cast<int>(animationData->getId()) : -1;
}

// The object's effects that pass the test stop following it; with remove
// they go at once. The walk goes backwards so that dropping an entry leaves
// the rest in place.
template <class Test>
void releaseEffects(EffectManager::EffectList& list, const zerv::Object* object, bool remove, Test test) {
    for (size_t i = list.size(); i-- > 0;) {
        // A reference of its own, so the effect outlives both its removal from the tree and the
        // erase below.
        const engine::RefPtr<EffectAnimation> effect = list[i];
        if (!effect || effect->getTargetObject() != object || !test(*effect)) continue;
        // The effect does not own its object. Clearing the pointer keeps later updates from
        // reading an object that may be gone.
        effect->setTargetObject(nullptr);
        // An effect that is kept stays listed and in the tree, holds its last position and still
        // ends by its own time or animation.
        if (!remove) continue;
        effect->remove();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

EffectManager* EffectManager::getInstance() {
    // Being a reference to the slot, the assignment below fills the slot itself. After a purge the
    // next call therefore makes a new manager with empty lists.
    engine::RefPtr<EffectManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<EffectManager>(new EffectManager());
    return instance.get();
}

bool EffectManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void EffectManager::purge() {
    instanceSlot() = nullptr;
}

void EffectManager::setInstance(engine::RefPtr<EffectManager> manager) {
    instanceSlot() = std::move(manager);
}

EffectManager::~EffectManager() = default;

// --- adding ----------------------------------------------------------------------------------------

engine::RefPtr<EffectAnimation> EffectManager::addEffectAnimation(const engine::Vec2& position, int layerId,
                                                                  int duration300,
                                                                  zerv::data::AnimationData* animationData) {
    // The plain pointer is good here because the list already holds the effect; the return wraps
    // it in a reference for the caller.
    EffectAnimation* effect = addEffectAnimation(layerId, duration300, animationData, 0);
    // Moves the effect node itself. With no target object, updatePosition returns early and leaves
    // this position alone.
    if (effect) effect->setPosition(zerv::Scene::getPositionCocos2dFromScene(position));
    return engine::RefPtr<EffectAnimation>(effect);
}

engine::RefPtr<EffectAnimation> EffectManager::addEffectAnimation(zerv::Object* object,
                                                                  const engine::Vec2& offset, int duration300,
                                                                  zerv::data::AnimationData* animationData,
                                                                  bool forceBack) {
    // Passes -1 as the connection point, which makes the effect follow the object's centre.
    return addEffectAnimation(object, offset, -1, duration300, animationData, forceBack);
}

engine::RefPtr<EffectAnimation> EffectManager::addEffectAnimation(zerv::Object* object,
                                                                  const engine::Vec2& offset, int connectId,
                                                                  int duration300,
                                                                  zerv::data::AnimationData* animationData,
                                                                  bool forceBack) {
    if (!object) return nullptr;
    EffectAnimation* effect =
        addEffectAnimation(object, duration300, animationData, object->getLocalZOrder(), forceBack);
    if (!effect) return nullptr;
    // The target, connection point and offset must be set before the two update calls below, which
    // read them and do nothing without a target.
    effect->setTargetObject(object);
    effect->setTargetObjectConnectId(connectId);
    effect->setOffset(offset);
    // A new effect starts in front; this moves it behind at once if the connection point already
    // faces away.
    effect->updateBackside();
    // Forced behind the object, the offset is where in the scene it stays.
    if (forceBack) effect->setPosition(zerv::Scene::getPositionCocos2dFromScene(offset));
    // Places the player now, so it is not drawn at a wrong spot before its first update. For a
    // forced effect this returns at once.
    effect->updatePosition();
    return engine::RefPtr<EffectAnimation>(effect);
}

EffectAnimation* EffectManager::addEffectAnimation(int layerId, int duration300,
                                                   zerv::data::AnimationData* animationData, int zOrder) {
    // Also rules out null, so the warning below can read the animation's id.
    if (!isEffectAnimation(animationData)) return nullptr;
    engine::RefPtr<EffectAnimation> effect = EffectAnimation::create(layerId, animationData, zOrder);
    if (!effect) {
        engine::Log::warning("EffectManager: effect animation %u not shown: no scene layer %d",
                             animationData->getId(), layerId);
        return nullptr;
    }
    return adopt(std::move(effect), duration300);
}

EffectAnimation* EffectManager::addEffectAnimation(zerv::Object* object, int duration300,
                                                   zerv::data::AnimationData* animationData, int zOrder,
                                                   bool forceBack) {
    if (!isEffectAnimation(animationData)) return nullptr;
    return adopt(EffectAnimation::create(object, animationData, zOrder, forceBack), duration300);
}

EffectAnimation* EffectManager::adopt(engine::RefPtr<EffectAnimation> effect, int duration300) {
    if (!effect) return nullptr;
    effect->setDuration300(duration300);
    // Zero or more turns the countdown on: 300 shows the effect for one second of scaled time.
    // With -1 the countdown is off and the animation's own end decides.
    effect->setIsCheckDuration(duration300 >= 0);
    // The list's reference is what keeps the returned plain pointer valid.
    _effectList.push_back(effect);
    return effect.get();
}

// --- removing and finding --------------------------------------------------------------------------

void EffectManager::removeEffect(zerv::Object* object, int animationId, bool remove) {
    // One object may carry several effects of the same animation; all of them match.
    releaseEffects(_effectList, object, remove, [animationId](const EffectAnimation& effect) {
        return animationIdOf(effect) == animationId;
    });
}

void EffectManager::removeEffectAll(zerv::Object* object, bool remove) {
    // Empty entries go as well.
    std::erase_if(_effectList, [](const engine::RefPtr<EffectAnimation>& effect) { return !effect; });
    releaseEffects(_effectList, object, remove, [](const EffectAnimation&) { return true; });
}

void EffectManager::clearEffect() {
    _effectList.clear();
    // The disabled layers are forgotten too, so effects added afterwards are not frozen by an old
    // entry.
    _disabledLayerIdList.clear();
}

bool EffectManager::existsEffect(const EffectAnimation* effect) const {
    // Null is answered first, since an empty list entry could otherwise match it.
    return effect && std::find(_effectList.begin(), _effectList.end(), effect) != _effectList.end();
}

EffectManager::EffectList EffectManager::getEffectArray(const zerv::Object* object) const {
    EffectList found;
    for (const engine::RefPtr<EffectAnimation>& effect : _effectList) {
        if (!effect) break;
        // A null object matches the effects that have no target, such as those placed at a
        // position.
        if (effect->getTargetObject() == object) found.push_back(effect);
    }
    return found;
}

EffectManager::EffectList EffectManager::getEffectArray(const zerv::SceneLayer* layer) const {
    EffectList found;
    for (const engine::RefPtr<EffectAnimation>& effect : _effectList) {
        if (!effect) break;
        const zerv::Object* object = effect->getTargetObject();
        // Goes by the layer the object is on now, not by the layer id the effect stored when it
        // was made.
        if (object && object->getSceneLayer() == layer) found.push_back(effect);
    }
    return found;
}

void EffectManager::setAlpha(const zerv::SceneLayer* layer, float alpha) {
    // Sets only the main alpha, so each effect keeps its own alpha as a factor. Effects added
    // after this call start with a main alpha of 1.
    for (const engine::RefPtr<EffectAnimation>& effect : getEffectArray(layer)) effect->setMainAlpha(alpha);
}

// --- per frame -------------------------------------------------------------------------------------

bool EffectManager::isFrozen(const EffectAnimation& effect) const {
    if (_disabledLayerIdList.empty()) return false;
    // Objects of the menu scene run whatever layers are disabled; an effect
    // placed at a position has no object and freezes with its layer.
    const zerv::Object* object = effect.getTargetObject();
    const zerv::data::SceneData* sceneData = object ? object->getSceneData() : nullptr;
    // Tested before the id list, so a match there cannot freeze an effect of a menu object.
    if (sceneData && static_cast<int>(sceneData->getId()) == zerv::Scene::MENU_SCENE_ID) return false;
    for (const int id : _disabledLayerIdList) {
        // Compares the layer id stored at creation, which effects with and without an object both
        // have.
        if (id == effect.getLayerId()) return true;
    }
    return false;
}

void EffectManager::update(float dt) {
    const zerv::Scene* scene =
        GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    // Stays null without a game manager or scene; effects then run unscaled.
    const zerv::SceneGameSpeed* gameSpeed = scene ? scene->getGameSpeed() : nullptr;
    // The walk goes backwards so that dropping an entry leaves the rest in place.
    for (size_t i = _effectList.size(); i-- > 0;) {
        // Keeps the effect alive through the erase below, which may drop the list's last reference
        // to it.
        const engine::RefPtr<EffectAnimation> effect = _effectList[i];
        if (!effect) continue;
        // Comes before the freeze test, so an ended effect is taken away even while its layer is
        // disabled. One that ends in this pass is removed in the next.
        if (effect->isDeletable()) {
            effect->remove();
            _effectList.erase(_effectList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (isFrozen(*effect)) continue;
        const zerv::SceneLayer* layer = nullptr;
        if (const zerv::Object* object = effect->getTargetObject()) {
            layer = object->getSceneLayer();
        } else if (const engine::Node* parent = effect->getParent()) {
            // An effect placed at a position hangs on the layer's front node, so the layer is
            // looked for two levels up. The cast gives null if that node is something else.
            layer = dynamic_cast<const zerv::SceneLayer*>(parent->getParent());
        }
        // Without a layer there is no kind of speed to choose, so the effect waits: neither its
        // time nor its animation moves.
        if (!layer) continue;
        float scale = 1.0f;
        if (gameSpeed) {
            // Effects on a menu layer run at the menu's speed, so slowing the effect speed does
            // not slow them.
            const auto kind = layer->getType() == zerv::SceneLayer::EnumType::Menu
                                  ? zerv::SceneGameSpeed::Type::Menu
                                  : zerv::SceneGameSpeed::Type::Effect;
            scale = gameSpeed->getTimeScale(kind, nullptr);
        }
        // The scaled step drives both the countdown and the animation: at a scale of 0.5, a dt of
        // 1/60 s takes 2.5 units off the show time instead of 5.
        effect->update(dt * scale);
    }
}
