#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"
#include "data/SceneData.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "input/InputDataRaw.h"
#include "input/InputManager.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 180;
constexpr int MOUSE_X_VARIABLE = 22;
constexpr int MOUSE_Y_VARIABLE = 23;

// The start screen leads at once to scene 20: two screens wide (640 x 180),
// layer 1 moving with the camera and layer 2 at half its speed, the camera
// limited to the scene.
std::string projectJson() {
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
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
      "gameInformation": {"title": "Pan", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "transitionFlow": {"flowScreenList": [
          {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 20}],
        "flowLinkList": [)" +
           link + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [
        {"id": 20, "name": "Field", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
         "layerMoveSpeed": [100, 50],
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 640, "limitCameraHeight": 180,
         "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}}}]})";
}

// The player runs in this process on the fixture project.
class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        engine::Director::purge();
        GameManager::purge();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        GameManager::setApplicationPath(dir.path());
        project = dir.path() + "Pan/data/project.json";
        apptest::writeFile(project, projectJson());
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
    // Each frame the pixel at the window's centre is read back.
    static void probeWindowCentre(engine::Color4B* pixel) {
        engine::Director::getInstance()->setDrawHook([pixel](engine::Scene& scene) {
            engine::Renderer::getInstance()->drawScene(scene);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        });
    }
    static double commonVariable(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id)->getValue();
    }

    apptest::TempDir dir;
    apptest::EnvOverride dataHome{"XDG_DATA_HOME", dir.path() + "xdg"};
    std::string project;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

TEST_F(CameraFollowTest, ATargetPansTheViewFrameByFrameUntilTheLimitStopsIt) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Color4B centre;
    probeWindowCentre(&centre);
    runFrames(101);
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getSceneData()->getId(), 20);
    zerv::Camera* camera = scene->getCamera();
    engine::Scene* canvas = engine::Director::getInstance()->getRunningScene();
    ASSERT_EQ(camera->getCamera(), engine::Camera::getDefaultCamera(canvas));
    engine::Camera* view = camera->getCamera();
    EXPECT_EQ(view->getPosition(), engine::Vec2::ZERO);  // the left screen

    // What the scene draws still fills the window while the view moves.
    engine::RefPtr<engine::LayerColor> plate =
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), SCREEN_WIDTH, SCREEN_HEIGHT);
    scene->addChild(plate.get());

    // A point beyond the right edge, reached over half a second: the view
    // eases out toward it and the limit stops it where the right screen
    // shows.
    camera->setDisplaySize(engine::Size(SCREEN_WIDTH, SCREEN_HEIGHT));
    camera->setMoveDuration(0.5f);
    camera->setTargetPosition(engine::Vec2(600.0f, 90.0f), false, false);
    float last = 0.0f;
    for (int frame = 1; frame <= 40; ++frame) {
        runFrames(1);
        const engine::Vec2 node = camera->getNodePosition();
        const std::string at = "frame " + std::to_string(frame);
        EXPECT_GE(node.x, last) << at;
        EXPECT_LE(node.x, 320.0f) << at;
        EXPECT_EQ(node.y, 0.0f) << at;
        EXPECT_EQ(view->getPositionX(), std::trunc(node.x)) << at;
        // Layer 1 moves with the view; layer 2 lags by half of it.
        EXPECT_EQ(scene->getSceneLayer(1)->getPosition(), engine::Vec2::ZERO) << at;
        EXPECT_NEAR(scene->getSceneLayer(2)->getPositionX(), 0.5f * node.x, 1e-3) << at;
        if (frame == 15) {
            EXPECT_NEAR(node.x, 240.0f, 1.0f) << "a quarter second: three quarters of the way";
        }
        last = node.x;
    }
    EXPECT_EQ(view->getPosition(), engine::Vec2(320.0f, 0.0f));
    EXPECT_EQ(scene->getSceneLayer(2)->getPosition(), engine::Vec2(160.0f, 0.0f));
    EXPECT_EQ(camera->getCameraCenterPos(), engine::Vec2(480.0f, 90.0f));
    EXPECT_EQ(centre.r, 255);

    // The mouse is read in scene coordinates through the moved view.
    InputManager::getInstance()->getInputDataRaw()->registerMouseMove(100, 60);
    runFrames(1);
    EXPECT_EQ(commonVariable(MOUSE_X_VARIABLE), 420.0);
    EXPECT_EQ(commonVariable(MOUSE_Y_VARIABLE), 120.0);
}

}  // namespace
