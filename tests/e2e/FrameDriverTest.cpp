#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../app/AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/LogoScene.h"
#include "data/InputMappingData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "engine/render/Renderer.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "scene/Scene.h"
#include "engine/render/GL.h"
#include "engine/render/GLViewImpl.h"

#include <GLFW/glfw3.h>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 180;

std::string flowLink(int id, int fromScreen, int toScreen, int priority, const std::string& conditions) {
    return R"({"id": )" + std::to_string(id) + R"(, "screenIdPair": [)" + std::to_string(fromScreen) + ", " +
           std::to_string(toScreen) + R"(], "priority": )" + std::to_string(priority) + R"(,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false, "postMoveObjectActionList": [],
        "startPointGroup": 0, "inputConditionList": [], "switchVariableChanged": false,
        "switchVariableConditionList": [], "memo": "", )" +
           conditions + "}";
}

// Scenes 10 and 20. The start screen leads to scene 20 (priority 5, no
// condition in use) and, with a lower priority, to scene 10; scene 20 leads
// to scene 10 once it has run two seconds.
std::string projectJson() {
    const std::string none = R"("changeConditionType": 0, "noInput": false, "useInput": false,
        "sceneTerminated": false, "timeElapsed": false, "timeElapsed300": 0)";
    const std::string after2s = R"("changeConditionType": 0, "noInput": false, "useInput": false,
        "sceneTerminated": false, "timeElapsed": true, "timeElapsed300": 600)";
    const std::string flow = R"({"flowScreenList": [
        {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 10},
        {"id": 3, "scene": true, "sceneMenuId": 20}], "flowLinkList": [)" +
                             flowLink(7, 1, 2, 1, none) + "," + flowLink(8, 1, 3, 5, none) + "," +
                             flowLink(9, 3, 2, 0, after2s) + "]}";
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1,
      "displayMousePointer": true,
      "gameInformation": {"title": "Frame", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "inputMapping": {"inputMappingList": [{"id": 1, "system": false, "keyId": 26, "custom1Input": 0,
        "custom2Input": 0, "diInput": 0, "pcInput": 97}]},
      "transitionFlow": )" +
           flow + R"(, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [
        {"id": 10, "name": "Second", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

// The player runs in this process on the fixture project, frame by frame at
// the fixed interval.
class FrameDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        engine::Director::purge();
        GameManager::purge();
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        GameManager::setApplicationPath(dir.path());
        project = dir.path() + "Frame/data/project.json";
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
    static GameScene* gameLayer() { return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer()); }
    static bool logoRuns() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return false;
        for (const auto& child : running->getChildren())
            if (dynamic_cast<LogoScene*>(child.get())) return true;
        return false;
    }
    // Each frame, right after the window is drawn and before it is shown,
    // the pixel at the window's centre is read back.
    static void probeWindowCentre(engine::Color4B* pixel) {
        engine::Director::getInstance()->setDrawHook([pixel](engine::Scene& scene) {
            engine::Renderer::getInstance()->drawScene(scene);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        });
    }
    static int currentSceneId() {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene && scene->getSceneData() ? scene->getSceneData()->getId() : -1;
    }
    // The engine key code that reads as the internal key.
    static int keyCodeOf(int internalKey) {
        for (int code = 0; code < InputKeyboardData::KEY_CODE_COUNT; ++code)
            if (InputKeyboardData::getInternalKeyCode(code) == internalKey) return code;
        return -1;
    }

    apptest::TempDir dir;
    apptest::EnvOverride dataHome{"XDG_DATA_HOME", dir.path() + "xdg"};
    std::string project;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

TEST_F(FrameDriverTest, TheLogoGivesWayToTheCanvasWhoseFlowStartsTheFirstSceneDrawnEveryFrame) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Color4B centre;
    probeWindowCentre(&centre);

    // The logo shows for a second and fades for half a second.
    runFrames(60);
    EXPECT_TRUE(logoRuns());
    // The logo's amber mark stands in the middle of the window.
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 80);
    EXPECT_EQ(gameLayer(), nullptr);
    runFrames(40);
    EXPECT_FALSE(logoRuns());
    GameScene* layer = gameLayer();
    ASSERT_NE(layer, nullptr);

    // The flow's start links, highest priority first, start scene 20.
    runFrames(1);
    EXPECT_EQ(currentSceneId(), 20);
    ASSERT_EQ(layer->getCurSceneLinkDataList().size(), 1u);
    EXPECT_EQ(layer->getLinkListSceneId(), 20);
    EXPECT_FALSE(GameManager::getInstance()->isSceneChanging());

    // What the scene draws reaches the window through the render texture,
    // every frame: a red plate now, a blue one next frame.
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    ASSERT_NE(scene, nullptr);
    engine::RefPtr<engine::LayerColor> plate =
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), SCREEN_WIDTH, SCREEN_HEIGHT);
    scene->addChild(plate.get());
    runFrames(1);
    EXPECT_TRUE(layer->getRenderTexture()->isVisible());
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.b, 0);
    plate->setColor(engine::Color3B(0, 0, 255));
    runFrames(1);
    EXPECT_EQ(centre.r, 0);
    EXPECT_EQ(centre.b, 255);

    // Scene 20's time link moves on after two seconds of scene time.
    runFrames(110);
    EXPECT_EQ(currentSceneId(), 20);
    runFrames(15);
    EXPECT_EQ(currentSceneId(), 10);
    EXPECT_EQ(GameManager::getInstance()->getPrevSceneId(), 20);
}

TEST_F(FrameDriverTest, AQueuedKeyPressSkipsTheLogo) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runFrames(2);
    ASSERT_TRUE(logoRuns());

    // The mapping's "A" row is the OK key.
    const int code = keyCodeOf(InputKeyboardData::KEY_A);
    ASSERT_GE(code, 0);
    InputManager::getInstance()->getInputDataRaw()->registerKeyPressed(code, 0);
    // The skip fade takes a quarter second instead of a second and a half.
    runFrames(1);
    EXPECT_TRUE(InputManager::getInstance()->isPressed(26, -1));
    runFrames(19);
    EXPECT_FALSE(logoRuns());
    ASSERT_NE(gameLayer(), nullptr);
    runFrames(1);
    EXPECT_EQ(currentSceneId(), 20);
}

}  // namespace
