#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/LogoScene.h"
#include "data/InputMappingData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTexture.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "scene/Scene.h"
#include "engine/render/GLViewImpl.h"

#include <GLFW/glfw3.h>

namespace {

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
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320, "limitCameraHeight": 180,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320, "limitCameraHeight": 180,
         "layer1": {"name": "front", "tile": {}}}]})";
}

// The player runs in this process on the fixture project, frame by frame at
// the fixed interval.
class FrameDriverTest : public e2etest::PlayerFixture {
protected:
    FrameDriverTest() : PlayerFixture("Frame", projectJson()) {}

    static GameScene* gameLayer() { return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer()); }
    static bool logoRuns() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return false;
        for (const auto& child : running->getChildren())
            if (dynamic_cast<LogoScene*>(child.get())) return true;
        return false;
    }
    // The engine key code that reads as the internal key.
    static int keyCodeOf(int internalKey) {
        for (int code = 0; code < InputKeyboardData::KEY_CODE_COUNT; ++code)
            if (InputKeyboardData::getInternalKeyCode(code) == internalKey) return code;
        return -1;
    }
};

TEST_F(FrameDriverTest, TheLogoGivesWayToTheCanvasWhoseFlowStartsTheFirstSceneDrawnEveryFrame) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // The logo shows for a second and fades for half a second. Its amber
    // mark in the middle of the window is a Z: two bars joined by the
    // diagonal from the bottom bar's left end to the top bar's right end.
    runFrames(59);
    EXPECT_TRUE(logoRuns());
    {
        const std::vector<engine::Color4B> window = readWindow(SCREEN_WIDTH, SCREEN_HEIGHT);
        const auto amber = [&](float x, float y) {
            const engine::Color4B c = window[static_cast<size_t>(y) * SCREEN_WIDTH + static_cast<size_t>(x)];
            return c.r > 200 && c.g > 150 && c.b < 80;
        };
        // A unit is an eighth of the window's height, from its centre.
        const float unit = SCREEN_HEIGHT / 8.0f;
        const auto at = [&](float ux, float uy) {
            return amber(SCREEN_WIDTH / 2 + ux * unit, SCREEN_HEIGHT / 2 + uy * unit);
        };
        struct Point {
            float x, y;
            bool mark;
            const char* what;
        };
        for (const Point& p : {Point{0.0f, 1.25f, true, "top bar"}, Point{-1.3f, 1.25f, true, "top bar"},
                               Point{0.0f, -1.25f, true, "bottom bar"}, Point{1.3f, -1.25f, true, "bottom bar"},
                               Point{0.0f, 0.0f, true, "diagonal"}, Point{-1.0f, -0.67f, true, "diagonal"},
                               Point{1.0f, 0.67f, true, "diagonal"}, Point{0.0f, 0.6f, false, "no stem"},
                               Point{0.0f, -0.6f, false, "no stem"}, Point{1.0f, -0.67f, false, "beside"},
                               Point{-1.0f, 0.67f, false, "beside"}})
            EXPECT_EQ(at(p.x, p.y), p.mark) << p.what << " at " << p.x << ", " << p.y;
    }
    engine::Color4B centre;
    probeWindowPixel(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, &centre);
    EXPECT_EQ(gameLayer(), nullptr);
    runFrames(40);
    EXPECT_FALSE(logoRuns());
    GameScene* layer = gameLayer();
    ASSERT_NE(layer, nullptr);

    // The flow's start links, highest priority first, start scene 20 at
    // once (the change from the start screen takes no time).
    for (int frame = 0; frame < 4 && (currentSceneId() != 20 || GameManager::getInstance()->isSceneChanging());
         ++frame)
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
    runFrames(3);
    EXPECT_EQ(currentSceneId(), 20);
}

}  // namespace
