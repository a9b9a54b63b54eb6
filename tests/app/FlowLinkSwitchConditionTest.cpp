// Flow links that wait for switches and variables of the play state.
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "input/InputManager.h"

namespace {

// Both ids must equal those in the JSON of project(), where 50 is Door, which starts off, and 100
// is Score, which starts at 0.
constexpr int DOOR = 50;
constexpr int SCORE = 100;

// Builds one JSON object for the condition list. "swtch" true picks the switch half, and the
// variable half is still written out, as zeros, so that both builders give the same set of keys.
std::string switchCondition(int switchId, int valueType) {
    return R"({"swtch": true, "switchObjectId": 0, "switchQualifierId": 0, "switchId": )" +
           std::to_string(switchId) + R"(, "switchValue": )" + std::to_string(valueType) + R"(,
        "variableObjectId": 0, "variableQualifierId": 0, "variableId": 0, "compareOperator": 0,
        "compareValueType": 0, "comparedValue": 0, "comparedVariableObjectId": 0,
        "comparedVariableQualifierId": 0, "comparedVariableId": 0})";
}

// variable op constant
std::string variableCondition(int variableId, int compareOperator, double constant) {
    // std::to_string writes a double with six decimals, so 10.0 lands in the JSON as 10.000000.
    // The zero in compareValueType goes with a constant in comparedValue.
    return R"({"swtch": false, "switchObjectId": 0, "switchQualifierId": 0, "switchId": 0, "switchValue": 0,
        "variableObjectId": 0, "variableQualifierId": 0, "variableId": )" +
           std::to_string(variableId) + R"(, "compareOperator": )" + std::to_string(compareOperator) + R"(,
        "compareValueType": 0, "comparedValue": )" +
           std::to_string(constant) + R"(, "comparedVariableObjectId": 0, "comparedVariableQualifierId": 0,
        "comparedVariableId": 0})";
}

// The start screen's link to scene 10, on switch and variable conditions
// only; mode 0 needs all of them, 1 any.
std::string project(int mode, const std::string& conditions) {
    // The text of conditions is pasted between the brackets of the list as it is, so a caller with
    // two conditions joins them with a comma and adds none at the end. The input, scene end and
    // elapsed time triggers are all false, which leaves the list alone to decide the link.
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "switchList": [{"id": 50, "name": "Door", "folder": false, "initialValue": false, "toBeSaved": true,
                      "memo": ""},
                     {"id": 51, "name": "Lamp", "folder": false, "initialValue": true, "toBeSaved": true,
                      "memo": ""}],
      "variableList": [{"id": 100, "name": "Score", "folder": false, "initialValue": 0, "toBeSaved": true,
                        "memo": ""}],
      "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
                                            {"id": 2, "scene": true, "sceneMenuId": 10}],
        "flowLinkList": [{"id": 1, "screenIdPair": [1, 2], "priority": 0, "startPointGroup": 0,
          "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
          "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
          "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
          "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
          "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
          "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false,
          "postMoveObjectActionList": [], "memo": "",
          "changeConditionType": )" +
           std::to_string(mode) + R"(, "noInput": false, "useInput": false, "inputConditionList": [],
          "sceneTerminated": false, "timeElapsed": false, "timeElapsed300": 0,
          "switchVariableChanged": true, "switchVariableConditionList": [)" +
           conditions + R"(]}]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [{"id": 10, "name": "A", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1}]})";
}

class FlowLinkSwitchConditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons outlive a test, so whatever an earlier one left is dropped before the paths
        // change.
        purgeAll();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path());
        InputManager::getInstance()->init(nullptr);
    }
    void TearDown() override {
        // Balances the onEnter() of load(). The canvas has to leave and be released while the
        // manager and the director it ran under still exist.
        if (canvas) canvas->onExit();
        canvas = nullptr;
        purgeAll();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }
    // The director goes last because the managers register updates with its scheduler.
    static void purgeAll() {
        GameManager::purge();
        InputManager::purge();
        zerv::DebugManager::purge();
        engine::Director::purge();
    }

    // Starts over with a new manager, since one that already holds a project keeps its definition
    // on a second load. The counter gives each project its own folder, Game1, Game2 and so on. The
    // returned layer belongs to the canvas, so a pointer from an earlier call must not be used
    // after the next one; null means no canvas or a layer of another type.
    GameScene* load(int mode, const std::string& conditions) {
        if (canvas) canvas->onExit();
        canvas = nullptr;
        GameManager::purge();
        const std::string path = dir.path() + "Game" + std::to_string(++_projects) + "/data/project.json";
        apptest::writeFile(path, project(mode, conditions));
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function returns a pointer.
        EXPECT_TRUE(GameManager::getInstance()->loadJsonFile(path));
        canvas = GameManager::getInstance()->createCanvas(0, false);
        if (!canvas) return nullptr;
        canvas->onEnter();
        return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
    }
    static zerv::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }

    apptest::TempDir dir;
    engine::RefPtr<engine::Scene> canvas;

private:
    std::string _writable;
    int _projects = 0;
};

TEST_F(FlowLinkSwitchConditionTest, AnyModeFiresOnOneConditionAllModeNeedsEveryOne) {
    // Against the constant 10, operator 3 holds in the cases below for 12 and for 10 itself, but
    // not for 0.
    const std::string both = switchCondition(DOOR, 0) + "," + variableCondition(SCORE, 3, 10.0);
    struct Case {
        const char* name;
        int mode;
        bool door;
        double score;
        bool fires;
    };
    const Case cases[] = {
        {"any, none holds", 1, false, 0.0, false},         {"any, the switch", 1, true, 0.0, true},
        {"any, the variable", 1, false, 12.0, true},       {"all, the switch only", 0, true, 0.0, false},
        {"all, the variable only", 0, false, 10.0, false}, {"all, both", 0, true, 10.0, true},
    };
    for (const Case& c : cases) {
        // The mode is part of the project text, so each case needs its own load. Values can be set
        // only afterwards, as loading makes the play state.
        GameScene* layer = load(c.mode, both);
        ASSERT_NE(layer, nullptr) << c.name;
        playData()->getCommonSwitchData(DOOR)->setValue(c.door);
        playData()->getCommonVariableData(SCORE)->setValue(c.score);
        EXPECT_EQ(layer->checkSceneLinkCondition(), c.fires) << c.name;
    }
}

// Value type 2 asks how the switch got its value, not what it is now: Lamp is on through its
// initialValue alone and the link stays shut, while Door opens it once setValue(true) has run.
TEST_F(FlowLinkSwitchConditionTest, TurnedOnMeansTheLastWriteTurnedTheSwitchOn) {
    // Lamp (51) starts on without being turned on.
    GameScene* layer = load(1, switchCondition(51, 2));
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->checkSceneLinkCondition());
    layer = load(1, switchCondition(DOOR, 2));
    EXPECT_FALSE(layer->checkSceneLinkCondition());
    playData()->getCommonSwitchData(DOOR)->setValue(true);
    EXPECT_TRUE(layer->checkSceneLinkCondition());
    // A check that succeeds also records the target: 10 is the sceneMenuId of screen 2, where the
    // link ends.
    EXPECT_EQ(GameManager::getInstance()->getNextSceneId(), 10);

    // A condition on a switch the project lacks never holds.
    layer = load(1, switchCondition(77, 1));
    EXPECT_FALSE(layer->checkSceneLinkCondition());
}

}  // namespace
