#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "engine/text/Label.h"
#include "data/FlowLinkData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/SceneData.h"
#include "data/Timer.h"
#include "engine/core/ActionManager.h"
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

// Screens: 1 the start, 2 scene 10, 3 scene 20; screen 9 is missing. Scene
// 30 is on no screen. `members` adds members to the project.
std::string project(const std::string& links, const std::string& members = "") {
    return R"({)" + members + R"(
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
         "layer1": {"name": "front", "tile": {}}},
        {"id": 30, "name": "Loading", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

// Project variables 30 and 31, both starting at 0, and (when initOn) the
// initialise switch 1 starting on.
std::string playMembers(bool initOn = false) {
    return std::string(R"("variableList": [
        {"id": 30, "name": "a", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""},
        {"id": 31, "name": "b", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""}],
      "switchList": [{"id": 1, "name": "Init", "folder": false, "initialValue": )") +
           (initOn ? "true" : "false") + R"(, "toBeSaved": false, "memo": ""}],)";
}

constexpr float FRAME = 1.0f / 60.0f;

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

    GameScene* load(const std::string& links, const std::string& members = "") {
        const std::string path = dir.path() + "Game/data/project.json";
        apptest::writeFile(path, project(links, members));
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
    // One frame of the engine actions (the scene changes run on them), the
    // manager and the game layer.
    static void frame(GameScene* layer) {
        engine::Director::getInstance()->getActionManager()->update(FRAME);
        GameManager::getInstance()->update(FRAME);
        layer->update(FRAME);
    }
    // Frames until the scene runs (at most a few).
    static void frameUntilScene(GameScene* layer, int sceneId) {
        for (int i = 0; i < 6 && (currentSceneId() != sceneId ||
                                  layer->getTransitionState() != GameScene::TransitionState::Idle);
             ++i)
            frame(layer);
    }
    static zerv::data::PlaySwitchData* commonSwitch(zerv::data::EnumProjectSystemSwitch id) {
        return GameManager::getInstance()->getPlayData()->getCommonSwitchData(static_cast<int>(id));
    }
    static zerv::data::PlayVariableData* variable(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id);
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

    frameUntilScene(layer, 20);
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
    frameUntilScene(layer, 20);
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

// The slot operations record themselves with variables 30 and 31 as they
// stand when called; no slot holds a save.
class RecordingManager : public GameManager {
public:
    std::vector<std::string> calls;

    void saveData() override { record("save"); }
    void deleteData() override {
        record("delete");
        GameManager::deleteData();
    }
    void copyData() override { record("copy"); }
    bool readSaveForLoad() override {
        record("load");
        return false;
    }

private:
    void record(const std::string& name) {
        const auto* playData = getPlayData();
        calls.push_back(name + " " + std::to_string(int(playData->getCommonVariableData(30)->getValue())) +
                        "," + std::to_string(int(playData->getCommonVariableData(31)->getValue())));
    }
};

TEST_F(GameSceneTest, TheScenesRequestsAreServedOnceInTheirOrderAndCleared) {
    auto recording = engine::RefPtr<RecordingManager>(new RecordingManager());
    GameManager::setInstance(recording);
    InputManager::getInstance()->init(nullptr);
    GameScene* layer = load(flowLink(1, 1, 2, 0, conditions(false)), playMembers());
    ASSERT_NE(layer, nullptr);
    frameUntilScene(layer, 10);
    ASSERT_EQ(currentSceneId(), 10);
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    using Switch = zerv::data::EnumProjectSystemSwitch;
    const Switch requests[] = {Switch::Init, Switch::SaveFile, Switch::LoadFile, Switch::CopyFile,
                               Switch::DeleteFile};

    // All five at once: the initialise request first (variable 30 is back to
    // 0 for the others), then save, delete, copy and load.
    for (Switch id : requests) commonSwitch(id)->setValue(true);
    variable(30)->setValue(9);
    frame(layer);
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"save 0,0", "delete 0,0", "copy 0,0", "load 0,0"}));
    for (Switch id : requests) EXPECT_FALSE(commonSwitch(id)->getValue()) << static_cast<int>(id);
    EXPECT_FALSE(scene->getRequestSwitchInit());
    EXPECT_FALSE(scene->getRequestSwitchSaveFile());
    EXPECT_FALSE(scene->getRequestSwitchDeleteFile());
    EXPECT_FALSE(scene->getRequestSwitchCopyFile());
    EXPECT_FALSE(scene->getRequestSwitchLoadFile());

    // Served once: the next frame asks for nothing.
    recording->calls.clear();
    frame(layer);
    EXPECT_TRUE(recording->calls.empty());

    // The play data's own update runs between copy and load: a value
    // requested without delay is there for the load only.
    commonSwitch(Switch::CopyFile)->setValue(true);
    commonSwitch(Switch::LoadFile)->setValue(true);
    variable(31)->requestValue(7, 0.0f);
    frame(layer);
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"copy 0,0", "load 0,7"}));
    // No save to load: the scene goes on.
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    EXPECT_EQ(GameManager::getInstance()->getCurrentScene(), scene);
}

