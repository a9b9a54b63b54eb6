/*
 * Takes GameManager through the life of a project: load, start, restart and stop, called directly
 * or left as requests for the next update. The projects are JSON texts put together by the helpers
 * at the top, and the scene ids in them tell which rule picked the scene that runs. The managers
 * are singletons, so the fixture purges them before and after each test. Input goes in as raw
 * events, which InputManager::update must process before GameManager::update can act on them.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/ActionLog.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/ThreadManager.h"
#include "data/ObjectData.h"
#include "data/ObjectReappearData.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "input/InputDataRaw.h"
#include "input/InputGamepadData.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "object/BulletManager.h"
#include "presentation/EffectManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/PrimitiveManager.h"
#include "scene/PortalTouchedData.h"
#include "scene/Scene.h"

namespace {

// Must stay the id of the one entry in the switchList of project().
constexpr int DOOR_SWITCH = 100;

// A flow link from one screen to another, with every member a link needs.
std::string flowLink(int id, int fromScreen, int toScreen) {
    // Only the id and the screen pair vary: flowLink(6, 1, 3) gives "id": 6 and "screenIdPair":
    // [1, 3], and the rest is the same for each link.
    return R"({"id": )" + std::to_string(id) + R"(, "screenIdPair": [)" + std::to_string(fromScreen) + ", " +
           std::to_string(toScreen) + R"(], "priority": 0,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false, "postMoveObjectActionList": [],
        "startPointGroup": 0, "changeConditionType": 0, "noInput": true, "useInput": false,
        "inputConditionList": [], "sceneTerminated": false, "timeElapsed": false, "timeElapsed300": 0,
        "switchVariableChanged": false, "switchVariableConditionList": [], "memo": ""})";
}

std::string screen(int id, int sceneMenuId) {
    // sceneMenuId is the id of the scene the screen stands for; -1 matches no scene of the list.
    return R"({"id": )" + std::to_string(id) + R"(, "scene": true, "sceneMenuId": )" +
           std::to_string(sceneMenuId) + "}";
}

// Scenes 10 (in a folder), 20 and 30. With a start link the flow's start
// screen leads to scene 30; screens stand for 20 and 30.
std::string project(bool withStartLink, bool withScenes = true) {
    std::string flow = R"({"flowScreenList": [)" + screen(1, -1) + "," + screen(2, 20) + "," + screen(3, 30) +
                       R"(], "flowLinkList": [)";
    // The start goes by link 6: from screen 1, which has no scene, to screen 3, which stands for
    // scene 30. Link 5 comes first in the list but leaves from screen 2.
    if (withStartLink) flow += flowLink(5, 2, 3) + "," + flowLink(6, 1, 3);
    flow += "]}";
    // The folder stands first and holds scene 10, so a search for the first scene has to pass over
    // both to arrive at 20. Without scenes the list is written as an empty array.
    const std::string scenes = withScenes ? R"(
      {"id": 9, "name": "Folder", "folder": true, "children": [
        {"id": 10, "name": "Inner", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1}]},
      {"id": 20, "name": "Title", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
       "layer1": {"name": "front", "tile": {}}},
      {"id": 30, "name": "Stage", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
       "layer1": {"name": "front", "tile": {}}})"
                                          : "";
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "displayMousePointer": false,
      "gameInformation": {"title": "Cycle", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "switchList": [{"id": 100, "name": "door", "folder": false, "initialValue": false}],
      "transitionFlow": )" +
           flow + R"(, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [)" +
           scenes + "]}";
}

// The play state of a small object kind.
engine::RefPtr<zerv::data::PlayObjectData> somePlayState() {
    rapidjson::Document doc;
    doc.Parse(R"({"id": 1, "name": "Thing", "folder": false})");
    const engine::RefPtr<zerv::data::ObjectData> definition = zerv::data::ObjectData::create(doc);
    return zerv::data::PlayObjectData::create(definition.get());
}

// Pointers got from these managers are stale after this, so a test that purges has to fetch its
// manager again.
void purgeManagers() {
    GameManager::purge();
    ParticleManager::purge();
    EffectManager::purge();
    BulletManager::purge();
    ImageManager::purge();
    MovieManager::purge();
    GuiManager::purge();
    PrimitiveManager::purge();
    InputManager::purge();
    engine::Director::purge();
}

// A loaded project with the game layer of a canvas as the current layer.
class ProjectLifeCycleTest : public ::testing::Test {
protected:
    // The purge comes first, so nothing left by an earlier test in the same program is carried
    // over. Both paths point into the temporary folder before the GameManager is made, and the old
    // writable path is kept for TearDown to put back.
    void SetUp() override {
        purgeManagers();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path());
        manager = GameManager::getInstance();
        InputManager::getInstance()->init(nullptr);
    }
    void TearDown() override {
        // The canvas came from the manager, so it is left and released while the managers still
        // exist. It is null in tests that never call load().
        if (canvas) canvas->onExit();
        canvas = nullptr;
        purgeManagers();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    std::string writeProject(const std::string& text, const std::string& name = "Game") {
        // The name becomes the project folder, so a second project can lie beside the first one.
        // The returned path is also what getProjectFilePath() is compared with.
        const std::string path = dir.path() + name + "/data/project.json";
        apptest::writeFile(path, text);
        return path;
    }

    void load(const std::string& text) {
        // The ASSERT macros need a function returning void, and a failure leaves only load(), not
        // the test that called it.
        ASSERT_TRUE(manager->loadJsonFile(writeProject(text)));
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        // No director runs the canvas in these tests, so it is entered by hand; TearDown makes the
        // matching onExit call.
        canvas->onEnter();
    }

    int runningSceneId() const {
        // Gives -1 both without a scene and for a scene without data, so a comparison with 20 or
        // 30 fails cleanly instead of reading through null.
        const zerv::Scene* scene = manager->getCurrentScene();
        return scene && scene->getSceneData() ? scene->getSceneData()->getId() : -1;
    }

    zerv::data::PlaySwitchData* doorSwitch() const {
        // Looked up anew at each call, because a load can replace the play data and a kept pointer
        // would then refer to the old one.
        return manager->getPlayData()->getSwitchData(0, DOOR_SWITCH);
    }

    void pressKey(int key) {
        // The raw event only becomes key state in InputManager::update, and the game manager
        // reacts in its own update, which the test calls afterwards. The key stays down until
        // releaseKey().
        InputManager::getInstance()->getInputDataRaw()->registerKeyPressed(keyCodeOf(key), 0);
        InputManager::getInstance()->update(0.0f);
    }
    void releaseKey(int key) {
        InputManager::getInstance()->getInputDataRaw()->registerKeyReleased(keyCodeOf(key), 0);
        InputManager::getInstance()->update(0.0f);
    }
    // The engine key code that reads as the internal key.
    static int keyCodeOf(int internalKey) {
        // Searches the mapping backwards by trying each engine code; the first one that fits wins.
        // If none fits, the test is marked as failed but goes on with code 0.
        for (int code = 0; code < InputKeyboardData::KEY_CODE_COUNT; ++code)
            if (InputKeyboardData::getInternalKeyCode(code) == internalKey) return code;
        ADD_FAILURE() << "no engine key code for " << internalKey;
        return 0;
    }

    apptest::TempDir dir;
    GameManager* manager = nullptr;
    engine::RefPtr<engine::Scene> canvas;

private:
    std::string _writable;
};

TEST_F(ProjectLifeCycleTest, ProjectFolderOfAProjectFile) {
    struct Case {
        const char* file;
        const char* folder;
    };
    // The file name and the folder above it are dropped: "C:/game/data/project.json" leaves
    // "C:/game/". With nothing in front of data the result is empty, and so it is for backslashes,
    // which do not count as separators.
    const Case cases[] = {{"C:/game/data/project.json", "C:/game/"},
                          {"/home/u/games/MyGame/data/project.json", "/home/u/games/MyGame/"},
                          {"data/project.json", ""},
                          {"project.json", ""},
                          {"C:\\game\\data\\project.json", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(GameManager::getProjectPathFromProjectFile(c.file), c.folder) << c.file;
}

TEST_F(ProjectLifeCycleTest, TheStartSceneComesFromTheFlowElseTheFirstSceneThatIsNoFolder) {
    load(project(true));
    // The flow gives 30 while the first scene in the list is 20, so the two answers cannot be
    // confused.
    EXPECT_EQ(manager->getStartSceneId(), 30);
    EXPECT_EQ(manager->getFirstSceneId(), 20);

    // A manager that holds a project keeps it when another is loaded, so each further project here
    // needs a new manager.
    GameManager::purge();
    manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(writeProject(project(false), "NoLink")));
    EXPECT_EQ(manager->getStartSceneId(), 20);

    GameManager::purge();
    manager = GameManager::getInstance();
    ASSERT_TRUE(manager->loadJsonFile(writeProject(project(false, false), "NoScenes")));
    // With neither a start link nor a scene in the list there is nothing to start, which is
    // reported as -1.
    EXPECT_EQ(manager->getStartSceneId(), -1);
}

TEST_F(ProjectLifeCycleTest, StartRunsTheSceneOnTheGameLayerWithTheProjectsInputAndCursor) {
    load(project(true));
    // -1 names no scene, so the start scene of the project is taken, here 30.
    manager->startProjectData(-1);
    EXPECT_EQ(runningSceneId(), 30);
    zerv::Scene* scene = manager->getCurrentScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getLayer(), manager->getCurrentLayer());
    EXPECT_EQ(scene->getParent(), manager->getCurrentLayer());
    EXPECT_EQ(scene->getLocalZOrder(), GameManager::SCENE_Z_ORDER);
    EXPECT_EQ(scene->getTag(), GameManager::SCENE_TAG);
    EXPECT_TRUE(scene->isRunning());
    EXPECT_EQ(scene->getScenePhase(), zerv::Scene::EnumPhase::Started);
    EXPECT_EQ(InputManager::getInstance()->getInputMappingData(),
              manager->getProjectData()->getInputMapping());
    // The game layer follows the new scene's flow links.
    auto* gameScene = dynamic_cast<GameScene*>(manager->getCurrentLayer());
    // The cast gives null if the current layer is of another type, so this has to hold before the
    // link list is read.
    ASSERT_NE(gameScene, nullptr);
    EXPECT_EQ(gameScene->getLinkListSceneId(), 30);
    EXPECT_EQ(gameScene->getTransitionState(), GameScene::TransitionState::Idle);

    // A start at a given scene ends the running one.
    engine::RefPtr<zerv::Scene> first = scene;
    // The reference in first keeps the old scene alive past its replacement, so its phase and
    // parent can still be read below.
    manager->startProjectData(20);
    EXPECT_EQ(runningSceneId(), 20);
    EXPECT_EQ(first->getScenePhase(), zerv::Scene::EnumPhase::Ended);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(ProjectLifeCycleTest, StartResetsThePlayStateAndRefusesScenesThatDoNotExist) {
    load(project(true));
    zerv::data::PlayData* playData = manager->getPlayData();
    doorSwitch()->setValue(true);
    manager->startProjectData(20);
    // The reset happens inside the existing object: the address stays the same while the switch
    // goes back to its initial false.
    EXPECT_EQ(manager->getPlayData(), playData);
    EXPECT_FALSE(doorSwitch()->getValue());

    apptest::LogCapture log;
    // No scene of the project has the id 77. Scene 20 was running until now, so the null below
    // shows that a refused start does not leave the former scene in place.
    manager->startProjectData(77);
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
    EXPECT_TRUE(log.contains("scene 77 cannot be started"));
}

TEST_F(ProjectLifeCycleTest, RestartGoesBackToTheStartSceneWithTheSamePlayDataReset) {
    load(project(true));
    // Started at 20 on purpose: the flow's start scene is 30, so a restart that merely repeated
    // the running scene would show.
    manager->startProjectData(20);
    zerv::data::PlayData* playData = manager->getPlayData();
    doorSwitch()->setValue(true);
    const double playTime = 75.0;
    // A time other than zero, or a restart that cleared the play time could not be told from one
    // that kept it.
    manager->setCurrentTime(playTime);
    // Holding the old scene also keeps its address in use, so the new scene cannot get the same
    // one and the inequality below means something.
    engine::RefPtr<zerv::Scene> before = manager->getCurrentScene();

    manager->restartProjectData();
    EXPECT_EQ(runningSceneId(), 30);
    EXPECT_EQ(dynamic_cast<GameScene*>(manager->getCurrentLayer())->getLinkListSceneId(), 30);
    EXPECT_NE(manager->getCurrentScene(), before.get());
    EXPECT_EQ(before->getScenePhase(), zerv::Scene::EnumPhase::Ended);
    // The same play data, back at its initial values; the play time goes on.
    EXPECT_EQ(manager->getPlayData(), playData);
    EXPECT_FALSE(doorSwitch()->getValue());
    EXPECT_DOUBLE_EQ(manager->getCurrentTime(), playTime);
    EXPECT_NE(manager->getProjectData(), nullptr);
}

TEST_F(ProjectLifeCycleTest, RestartWithoutAStartLinkRestartsTheRunningScene) {
    load(project(false));
    // Without a link the start scene would be 20, so ending up at 30 shows that the restart took
    // the scene that was running.
    manager->startProjectData(30);
    manager->restartProjectData();
    EXPECT_EQ(runningSceneId(), 30);
}

TEST_F(ProjectLifeCycleTest, RestartWithoutARunningSceneDoesNothing) {
    load(project(true));
    // A restart that went ahead would reset the switch to false; finding it still true proves that
    // the play data was not touched either.
    doorSwitch()->setValue(true);
    manager->restartProjectData();
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
    EXPECT_TRUE(doorSwitch()->getValue());
}

TEST_F(ProjectLifeCycleTest, StopEndsTheSceneAndDropsTheProjectButKeepsThePlayState) {
    load(project(true));
    manager->startProjectData(20);
    doorSwitch()->setValue(true);
    // These two references outlive the stop, so the ended scene and the play data can be examined
    // after the manager has let go of the project.
    engine::RefPtr<zerv::Scene> running = manager->getCurrentScene();
    engine::RefPtr<zerv::data::PlayData> playData = manager->getPlayData();

    manager->stopProjectData();
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
    EXPECT_EQ(running->getScenePhase(), zerv::Scene::EnumPhase::Ended);
    EXPECT_EQ(manager->getProjectData(), nullptr);
    EXPECT_EQ(manager->getPlayData(), playData.get());
    EXPECT_TRUE(playData->getSwitchData(0, DOOR_SWITCH)->getValue());
    // The input mapping belongs to the project data, so it has to go from the input manager
    // together with the project.
    EXPECT_EQ(InputManager::getInstance()->getInputMappingData(), nullptr);

    // Without a project, stop and start do nothing.
    manager->stopProjectData();
    manager->startProjectData(20);
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
}

TEST_F(ProjectLifeCycleTest, RestartAndStopForgetWhatWasCarriedBetweenScenes) {
    load(project(true));
    // A running scene is needed, since a restart without one does nothing and would leave the
    // lists filled.
    manager->startProjectData(20);
    // Puts one record into each of the five lists. It runs again before the stop, because the
    // restart has emptied them and the second check would otherwise pass without any work done.
    const auto fill = [&] {
        manager->getSceneEndTakeoverStatesObjectList().push_back(
            zerv::ObjectTakeoverStatesData::create(somePlayState().get()));
        manager->getSceneChangeReappearObjectList().push_back(zerv::data::ObjectReappearData::create());
        manager->getCommandReappearObjectList().push_back(zerv::data::ObjectReappearData::create());
        manager->getNotReappearObjectList().push_back(zerv::data::ObjectReappearData::create());
        manager->getPortalTouchedPlayerList().push_back(zerv::PortalTouchedData::create(nullptr, {}, 1, 0));
    };
    const auto expectEmpty = [&](const char* after) {
        EXPECT_TRUE(manager->getSceneEndTakeoverStatesObjectList().empty()) << after;
        EXPECT_TRUE(manager->getSceneChangeReappearObjectList().empty()) << after;
        EXPECT_TRUE(manager->getCommandReappearObjectList().empty()) << after;
        EXPECT_TRUE(manager->getNotReappearObjectList().empty()) << after;
        EXPECT_TRUE(manager->getPortalTouchedPlayerList().empty()) << after;
    };
    fill();
    manager->restartProjectData();
    expectEmpty("restart");
    fill();
    manager->stopProjectData();
    expectEmpty("stop");
}

TEST_F(ProjectLifeCycleTest, RemovingTheTakeOverStatesOfASceneLayerKeepsTheOthersInOrder) {
    const auto state = [](int sceneId, int layerId) {
        auto record = zerv::ObjectTakeoverStatesData::create(somePlayState().get());
        record->setSceneId(sceneId);
        record->setSceneLayerId(layerId);
        return record;
    };
    auto& list = manager->getSceneEndTakeoverStatesObjectList();
    // Both ids must match for a record to go. The second and third records each share just one id
    // with (1, 1) and stay, while the matches at both ends show that more than one is removed.
    list = {state(1, 1), state(1, 2), state(2, 1), state(1, 1)};
    const auto keptA = list[1];
    const auto keptB = list[2];
    manager->removeTakeoverStatesObject(1, 1);
    EXPECT_EQ(list, (std::vector<engine::RefPtr<zerv::ObjectTakeoverStatesData>>{keptA, keptB}));
}

TEST_F(ProjectLifeCycleTest, ASecondLoadKeepsTheProjectAndRebuildsThePlayData) {
    load(project(true));
    const zerv::data::ProjectData* projectData = manager->getProjectData();
    const zerv::data::PlayData* playData = manager->getPlayData();
    // The other project has no start link and would start at 20, so the 30 expected below can only
    // come from the project loaded first.
    ASSERT_TRUE(manager->loadProjectData(writeProject(project(false), "Other")));
    EXPECT_EQ(manager->getProjectData(), projectData);
    EXPECT_NE(manager->getPlayData(), playData);
    // The first project's flow still decides.
    EXPECT_EQ(manager->getStartSceneId(), 30);
}

TEST_F(ProjectLifeCycleTest, RequestsAreServedByTheNextUpdateAndTheLastOneWins) {
    load(project(true));
    // This only notes the request; the scene is made in the update, so there is none to be found
    // in between.
    manager->startScene(20);
    EXPECT_EQ(manager->getSceneStateRequest(), GameManager::SceneStateRequest::Start);
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
    manager->update(0.0f);
    EXPECT_EQ(runningSceneId(), 20);
    EXPECT_EQ(manager->getSceneStateRequest(), GameManager::SceneStateRequest::None);

    manager->restartScene();
    manager->update(0.0f);
    EXPECT_EQ(runningSceneId(), 30);

    // A load and start followed by a stop in the same frame serves only the
    // stop.
    const std::string other = writeProject(project(false), "Other");
    manager->loadAndStartScene(other, 20);
    // There is one pending request, and the stop replaces the load. That the project path is still
    // not the other one shows that the file was never taken up.
    manager->stopScene();
    manager->update(0.0f);
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
    EXPECT_EQ(manager->getProjectData(), nullptr);
    EXPECT_NE(manager->getProjectFilePath(), other);

    // Load and start: the new project, started at the scene.
    manager->loadAndStartScene(other, 20);
    // The stop has dropped the first project, so this load takes the new one, unlike a load on top
    // of a held project. It has no start link, which makes 20 its start scene.
    manager->update(0.0f);
    ASSERT_NE(manager->getProjectData(), nullptr);
    EXPECT_EQ(manager->getProjectFilePath(), other);
    EXPECT_EQ(runningSceneId(), 20);
    EXPECT_EQ(manager->getStartSceneId(), 20);
}

TEST_F(ProjectLifeCycleTest, F5RestartsExceptDuringAMove) {
    load(project(true));
    manager->startProjectData(20);

    // The move flags are set by hand, without a real move. Scene 30 is the restart target, so
    // still finding 20 means that the key was ignored.
    manager->setIsSceneMoving(true);
    pressKey(InputKeyboardData::KEY_F5);
    manager->update(0.0f);
    EXPECT_EQ(runningSceneId(), 20);
    // The key has to be let go before the next part, or the following F5 would count as held and
    // not as a new press.
    releaseKey(InputKeyboardData::KEY_F5);
    manager->setIsSceneMoving(false);

    manager->setIsPortalMoving(true);
    pressKey(InputKeyboardData::KEY_F5);
    manager->update(0.0f);
    EXPECT_EQ(runningSceneId(), 20);
    releaseKey(InputKeyboardData::KEY_F5);
    manager->setIsPortalMoving(false);

    pressKey(InputKeyboardData::KEY_F5);
    manager->update(0.0f);
    EXPECT_EQ(runningSceneId(), 30);
    // Held, it does not restart again.
    manager->startProjectData(20);
    // No release came in between, so after this update the key is down but no longer newly
    // pressed.
    InputManager::getInstance()->update(0.0f);
    manager->update(0.0f);
    EXPECT_EQ(runningSceneId(), 20);
}

TEST_F(ProjectLifeCycleTest, PadInputsSixAndSevenRestartOnlyOnAnXboxTypeFirstPad) {
    struct Case {
        const char* name;
        bool restarts;
    };
    // The three pads send the same inputs, so only the name can make the difference.
    const Case cases[] = {{"Xbox 360 Controller", true}, {"Wireless Controller", false}, {"Some Pad", false}};
    load(project(true));
    InputDataRaw* raw = InputManager::getInstance()->getInputDataRaw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->startProjectData(20);
        raw->registerConnected(0, c.name);
        raw->registerButtonDown(0, c.name, GameManager::RESTART_PAD_INPUT_1);
        InputManager::getInstance()->update(0.0f);
        manager->update(0.0f);
        // The restart needs both inputs down together, so with the first one alone each pad stays
        // at 20.
        EXPECT_EQ(runningSceneId(), 20) << "one input alone";

        raw->registerButtonDown(0, c.name, GameManager::RESTART_PAD_INPUT_2);
        InputManager::getInstance()->update(0.0f);
        // Even during a scene move.
        manager->setIsSceneMoving(true);
        manager->update(0.0f);
        manager->setIsSceneMoving(false);
        // 30 is the start scene reached by a restart; 20 means that the combination was ignored.
        EXPECT_EQ(runningSceneId(), c.restarts ? 30 : 20);

        // Letting go of both inputs and disconnecting the pad keeps the next case from starting
        // with a combination already held in the same slot.
        raw->registerButtonUp(0, c.name, GameManager::RESTART_PAD_INPUT_1);
        raw->registerButtonUp(0, c.name, GameManager::RESTART_PAD_INPUT_2);
        raw->registerDisconnected(0, c.name);
        InputManager::getInstance()->update(0.0f);
    }
}

TEST_F(ProjectLifeCycleTest, PlusAndMinusChangeTheWorkerThreadsInUse) {
    load(project(true));
    // The count is kept by ThreadManager, not by the project, so the test works from the value it
    // finds instead of assuming one.
    const int before = ThreadManager::getUsedThreadCount();
    pressKey(InputKeyboardData::KEY_PLUS);
    manager->update(0.0f);
    // One press adds one thread, but not beyond the maximum: from 2 the count would go to 3, and
    // at the maximum it stays.
    EXPECT_EQ(ThreadManager::getUsedThreadCount(),
              std::min(before + 1, ThreadManager::MAX_USED_THREAD_COUNT));
    releaseKey(InputKeyboardData::KEY_PLUS);
    pressKey(InputKeyboardData::KEY_MINUS);
    manager->update(0.0f);
    EXPECT_EQ(ThreadManager::getUsedThreadCount(), before);
    releaseKey(InputKeyboardData::KEY_MINUS);
    // Both in one frame cancel out.
    InputDataRaw* raw = InputManager::getInstance()->getInputDataRaw();
    // Registered directly, because pressKey() updates the input after each key and would spread
    // the two presses over two frames.
    raw->registerKeyPressed(keyCodeOf(InputKeyboardData::KEY_PLUS), 0);
    raw->registerKeyPressed(keyCodeOf(InputKeyboardData::KEY_MINUS), 0);
    InputManager::getInstance()->update(0.0f);
    manager->update(0.0f);
    EXPECT_EQ(ThreadManager::getUsedThreadCount(), before);
}

TEST_F(ProjectLifeCycleTest, ARestartEventOfTheInputQueueRestarts) {
    load(project(true));
    manager->startProjectData(20);
    // The restart comes from the input manager's update alone; unlike F5, it does not wait for an
    // update of the game manager.
    InputManager::getInstance()->getInputDataRaw()->registerRestart(true);
    InputManager::getInstance()->update(0.0f);
    EXPECT_EQ(runningSceneId(), 30);
}

}  // namespace
