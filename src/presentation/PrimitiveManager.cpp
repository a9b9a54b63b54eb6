#include "presentation/PrimitiveManager.h"

#include <utility>

namespace {

engine::RefPtr<PrimitiveManager>& instanceSlot() {
    static engine::RefPtr<PrimitiveManager> instance;
    return instance;
}

}  // namespace

PrimitiveManager* PrimitiveManager::getInstance() {
    engine::RefPtr<PrimitiveManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<PrimitiveManager>(new PrimitiveManager());
    return instance.get();
}

bool PrimitiveManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void PrimitiveManager::purge() {
    instanceSlot() = nullptr;
}

void PrimitiveManager::setInstance(engine::RefPtr<PrimitiveManager> manager) {
    instanceSlot() = std::move(manager);
}

PrimitiveManager::~PrimitiveManager() = default;

void PrimitiveManager::update(float) {}
