#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Node;
}

// The particles shown over the running scene: updated once a frame by the
// scene, all removed when the scene ends. Made on the first getInstance, released by purge.
//
// Not built yet: it holds no particles; update, removeAllParticles,
// setVisible, detachParticlesOfFollowed, removeParticlesOfFollowed and
// stopEmitteParticlesOfFollowed do nothing.
class ParticleManager : public engine::Ref {
public:
    static ParticleManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~ParticleManager() override;

    // Advances every particle by dt.
    virtual void update(float dt);
    // Ends and removes every particle.
    virtual void removeAllParticles();
    // Shows or hides the particles of a layer with its layer.
    virtual void setVisible(int layerId, bool visible);
    // The particle groups that follow the node (with that particle id, -2
    // any) stop following it and stay on their layer.
    virtual void detachParticlesOfFollowed(const engine::Node* followed, int particleId);
    // The particle groups that follow the node (with that particle id, -2
    // any) are removed.
    virtual void removeParticlesOfFollowed(const engine::Node* followed, int particleId);
    // Their emitters stop; with detach they also stop following the node.
    virtual void stopEmitteParticlesOfFollowed(const engine::Node* followed, int particleId, bool detach,
                                               bool immediately);

protected:
    ParticleManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<ParticleManager> manager);
};
