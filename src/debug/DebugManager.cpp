#include "debug/DebugManager.h"

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/imgui/IMGUIGLViewImpl.h"

namespace zerv {

namespace {

engine::RefPtr<DebugManager>& instanceSlot() {
    static engine::RefPtr<DebugManager> instance;
    return instance;
}

std::string& fontPath() {
    static std::string path = "fonts/ARIALUNI.TTF";
    return path;
}

}  // namespace

DebugManager* DebugManager::getInstance() {
    engine::RefPtr<DebugManager>& instance = instanceSlot();
    if (!instance) {
        engine::RefPtr<DebugManager> manager(new DebugManager());
        if (!manager->init()) engine::Log::warning("DebugManager: init failed");
        instance = manager;
    }
    return instance.get();
}

bool DebugManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void DebugManager::purge() {
    instanceSlot() = nullptr;
}

DebugManager::~DebugManager() = default;

bool DebugManager::init() {
    _debugExecuteLogWindow = DebugExecuteLogWindow::create();
    return _debugExecuteLogWindow != nullptr;
}

void DebugManager::setFontName(const std::string& name) {
    fontPath() = "fonts/" + name + ".ttf";
}

const std::string& DebugManager::getFontName() {
    return fontPath();
}

void DebugManager::setFullScreen(bool fullScreen) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const int width = project ? project->getScreenWidth() : 0;
    const int height = project ? project->getScreenHeight() : 0;
    engine::IMGUIGLViewImpl::setFullScreen(view, fullScreen, width, height);
}

void DebugManager::setWindowMagnify(float zoom, float width, float height) {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    if (!view) return;
    view->setFrameSize(width, height);
    view->setFrameZoomFactor(zoom);
    view->setDesignResolutionSize(width, height, engine::ResolutionPolicy::SHOW_ALL);
    director->setContentScaleFactor(1.0f);
}

void DebugManager::removeObjectInfoWindow(Object*) {}

}  // namespace zerv
