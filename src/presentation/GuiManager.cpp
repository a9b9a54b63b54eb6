#include "presentation/GuiManager.h"

#include <utility>

namespace {

engine::RefPtr<GuiManager>& instanceSlot() {
    static engine::RefPtr<GuiManager> instance;
    return instance;
}

}  // namespace

GuiManager* GuiManager::getInstance() {
    engine::RefPtr<GuiManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<GuiManager>(new GuiManager());
    return instance.get();
}

bool GuiManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void GuiManager::purge() {
    instanceSlot() = nullptr;
}

void GuiManager::setInstance(engine::RefPtr<GuiManager> manager) {
    instanceSlot() = std::move(manager);
}

GuiManager::~GuiManager() = default;

void GuiManager::update(float) {}

void GuiManager::clearGui(zerv::Scene*) {}

void GuiManager::addObjectParameterGui(zerv::Object*) {}

void GuiManager::removeGui(zerv::Object*) {}
