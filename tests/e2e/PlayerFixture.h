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

// The opening members of a fixture project: window and tile sizes, game
// information, sound volumes, and a flow whose start screen leads at once
// to scene sceneId. The caller appends its own members (from a comma on)
// and closes the object.
inline std::string projectOpening(const std::string& title, int width, int height, int sceneId = 20) {
    const std::string link = R"({"id": 7, "screenIdPair": [1, 2], "priority": 0,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false,
        "postMoveObjectActionList": [], "startPointGroup": 0, "inputConditionList": [],
        "switchVariableChanged": false, "switchVariableConditionList": [], "memo": "",
        "changeConditionType": 0, "noInput": false, "useInput": false, "sceneTerminated": false,
        "timeElapsed": false, "timeElapsed300": 0})";
    return R"({
      "screenWidth": )" + std::to_string(width) + R"(, "screenHeight": )" + std::to_string(height) +
           R"(, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
      "gameInformation": {"title": ")" + title + R"(", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "transitionFlow": {"flowScreenList": [
          {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": )" +
           std::to_string(sceneId) + R"(}],
        "flowLinkList": [)" + link + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []])";
}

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
    // The window's width x height pixels as the next frame draws them, rows
    // from the bottom.
    static std::vector<engine::Color4B> readWindow(int width, int height) {
        std::vector<engine::Color4B> pixels(static_cast<std::size_t>(width) * height);
        // The frames after the read draw as before it: without a hook what
        // they queue would pile up undrawn.
        auto previous = engine::Director::getInstance()->getDrawHook();
        engine::Director::getInstance()->setDrawHook([&pixels, width, height](engine::Scene& scene) {
            engine::Renderer::getInstance()->drawScene(scene);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        });
        runFrames(1);
        engine::Director::getInstance()->setDrawHook(std::move(previous));
        return pixels;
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
