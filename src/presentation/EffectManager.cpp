#include "presentation/EffectManager.h"

#include <utility>

namespace {

engine::RefPtr<EffectManager>& instanceSlot() {
    static engine::RefPtr<EffectManager> instance;
    return instance;
}

}  // namespace

EffectManager* EffectManager::getInstance() {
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

void EffectManager::update(float) {}

void EffectManager::removeEffectAll(zerv::Object*, bool) {}
