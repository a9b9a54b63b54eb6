/*
 * Builds and drives the emitters of one effect. init makes them from the definitions, charges them
 * to the scene's particle budget, puts them under the followed node or a layer node and starts
 * them. Each update then works out one common position and one pause answer, counts the duration
 * down and passes the result on to the emitters. The list holds the emitters, but they are
 * children of other nodes, so the group has to take them off again when it ends.
 */
#include "presentation/ParticleGroup.h"

#include <algorithm>
#include <cstdlib>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/Vertex4.h"
#include "engine/render/GLProgramState.h"
#include "object/Object.h"
#include "presentation/Shader.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {
namespace {

// Timeline kind of the connection points.
constexpr int kConnectKind = 3;

// The followed object's connection point id in scene coordinates; false
// when the node is no object or the point is not there now.
bool connectionPoint(engine::Node* target, int id, engine::Vec2& scenePoint) {
    // The cast gives null for a null node as well as for one that is no Object, so callers need
    // not test first. On false scenePoint keeps its old value.
    const auto* object = dynamic_cast<const Object*>(target);
    Vertex4 quad;
    if (!object || !object->getTimeline(kConnectKind, id, quad)) return false;
    scenePoint = Scene::getPositionSceneFromCocos2d(quad[0]);
    return true;
}

// The budget of the scene the effect shows in: that of its layer, else of
// the current scene; none outside a scene.
SceneBudget* budgetOf(const SceneLayer* layer) {
    const Scene* scene = layer ? layer->getScene() : nullptr;
    if (!scene && GameManager::hasInstance()) scene = GameManager::getInstance()->getCurrentScene();
    return scene ? scene->getBudget() : nullptr;
}

const Particle::ImageList& particleImages() {
    static const Particle::ImageList none;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    return project ? project->getAnimParticleImageList() : none;
}

}  // namespace

ParticleGroup::ParticleGroup() = default;

ParticleGroup::~ParticleGroup() {
    // The emitters hang under the followed node or a layer node, which would go on showing them
    // after the group is gone.
    remove();
}

engine::RefPtr<ParticleGroup> ParticleGroup::create(engine::Node* followTarget, int sceneId, int layerId, int id,
                                                    const engine::Vec2& followAdjustPos, int connectionId,
                                                    float duration300, bool isDurationUnlimited,
                                                    const DefinitionList& definitions, bool forceBack,
                                                    engine::Node* objectNode) {
    engine::RefPtr<ParticleGroup> group(new ParticleGroup());
    // Refused emitters do not fail init, so a group can come back with an empty list; isStopped is
    // then true and the manager drops it on its next update.
    if (!group->init(followTarget, sceneId, layerId, id, followAdjustPos, connectionId, duration300,
                     isDurationUnlimited, definitions, forceBack, objectNode))
        return nullptr;
    return group;
}