TEST_F(GameSceneTest, TheInitialiseSwitchResetsThePlayStateAndGoesOff) {
    struct Case {
        const char* name;
        bool initiallyOn;
        bool readOnly;
        double afterSecondFrame;  // variable 30, set to 5 before the frame
        bool switchOn;
    };
    const Case cases[] = {
        {"turned on", false, false, 5, false},
        // The scene leaves a read-only switch on, but the reset it asks for
        // puts the switch back to its initial value.
        {"read-only, turned on", false, true, 5, false},
        // Read-only and on from the start: a reset every frame.
        {"read-only, initially on", true, true, 0, true},
    };
    for (const Case& c : cases) {
        GameScene* layer = load(flowLink(1, 1, 2, 0, conditions(false)), playMembers(c.initiallyOn));
        ASSERT_NE(layer, nullptr) << c.name;
        frameUntilScene(layer, 10);
        ASSERT_EQ(currentSceneId(), 10) << c.name;
        zerv::data::PlaySwitchData* init = commonSwitch(zerv::data::EnumProjectSystemSwitch::Init);
        init->setReadOnly(c.readOnly);
        init->initValue(true);

        variable(30)->setValue(5);
        frame(layer);
        EXPECT_EQ(variable(30)->getValue(), 0) << c.name;
        EXPECT_FALSE(GameManager::getInstance()->getCurrentScene()->getRequestSwitchInit()) << c.name;

        variable(30)->setValue(5);
        frame(layer);
        EXPECT_EQ(variable(30)->getValue(), c.afterSecondFrame) << c.name;
        EXPECT_EQ(init->getValue(), c.switchOn) << c.name;
        EXPECT_EQ(init->getReadOnly(), c.readOnly) << c.name;

        canvas->onExit();
        canvas = nullptr;
        GameManager::purge();
    }
}

