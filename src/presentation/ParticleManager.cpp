/*
 * Keeps the list of live effects and runs them. addParticle puts a new group at the end of the
 * list; update walks the list, drops groups that have stopped and advances the others by the time
 * scale of their kind. Calls for one followed node share forEachOfFollowed, and taking a group
 * away means clearing it as well as taking it out of the list. Loops that may erase go from the
 * last entry to the first.
 */
#include "presentation/ParticleManager.h"

#include <algorithm>
#include <utility>

#include "app/GameManager.h"
#include "object/Object.h"
#include "presentation/Particle.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

using zerv::ParticleGroup;

namespace {

// The one slot behind getInstance, hasInstance, setInstance and purge. It is built on first use,
// so the order of static construction does not matter.
engine::RefPtr<ParticleManager>& instanceSlot() {
    static engine::RefPtr<ParticleManager> instance;
    return instance;
}

// Moves the child to another parent without its exit and enter events: the
// parents' running flags are cleared around the move and restored, so the
// child keeps its particles, actions and schedules as they are.
void moveWithoutEvents(engine::Node& child, engine::Node& from, engine::Node* to, int localZOrder) {
    // The old parent may hold the last reference, so the child is kept here between the two
    // parents.
    const engine::RefPtr<engine::Node> keep(&child);
    const bool fromRunning = from.isRunning();
    from.setRunningFlag(false);
    child.removeFromParentAndCleanup(false);
    if (to) {
        const bool toRunning = to->isRunning();
        to->setRunningFlag(false);
        to->addChild(&child, localZOrder);
        to->setRunningFlag(toRunning);
    }
    from.setRunningFlag(fromRunning);
}

}  // namespace

ParticleManager* ParticleManager::getInstance() {
    engine::RefPtr<ParticleManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<ParticleManager>(new ParticleManager());
    return instance.get();
}

bool ParticleManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void ParticleManager::purge() {
    instanceSlot() = nullptr;
}

void ParticleManager::setInstance(engine::RefPtr<ParticleManager> manager) {
    instanceSlot() = std::move(manager);
}

ParticleManager::~ParticleManager() = default;

void ParticleManager::setSceneLayerRenderTexture(engine::RenderTexture* texture) {
    _sceneLayerRenderTexture = texture;
}

// --- adding and removing ---------------------------------------------------------------------------

ParticleGroup* ParticleManager::addParticle(engine::Node* followTarget, int sceneId, int layerId, int id,
                                            const engine::Vec2& followAdjustPos, int connectionId,
                                            float duration300, bool isDurationUnlimited,
                                            const ParticleGroup::DefinitionList& definitions, bool forceBack,
                                            engine::Node* objectNode) {
    engine::RefPtr<ParticleGroup> group =
        ParticleGroup::create(followTarget, sceneId, layerId, id, followAdjustPos, connectionId, duration300,
                              isDurationUnlimited, definitions, forceBack, objectNode);
    if (!group) return nullptr;
    _particleGroupList.push_back(group);
    group->updateBackside();
    // The list keeps the group alive; the caller gets a plain pointer and can ask
    // existsParticleGroup later whether the group is still listed.
    return group.get();
}

// Compares addresses without looking into the group, so it can be asked about a pointer whose
// group is already gone.
bool ParticleManager::existsParticleGroup(const ParticleGroup* group) const {
    return group && std::find(_particleGroupList.begin(), _particleGroupList.end(), group) !=
                        _particleGroupList.end();
}

// Only empties the group; taking it out of the list is left to the caller. The emitters leave
// their parents later, in the group's destructor, when its last reference goes.
void ParticleManager::clear(ParticleGroup& group) {
    for (const engine::RefPtr<zerv::Particle>& emitter : group.getLayerList()) emitter->stop(true);
    group.deleteParticle();
}

void ParticleManager::erase(size_t index) {
    _particleGroupList.erase(_particleGroupList.begin() + static_cast<std::ptrdiff_t>(index));
}

void ParticleManager::removeParticle(ParticleGroup* group) {
    const auto it = std::find(_particleGroupList.begin(), _particleGroupList.end(), group);
    if (it == _particleGroupList.end()) return;
    // Holds the group until both steps are done, as the list may have the last reference.
    const engine::RefPtr<ParticleGroup> keep = *it;
    clear(*keep);
    _particleGroupList.erase(it);
}

bool ParticleManager::matches(const ParticleGroup& group, const engine::Node* followed, int particleId) {
    return group.getFollowTarget() == followed && (particleId == ANY_PARTICLE_ID || group.getId() == particleId);
}

template <class Visit>
void ParticleManager::forEachOfFollowed(const engine::Node* followed, int particleId, Visit visit) {
    // Free and forced-back groups have a null follow target, so a null node would match them; it
    // is turned away here.
    if (!followed) return;
    // Backwards, so that visit may erase entry i: with five entries, erasing 3 moves the old 4,
    // already visited, to 3, and the loop goes on with 2. The reference taken below keeps the
    // group for the rest of its visit.
    for (size_t i = _particleGroupList.size(); i-- > 0;) {
        const engine::RefPtr<ParticleGroup> group = _particleGroupList[i];
        if (group && matches(*group, followed, particleId)) visit(i, *group);
    }
}

void ParticleManager::removeParticlesOfFollowed(const engine::Node* followed, int particleId) {
    forEachOfFollowed(followed, particleId, [this](size_t i, ParticleGroup& group) {
        clear(group);
        erase(i);
    });
}