bool ParticleGroup::init(engine::Node* followTarget, int sceneId, int layerId, int id,
                         const engine::Vec2& followAdjustPos, int connectionId, float duration300,
                         bool isDurationUnlimited, const DefinitionList& definitions, bool forceBack,
                         engine::Node* objectNode) {
    if (!engine::Node::init()) return false;
    SceneLayer* layer = Particle::findLayer(sceneId, layerId);
    _forceBack = forceBack;
    _sceneData = layer ? layer->getSceneData() : nullptr;
    _id = id;
    _duration300 = duration300;
    _isDurationUnlimited = isDurationUnlimited;
    _followAdjustPos = followAdjustPos;
    _connectionId = connectionId;
    _positionOffset = engine::Vec2::ZERO;

    engine::Vec2 base;
    engine::Vec2 offset = followAdjustPos;
    if (followTarget && !forceBack) {
        // Kept only when not forced back. A forced-back effect still becomes a child of the node
        // in attach, but counts as free afterwards: its position comes from followAdjustPos alone
        // and getFollowTarget gives null.
        _followTarget = followTarget;
        base = followTarget->getPosition();
        if (connectionId > 0) {
            connectionPoint(followTarget, connectionId, offset);
            offset -= base;
        }
    }
    const engine::Vec2 position = Scene::getPositionCocos2dFromScene(base + offset, _sceneData.get());
    _sceneId = sceneId;
    _sceneLayerId = layerId;
    _layerList.clear();

    // Each definition goes in front of the ones before it: the last one
    // of the dictionary is built first.
    std::vector<data::AnimeParticleData*> order;
    for (const auto& entry : definitions) order.insert(order.begin(), entry.second.get());
    SceneBudget* budget = budgetOf(layer);
    for (data::AnimeParticleData* definition : order) {
        // Each emitter's particles count against its scene's budget before
        // they are allocated; one past it is left out (told once a scene).
        SceneBudget::Share share;
        const int64_t capacity = definition ? Particle::particleCapacity(*definition) : -1;
        // A capacity of -1, as for a null definition, passes by the budget and leaves the decision
        // to Particle::create.
        if (budget && capacity >= 0) {
            share = budget->takeParticles(capacity, id, static_cast<int>(definition->getId()));
            if (share.getAmount() == 0) continue;
        }
        engine::RefPtr<Particle> emitter =
            Particle::create(static_cast<uint32_t>(std::rand()), definition, particleImages(), objectNode);
        if (!emitter) continue;  // refused with a log line: the effect goes on without it
        emitter->holdBudgetShare(std::move(share));
        // Refused definitions leave no gap, as the id is the emitter's index in the list: when the
        // second of three is refused, the ids are 0 and 1.
        emitter->setId(static_cast<int>(_layerList.size()));
        emitter->setSceneId(sceneId);
        emitter->setSceneLayerId(layerId);
        emitter->setPosition(position);
        // Held stopped for now; play comes last, once position, ids and parent are set.
        emitter->stop(true);
        _layerList.push_back(emitter);
        attach(*emitter, layer, followTarget);
        emitter->play();
    }
    updateBackside();
    return true;
}

// Forced back wins over additive blending. Otherwise an additive emitter goes to the layer's
// additive node even when a node is followed, and the rest go under the node or, without one, to
// the object-front node. With neither node nor layer the emitter gets no parent but is still
// updated with the group.
void ParticleGroup::attach(Particle& emitter, SceneLayer* layer, engine::Node* target) {
    if (target && _forceBack) {
        target->addChild(&emitter, Z_BEHIND);
        return;
    }
    if (target && !emitter.isBlendAdditive()) {
        target->addChild(&emitter, Z_FRONT);
        return;
    }
    if (!layer) return;
    engine::Node* parent = emitter.isBlendAdditive() ? layer->getAdditiveParticleNode() : layer->getObjectFrontNode();
    if (parent) parent->addChild(&emitter);
}

// A connection id of 1 or more lets the point take the place of followAdjustPos. With the node at
// (100, 50) and the point at (110, 80), offset becomes (10, 30) and the sum is the point itself.
// For a followed node the pause flag is not looked at.
engine::Vec2 ParticleGroup::emitterPosition(bool& pause) const {
    engine::Vec2 base;
    engine::Vec2 offset = _followAdjustPos;
    engine::Node* target = _followTarget.get();
    if (!target || _forceBack) {
        pause = _pauseEmissionFlag;
    } else {
        pause = false;
        base = target->getPosition();
        if (_connectionId >= 1) {
            const auto* object = dynamic_cast<const Object*>(target);
            const Player* player = object ? object->getPlayer() : nullptr;
            // An object without a player counts as valid; the point itself must still be found.
            const bool valid = !player || player->getTimelineValid(_connectionId);
            const bool found = connectionPoint(target, _connectionId, offset);
            offset -= base;
            pause = !found || !valid;
        }
    }
    return Scene::getPositionCocos2dFromScene(base + offset, _sceneData.get());
}

void ParticleGroup::update(float dt) {
    bool pause = false;
    const engine::Vec2 position = emitterPosition(pause);
    // The duration runs at 300 units a second and ends at 0: with 150 left, a dt of 0.1 leaves
    // 120, and the whole 150 last half a second.
    if (!_isDurationUnlimited) _duration300 = std::max(0.0f, _duration300 - dt * 300.0f);
    const bool timedOut = !_isDurationUnlimited && _duration300 <= 0.0f;
    for (const engine::RefPtr<Particle>& emitter : _layerList) {
        // Repeated on every update after the end, so an emitter played again is stopped again. The
        // updates below go on, letting particles already out finish.
        if (timedOut) emitter->stop(false);
        if (pause && !emitter->isPaused())
            emitter->pauseEmissions();
        else if (!pause && emitter->isPaused())
            emitter->resumeEmissions();
        emitter->setPosition(position);
        emitter->update(dt);
        // A timed-out emitter has stopped emitting; it is over, as any
        // other, once its last particle has died.
        if (!emitter->isActive() && !emitter->getStopped() && emitter->isFinished()) emitter->setStopped(true);
    }
}

