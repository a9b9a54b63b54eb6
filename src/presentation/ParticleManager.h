#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleRenderTexture.h"

namespace engine {
class Node;
class RenderTexture;
}  // namespace engine

// Owns every particle effect shown (zerv::ParticleGroup). Objects and tiles
// ask it for effects; object commands stop, detach or remove the effects
// that follow an object; scene layers hide, show and fade the effects of a
// layer; the scene advances it once a frame at its game speed. An effect
// leaves once all its emitters have stopped; the effects of a layer listed
// as disabled freeze (those of the menu scene excepted). Made on the first
// getInstance, released by purge.
class ParticleManager : public engine::Ref {
public:
    using GroupList = std::vector<engine::RefPtr<zerv::ParticleGroup>>;
    // Matches every particle id in the "of followed" operations.
    static constexpr int ANY_PARTICLE_ID = -2;

    static ParticleManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~ParticleManager() override;

    virtual GroupList& getParticleGroupList() { return _particleGroupList; }
    virtual void setParticleGroupList(GroupList list) { _particleGroupList = std::move(list); }
    // Ids of the layers whose effects are not updated.
    virtual std::vector<int>& getDisabledLayerIdList() { return _disabledLayerIdList; }
    virtual void setDisabledLayerIdList(std::vector<int> list) { _disabledLayerIdList = std::move(list); }
    virtual ParticleRenderTexture* getRenderTexture() const { return _renderTexture.get(); }
    virtual void setRenderTexture(ParticleRenderTexture* texture) { _renderTexture = texture; }
    virtual engine::RenderTexture* getSceneLayerRenderTexture() const { return _sceneLayerRenderTexture.get(); }
    virtual void setSceneLayerRenderTexture(engine::RenderTexture* texture);
    int getCaptureOffset() const { return _captureOffset; }
    int getCaptureSize() const { return _captureSize; }

    // A new effect (see ParticleGroup::create), filed and put on its side
    // of the followed object; null when it cannot be made.
    zerv::ParticleGroup* addParticle(engine::Node* followTarget, int sceneId, int layerId, int id,
                                     const engine::Vec2& followAdjustPos, int connectionId, float duration300,
                                     bool isDurationUnlimited, const zerv::ParticleGroup::DefinitionList& definitions,
                                     bool forceBack, engine::Node* objectNode);
    bool existsParticleGroup(const zerv::ParticleGroup* group) const;
    // Clears the effect's particles and drops it.
    void removeParticle(zerv::ParticleGroup* group);
    // The effects following the node with that id (ANY_PARTICLE_ID: any):
    // particles cleared, effects dropped.
    void removeParticlesOfFollowed(const engine::Node* followed, int particleId);
    // Their emitters stop (stop: live particles cleared too); with detach
    // they stop following and stay where they are. They leave once stopped.
    void stopEmitteParticlesOfFollowed(const engine::Node* followed, int particleId, bool stop, bool detach);
    // For a followed node that goes away: the effects stop following, keep
    // their emissions paused, and emitters that were its children move to
    // its layer's object-set node without exit and enter events.
    virtual void detachParticlesOfFollowed(const engine::Node* followed, int particleId);
    // Clears and drops every effect and forgets the disabled layers.
    virtual void removeAllParticles();

    // Advances every effect by dt scaled by the current scene's game speed.
    virtual void update(float dt);

    void setCapture(int offset, int size);
    // Shows or hides the effects of that layer id, in every scene.
    virtual void setVisible(int layerId, bool visible);
    // Fades the effects of the layer (a scene layer) of its scene.
    virtual void setAlpha(engine::Node* layer, float alpha);
    // The effects following the node, in the order they were added.
    GroupList getParticleArray(const engine::Node* followed) const;

protected:
    ParticleManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<ParticleManager> manager);

private:
    static bool matches(const zerv::ParticleGroup& group, const engine::Node* followed, int particleId);
    static void clear(zerv::ParticleGroup& group);
    // Calls visit(index, group) for each effect that matches, from the last
    // to the first so that visit may drop the one it is given.
    template <class Visit>
    void forEachOfFollowed(const engine::Node* followed, int particleId, Visit visit);
    bool isFrozen(const zerv::ParticleGroup& group) const;
    void erase(size_t index);

    GroupList _particleGroupList;
    std::vector<int> _disabledLayerIdList;
    engine::RefPtr<ParticleRenderTexture> _renderTexture;
    engine::RefPtr<engine::RenderTexture> _sceneLayerRenderTexture;
    int _captureOffset = -1;
    int _captureSize = -1;
};
