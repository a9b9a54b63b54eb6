#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "engine/text/Label.h"
#include "data/FlowLinkData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/SceneData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "input/InputManager.h"
#include "scene/Scene.h"

namespace {

// A link from one flow screen to another; `conditions` holds the condition
// members.
std::string flowLink(int id, int fromScreen, int toScreen, int priority, const std::string& conditions) {
    return R"({"id": )" + std::to_string(id) + R"(, "screenIdPair": [)" + std::to_string(fromScreen) + ", " +
           std::to_string(toScreen) + R"(], "priority": )" + std::to_string(priority) + R"(,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false, "postMoveObjectActionList": [],
        "startPointGroup": 3, "inputConditionList": [], "switchVariableChanged": false,
        "switchVariableConditionList": [], "memo": "", )" +
           conditions + "}";
}

std::string conditions(bool useInput, bool timeElapsed = false, int time300 = 0) {
    return std::string(R"("changeConditionType": 0, "noInput": false, "useInput": )") +
           (useInput ? "true" : "false") + R"(, "sceneTerminated": false, "timeElapsed": )" +
           (timeElapsed ? "true" : "false") + R"(, "timeElapsed300": )" + std::to_string(time300);
}

// Screens: 1 the start, 2 scene 10, 3 scene 20; screen 9 is missing.
std::string project(const std::string& links) {
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "gameInformation": {"title": "Links", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
        {"id": 2, "scene": true, "sceneMenuId": 10}, {"id": 3, "scene": true, "sceneMenuId": 20}],
        "flowLinkList": [)" +
           links + R"(]}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [
        {"id": 10, "name": "A", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 20, "name": "B", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::purge();
        InputManager::purge();
        engine::Director::purge();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path());
        InputManager::getInstance()->init(nullptr);
    }
    void TearDown() override {
        if (canvas) canvas->onExit();
        canvas = nullptr;
        GameManager::purge();
        InputManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    GameScene* load(const std::string& links) {
        const std::string path = dir.path() + "Game/data/project.json";
        apptest::writeFile(path, project(links));
        EXPECT_TRUE(GameManager::getInstance()->loadJsonFile(path));
        canvas = GameManager::getInstance()->createCanvas(0, false);
        if (!canvas) return nullptr;
        canvas->onEnter();
        return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
    }

    static int currentSceneId() {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene && scene->getSceneData() ? scene->getSceneData()->getId() : -1;
    }

    apptest::TempDir dir;
    engine::RefPtr<engine::Scene> canvas;

private:
    std::string _writable;
};

TEST_F(GameSceneTest, StartLinksAreTriedByPriorityAndTheFirstThatHoldsStartsItsScene) {
    GameScene* layer = load(flowLink(1, 1, 2, 5, conditions(false)) + "," + flowLink(2, 1, 3, 10, conditions(false)));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLinkListSceneId(), -1);
    ASSERT_EQ(layer->getCurSceneLinkDataList().size(), 2u);
    EXPECT_EQ(layer->getCurSceneLinkDataList()[0]->getPriority(), 10);

    layer->update(0.5f);
    EXPECT_EQ(currentSceneId(), 20);
    EXPECT_EQ(layer->getTargetSceneLinkDataIdx(), 0);
    EXPECT_EQ(layer->getStartPointGroupIdx(), 3);
    EXPECT_EQ(layer->getLinkListSceneId(), 20);
    EXPECT_TRUE(layer->getCurSceneLinkDataList().empty());
}

TEST_F(GameSceneTest, LinksThatDoNotFire) {
    struct Case {
        const char* name;
        std::string links;
    };
    const Case cases[] = {
        // A firing link whose target screen is missing stops the evaluation:
        // the lower link that also holds does not fire in that frame.
        {"missing target", flowLink(1, 1, 9, 10, conditions(false)) + "," + flowLink(2, 1, 2, 5, conditions(false))},
        // "All" mode with input in use but no input group never fires.
        {"input without groups", flowLink(1, 1, 2, 0, conditions(true))},
        // Elapsed time needs a running scene.
        {"time without scene", flowLink(1, 1, 2, 0, conditions(false, true, 0))},
    };
    for (const Case& c : cases) {
        GameScene* layer = load(c.links);
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_FALSE(layer->checkSceneLinkCondition()) << c.name;
        layer->update(1.0f / 60.0f);
        EXPECT_EQ(currentSceneId(), -1) << c.name;
        canvas->onExit();
        canvas = nullptr;
        GameManager::purge();
    }
}

TEST_F(GameSceneTest, TheSceneAdvancesByTheFixedStepAndStopsWhenTheQuitSwitchIsOn) {
    GameScene* layer = load(flowLink(1, 1, 3, 0, conditions(false)) + "," +
                            flowLink(2, 3, 2, 0, conditions(false, true, 600)));
    ASSERT_NE(layer, nullptr);
    layer->update(0.0f);
    ASSERT_EQ(currentSceneId(), 20);
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();

    // A slow frame (50 ms) still advances the scene by one 1/60 s step.
    const float before = scene->getElapsedTime();
    layer->update(0.05f);
    EXPECT_NEAR(scene->getElapsedTime() - before, 1.0f / 60.0f, 1e-5f);

    // The time link fires on the first frame after two seconds.
    while (scene->getElapsedTime() * 300.0f <= 600.0f) {
        EXPECT_FALSE(layer->checkSceneLinkCondition());
        scene->update(1.0f / 60.0f);
    }
    EXPECT_TRUE(layer->checkSceneLinkCondition());

    // Quitting: the scene is not updated any more.
    GameManager::getInstance()->getPlayData()->getCommonSwitchData(GameScene::QUIT_THE_GAME_SWITCH)->setValue(true);
    const float stopped = scene->getElapsedTime();
    layer->update(1.0f / 60.0f);
    EXPECT_EQ(scene->getElapsedTime(), stopped);
    EXPECT_EQ(currentSceneId(), 20);
}

}  // namespace

namespace {

TEST(LoadingScene, ShowsLoadingAndWaitsAHundredFrameIntervals) {
    engine::RefPtr<LoadingScene> layer = LoadingScene::create();
    ASSERT_TRUE(layer);
    auto* label = dynamic_cast<engine::Label*>(layer->getChildByTag(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Loading");
    EXPECT_EQ(label->getPosition(), engine::Vec2(16.0f, 32.0f));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
}

}  // namespace