void ParticleManager::stopEmitteParticlesOfFollowed(const engine::Node* followed, int particleId, bool stop,
                                                     bool detach) {
    forEachOfFollowed(followed, particleId, [stop, detach](size_t, ParticleGroup& group) {
        for (const engine::RefPtr<zerv::Particle>& emitter : group.getLayerList()) emitter->stop(stop);
        if (detach) group.setFollowTarget(nullptr);
        for (const engine::RefPtr<zerv::Particle>& emitter : group.getLayerList()) emitter->setVisible(true);
    });
}

void ParticleManager::detachParticlesOfFollowed(const engine::Node* followed, int particleId) {
    auto* object = const_cast<zerv::Object*>(dynamic_cast<const zerv::Object*>(followed));
    forEachOfFollowed(followed, particleId, [object](size_t, ParticleGroup& group) {
        // The group reads its pause flag only while it follows nothing, so both calls are needed
        // to hold the emissions.
        group.setFollowTarget(nullptr);
        // A free effect keeps its emissions paused.
        group.setPauseEmissionFlag(true);
        for (const engine::RefPtr<zerv::Particle>& emitter : group.getLayerList()) {
            emitter->setVisible(true);
            emitter->setobjectNode(nullptr);
            // Emitters with another parent, such as additive ones under the layer's node, stay
            // where they are. Those under the object move to the layer's object-set node with the
            // object's own z order; without a layer they are left with no parent.
            if (!object || emitter->getParent() != object) continue;
            zerv::SceneLayer* layer = object->getSceneLayer();
            moveWithoutEvents(*emitter, *object, layer ? layer->getObjectSetNode() : nullptr,
                              object->getLocalZOrder());
        }
    });
}

void ParticleManager::removeAllParticles() {
    // The member list is emptied before the groups are cleared, and this local list gives up its
    // references only when the function returns.
    const GroupList groups = std::move(_particleGroupList);
    _particleGroupList.clear();
    for (const engine::RefPtr<ParticleGroup>& group : groups) {
        if (group) clear(*group);
    }
    _disabledLayerIdList.clear();
}

// --- per frame -------------------------------------------------------------------------------------

bool ParticleManager::isFrozen(const ParticleGroup& group) const {
    // Menu effects are never held, even when their layer id is in the list.
    if (group.getSceneId() == zerv::Scene::MENU_SCENE_ID) return false;
    return std::find(_disabledLayerIdList.begin(), _disabledLayerIdList.end(), group.getSceneLayerId()) !=
           _disabledLayerIdList.end();
}

void ParticleManager::update(float dt) {
    if (_particleGroupList.empty()) return;
    const zerv::Scene* scene =
        GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    const zerv::SceneGameSpeed* gameSpeed = scene ? scene->getGameSpeed() : nullptr;
    for (size_t i = _particleGroupList.size(); i-- > 0;) {
        const engine::RefPtr<ParticleGroup> group = _particleGroupList[i];
        if (!group) continue;
        // Tested before the freeze, so a stopped group goes even on a disabled layer. One that
        // stops during the update below is dropped on the next call.
        if (group->isStopped()) {
            group->deleteParticle();
            erase(i);
            continue;
        }
        // A frozen group misses the whole update, so its duration does not run down either.
        if (isFrozen(*group)) continue;
        float scale = 1.0f;
        if (gameSpeed) {
            const auto kind = group->getSceneId() == zerv::Scene::MENU_SCENE_ID ? zerv::SceneGameSpeed::Type::Menu
                                                                                : zerv::SceneGameSpeed::Type::Effect;
            scale = gameSpeed->getTimeScale(kind, nullptr);
        }
        // With a dt of 0.1 and a scale of 0.5 the group sees 0.05, which takes 15 units off a
        // limited duration.
        group->update(dt * scale);
    }
}

// --- display ---------------------------------------------------------------------------------------

void ParticleManager::setCapture(int offset, int size) {
    _captureOffset = offset;
    _captureSize = size;
}

void ParticleManager::setVisible(int layerId, bool visible) {
    for (size_t i = _particleGroupList.size(); i-- > 0;) {
        const ParticleGroup* group = _particleGroupList[i].get();
        if (!group || group->getSceneLayerId() != layerId) continue;
        for (const engine::RefPtr<zerv::Particle>& emitter : group->getLayerList()) emitter->setVisible(visible);
    }
}

void ParticleManager::setAlpha(engine::Node* layerNode, float alpha) {
    const auto* layer = dynamic_cast<const zerv::SceneLayer*>(layerNode);
    const zerv::data::SceneData* sceneData = layer ? layer->getSceneData() : nullptr;
    if (!sceneData) return;
    for (const engine::RefPtr<ParticleGroup>& group : _particleGroupList) {
        // Both ids must match, so a group of another scene with the same layer id keeps its alpha.
        if (!group || group->getSceneId() != sceneData->getId() || group->getSceneLayerId() != layer->getLayerId())
            continue;
        for (const engine::RefPtr<zerv::Particle>& emitter : group->getLayerList()) emitter->setAlpha(alpha);
    }
}

ParticleManager::GroupList ParticleManager::getParticleArray(const engine::Node* followed) const {
    // A null node gives the groups that follow nothing, forced-back ones among them. The result
    // holds references of its own, so the groups outlast their removal from the manager while the
    // caller keeps it.
    GroupList found;
    for (const engine::RefPtr<ParticleGroup>& group : _particleGroupList) {
        if (group && group->getFollowTarget() == followed) found.push_back(group);
    }
    return found;
}
