#include "presentation/ImageManager.h"

#include <utility>

namespace {

engine::RefPtr<ImageManager>& instanceSlot() {
    static engine::RefPtr<ImageManager> instance;
    return instance;
}

}  // namespace

ImageManager* ImageManager::getInstance() {
    engine::RefPtr<ImageManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<ImageManager>(new ImageManager());
    return instance.get();
}

bool ImageManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void ImageManager::purge() {
    instanceSlot() = nullptr;
}

void ImageManager::setInstance(engine::RefPtr<ImageManager> manager) {
    instanceSlot() = std::move(manager);
}

ImageManager::~ImageManager() = default;

void ImageManager::update(float) {}

void ImageManager::removeImage(zerv::Object*) {}
