#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../app/AppTestSupport.h"
#include "app/GameManager.h"
#include "data/SceneData.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "scene/Scene.h"

namespace e2etest {

// The base of the end-to-end cases, which run the player in this process on
// a fixture project: SetUp writes the project as
// <temporary folder>/<folder>/data/project.json (the application path) with
// a fresh director and game manager; the case starts the player on
// `project` and steps it frame by frame at the fixed interval; TearDown
// purges both and puts the file search paths back. Skipped without a
// display.
class PlayerFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    PlayerFixture(std::string folder, std::string projectJson)
        : _folder(std::move(folder)), _projectJson(std::move(projectJson)) {}

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        engine::Director::purge();
        GameManager::purge();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        GameManager::setApplicationPath(dir.path());
        project = dir.path() + _folder + "/data/project.json";
        apptest::writeFile(project, _projectJson);
    }
    void TearDown() override {
        GameManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    static void runFrames(int count) {
        for (int frame = 0; frame < count; ++frame) engine::Director::getInstance()->mainLoop(FRAME);
    }
    // Each frame, right after the window is drawn and before it is shown,
    // the window's pixel at (x, y) (from the bottom left) is read back.
    static void probeWindowPixel(int x, int y, engine::Color4B* pixel) {
        engine::Director::getInstance()->setDrawHook([x, y, pixel](engine::Scene& scene) {
            engine::Renderer::getInstance()->drawScene(scene);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        });
    }
    // The id of the scene that runs, or -1.
    static int currentSceneId() {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene && scene->getSceneData() ? scene->getSceneData()->getId() : -1;
    }

    apptest::TempDir dir;
    apptest::EnvOverride dataHome{"XDG_DATA_HOME", dir.path() + "xdg"};
    std::string project;

private:
    std::string _folder;
    std::string _projectJson;
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

}  // namespace e2etest
