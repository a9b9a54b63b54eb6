#include "presentation/MovieManager.h"

#include <utility>

namespace {

engine::RefPtr<MovieManager>& instanceSlot() {
    static engine::RefPtr<MovieManager> instance;
    return instance;
}

}  // namespace

MovieManager* MovieManager::getInstance() {
    engine::RefPtr<MovieManager>& instance = instanceSlot();
    if (!instance) instance = engine::RefPtr<MovieManager>(new MovieManager());
    return instance.get();
}

bool MovieManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void MovieManager::purge() {
    instanceSlot() = nullptr;
}

void MovieManager::setInstance(engine::RefPtr<MovieManager> manager) {
    instanceSlot() = std::move(manager);
}

MovieManager::~MovieManager() = default;

void MovieManager::update(float) {}

void MovieManager::removeMovie(zerv::Object*) {}