// Emitters under the node start at Z_FRONT and _targetObjctBackside starts false, so the two agree
// before the first call; after that, orders change only when the side turns. Additive emitters are
// left out because their parent is the layer's node, not the object.
void ParticleGroup::updateBackside() {
    if (_forceBack || _connectionId < 0) return;
    const auto* object = dynamic_cast<const Object*>(_followTarget.get());
    const Player* player = object ? object->getPlayer() : nullptr;
    if (!player) return;
    const bool backside = player->getTimelineBackside(_connectionId);
    if (backside != _targetObjctBackside) {
        _targetObjctBackside = backside;
        for (const engine::RefPtr<Particle>& emitter : _layerList) {
            if (emitter->isBlendAdditive()) continue;
            emitter->setLocalZOrder(backside ? Z_BEHIND : Z_FRONT);
        }
    }
}

void ParticleGroup::changeProccess(PARTICLE_PROC_TYPE type, bool stop) {
    for (const engine::RefPtr<Particle>& emitter : _layerList) {
        switch (type) {
            case PLAY: emitter->play(); break;
            case STOP: emitter->stop(stop); break;
            case PAUSE: emitter->pause(); break;
            case RESET: emitter->reset(); break;
        }
    }
}

bool ParticleGroup::isStopped() const {
    return std::all_of(_layerList.begin(), _layerList.end(),
                       [](const engine::RefPtr<Particle>& emitter) { return emitter->getStopped(); });
}

bool ParticleGroup::isUnlimited() const {
    // Without emitters the duration flag alone answers. With them both are needed: an unlimited
    // duration over emitters that do not loop still ends when they run out.
    if (_layerList.empty()) return _isDurationUnlimited;
    return _isDurationUnlimited &&
           std::any_of(_layerList.begin(), _layerList.end(),
                       [](const engine::RefPtr<Particle>& emitter) { return emitter->getLoop(); });
}

void ParticleGroup::remove() {
    for (const engine::RefPtr<Particle>& emitter : _layerList) emitter->removeFromParent();
    _layerList.clear();
}

void ParticleGroup::deleteParticle() {
    if (_layerList.empty()) return;
    _shaderStateAfterimage = nullptr;
    for (const engine::RefPtr<Particle>& emitter : _layerList) emitter->deleteParticle();
}

void ParticleGroup::setShaderStateAfterimage(engine::GLProgramState* state) {
    _shaderStateAfterimage = state;
}

void ParticleGroup::setShaderAfterimage() {
    // A state already there ends the call, so repeated calls keep the first one. All emitters
    // share it, so one uniform change reaches them all.
    if (_shaderStateAfterimage || _layerList.empty()) return;
    _shaderStateAfterimage = Shader::createShaderParticleAfterimage();
    if (!_shaderStateAfterimage) return;
    for (const engine::RefPtr<Particle>& emitter : _layerList) emitter->setGLProgramState(_shaderStateAfterimage.get());
}

void ParticleGroup::setAfterimageColor(const engine::Color4B& color) {
    // A colour given before there is a state is dropped, not kept for later. Bytes become 0 to 1:
    // 255 gives 1.0 and 51 gives 0.2.
    if (!_shaderStateAfterimage) return;
    _shaderStateAfterimage->setUniformVec4("RgbaColor", static_cast<float>(color.r) / 255.0f,
                                           static_cast<float>(color.g) / 255.0f,
                                           static_cast<float>(color.b) / 255.0f,
                                           static_cast<float>(color.a) / 255.0f);
}

void ParticleGroup::setAfterimageAlpha(float alpha) {
    if (_shaderStateAfterimage) _shaderStateAfterimage->setUniformFloat("Alpha", alpha);
}

}  // namespace zerv
