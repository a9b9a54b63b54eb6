#include "presentation/ParticleManager.h"

#include <utility>

namespace {

engine::RefPtr<ParticleManager>& instanceSlot() {
    static engine::RefPtr<ParticleManager> instance;
    return instance;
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

void ParticleManager::update(float) {}

void ParticleManager::removeAllParticles() {}

void ParticleManager::setVisible(int, bool) {}

void ParticleManager::detachParticlesOfFollowed(const engine::Node*, int) {}

void ParticleManager::removeParticlesOfFollowed(const engine::Node*, int) {}

void ParticleManager::stopEmitteParticlesOfFollowed(const engine::Node*, int, bool, bool) {}
