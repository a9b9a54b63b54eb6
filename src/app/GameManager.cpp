#include "app/GameManager.h"

#include "data/ProjectData.h"

namespace {
GameManager* s_instance = nullptr;
}

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

GameManager* GameManager::getInstance() {
    if (!s_instance) s_instance = new GameManager();
    return s_instance;
}

void GameManager::purge() {
    delete s_instance;
    s_instance = nullptr;
}

zerv::data::ProjectData* GameManager::getProjectData() const {
    return _projectData.get();
}

void GameManager::setProjectData(engine::RefPtr<zerv::data::ProjectData> projectData) {
    _projectData = std::move(projectData);
}

const char* GameManager::tr(const char* text, const char* /*context*/) {
    return text;
}