TEST_F(GameSceneTest, TheLoadingSceneIsShownWhileTheNextScenesResourcesTakeLong) {
    // Start to scene 10; scene 10 to scene 20 once it has run a frame.
    GameScene* layer =
        load(flowLink(1, 1, 2, 0, conditions(false)) + "," + flowLink(2, 2, 3, 0, conditions(false, true, 0)),
             R"("loadingSceneId": 30,)");
    ASSERT_NE(layer, nullptr);
    GameManager* manager = GameManager::getInstance();
    engine::RefPtr<zerv::Scene> loading = manager->getLoadingScene();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->getSceneData()->getId(), 30);
    EXPECT_EQ(loading->getCreateType(), zerv::Scene::EnumCreateType::Loading);
    EXPECT_EQ(loading->getParent(), nullptr);

    // Nothing to load: the loading wait lets the first change through
    // within a few frames, without showing the loading scene.
    int frames = 0;
    while (currentSceneId() != 10 && frames < 10) {
        frame(layer);
        ++frames;
        EXPECT_NE(manager->getCurrentScene(), loading.get());
    }
    ASSERT_EQ(currentSceneId(), 10);
    EXPECT_LE(frames, 5);
    engine::RefPtr<zerv::Scene> first = manager->getCurrentScene();

    // The next scene's textures take long: after a second of loading the
    // loading scene is shown and runs. The game manager's update, which
    // would see the (empty) load complete, is held back; only its loading
    // timer keeps running.
    manager->setStateLoadResouces(GameManager::EnumStateLoadResources::Requested);
    const auto layerFrame = [layer, manager] {
        manager->getLoadingTimer()->laptime();
        engine::Director::getInstance()->getActionManager()->update(FRAME);
        layer->update(FRAME);
    };
    // The wait's timer runs from its second frame.
    for (int i = 0; i < 6 && manager->getStateLoading() != 2; ++i) layerFrame();
    EXPECT_EQ(manager->getStateLoading(), 2);
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Leaving);
    EXPECT_TRUE(manager->getIsSceneMoving());
    EXPECT_EQ(manager->getCurrentScene(), first.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    for (int i = 0; i < 4 && manager->getCurrentScene() != loading.get(); ++i) layerFrame();
    EXPECT_EQ(manager->getCurrentScene(), loading.get());
    EXPECT_EQ(loading->getParent(), layer);
    EXPECT_EQ(first->getScenePhase(), zerv::Scene::EnumPhase::Stopped);
    const float elapsed = loading->getElapsedTime();
    layerFrame();
    EXPECT_GT(loading->getElapsedTime(), elapsed);

    // Loading ends: the loading scene goes and the next scene starts.
    manager->setStateLoadResouces(GameManager::EnumStateLoadResources::Loaded);
    frameUntilScene(layer, 20);
    EXPECT_EQ(currentSceneId(), 20);
    EXPECT_EQ(loading->getParent(), nullptr);
    EXPECT_EQ(first->getScenePhase(), zerv::Scene::EnumPhase::Ended);
    EXPECT_EQ(manager->getStateLoading(), 0);
    EXPECT_FALSE(manager->getIsSceneMoving());
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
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

TEST(LoadingScene, TheLoadingLayerHandsOverToTheGameCanvasOfTheNextScene) {
    GameManager::purge();
    engine::Director::purge();
    apptest::TempDir dir;
    GameManager::setApplicationPath(dir.path());
    const std::string path = dir.path() + "Game/data/project.json";
    apptest::writeFile(path, project(flowLink(1, 1, 2, 0, conditions(false))));
    GameManager* manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(path));

    manager->startCanvas(true);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(manager->getNextSceneId(), 0);
    ASSERT_NE(dynamic_cast<LoadingScene*>(manager->getCurrentLayer()), nullptr);
    director->mainLoop(FRAME);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(manager->getCurrentLayer()->getParent(), director->getRunningScene());

    // "Loading" for a hundred frame intervals, then the game canvas runs and
    // its game layer starts the flow.
    int frames = 1;
    while (dynamic_cast<LoadingScene*>(manager->getCurrentLayer()) &&
           frames < 2 * LoadingScene::WAIT_FRAMES) {
        director->mainLoop(FRAME);
        ++frames;
    }
    EXPECT_GE(frames, LoadingScene::WAIT_FRAMES);
    EXPECT_LE(frames, LoadingScene::WAIT_FRAMES + 3);
    for (int frame = 0; frame < 5 && !manager->getCurrentScene(); ++frame) director->mainLoop(FRAME);
    auto* gameLayer = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    ASSERT_NE(gameLayer, nullptr);
    EXPECT_EQ(gameLayer->getParent(), director->getRunningScene());
    ASSERT_NE(manager->getCurrentScene(), nullptr);
    EXPECT_EQ(manager->getCurrentScene()->getSceneData()->getId(), 10);

    GameManager::purge();
    engine::Director::purge();
    GameManager::setApplicationPath("");
}

}  // namespace
