#include "presentation/FontManager.h"

#include "engine/base/RefPtr.h"

namespace {

engine::RefPtr<FontManager>& instanceSlot() {
    static engine::RefPtr<FontManager> instance;
    return instance;
}

}  // namespace

FontManager* FontManager::getInstance() {
    engine::RefPtr<FontManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<FontManager>(new FontManager());
    return instance.get();
}

bool FontManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void FontManager::purge() {
    instanceSlot() = nullptr;
}

FontManager::~FontManager() = default;
