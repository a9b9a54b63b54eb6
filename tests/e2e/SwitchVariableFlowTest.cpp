/*
 * Plays a small project whose scene changes are driven by a flow of links, and checks that turning
 * a switch on fires the link that waits for it. The project text is assembled from two helpers,
 * one for a link and one for a variable assignment, and is handed to the fixture before the player
 * starts. The test then sets the switch directly in the play data, runs frames and reads back the
 * scene, the variables and the debug log. One of the assignments is a script that fails on
 * purpose, which must neither stop the move nor go unreported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "debug/DebugManager.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/PlayData.h"
#include "engine/core/Director.h"
#include "scene/Scene.h"

namespace {

// These ids must agree with the switch and variable lists in the project. The door link's
// condition writes 50 as a literal, so a new value for DOOR has to be changed there too.
constexpr int DOOR = 50;
constexpr int SCORE = 100;
constexpr int REWARD = 101;

// Fills in a link with its effects, sounds and input triggers turned off, so the condition in
// members is what decides when it fires. The two ends are ids from flowScreenList, not scene ids.
// The text in members is placed last, so it must be a list of JSON members without a comma at the
// end.
std::string flowLink(int id, int fromScreen, int toScreen, const std::string& members) {
    return R"({"id": )" + std::to_string(id) + R"(, "screenIdPair": [)" + std::to_string(fromScreen) + ", " +
           std::to_string(toScreen) + R"(], "priority": 0,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveExecuteObjectAction": false,
        "postMoveObjectActionList": [], "startPointGroup": 0, "inputConditionList": [], "memo": "",
        "noInput": false, "useInput": false, "sceneTerminated": false, "timeElapsed": false,
        "timeElapsed300": 0, )" +
           members + "}";
}

// Builds one entry that assigns to a variable, since "swtch" is false. With value type 0 the
// number in value is used, with 3 the script. std::to_string writes 5.0 as 5.000000, which is
// valid JSON; the script goes in between quotes unescaped, so it must not contain quotes or
// backslashes.
std::string assignment(int variableId, int valueType, double value, const std::string& script) {
    return R"({"swtch": false, "switchId": 0, "switchObjectId": 0, "switchQualifierId": 0, "switchValue": 0,
        "variableId": )" +
           std::to_string(variableId) + R"(, "variableObjectId": 0, "variableQualifierId": 0,
        "variableAssignValueType": )" +
           std::to_string(valueType) + R"(, "variableAssignOperator": 0, "assignValue": )" +
           std::to_string(value) + R"(, "assignVariableId": 0, "assignVariableObjectId": 0,
        "assignVariableQualifierId": 0, "randomMin": 0, "randomMax": 0, "assignScript": ")" +
           script + R"("})";
}

// The start screen leads to scene 20 at once. Scene 20 leads to scene 10
// when the Door switch is on; after that move Score becomes 5 and Reward
// takes the result of a script (the project defines no script functions).
std::string projectJson() {
    // Joins flow screen 1, which names no scene, to screen 3, which is scene 20. It has no
    // conditions.
    const std::string start = flowLink(7, 1, 3, R"("changeConditionType": 0, "switchVariableChanged": false,
        "switchVariableConditionList": [], "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [])");
    // From screen 3 (scene 20) to screen 2 (scene 10). The two assignments belong to the link's
    // post-move list, so they run after the change of scene and not when the switch is set.
    const std::string door =
        flowLink(9, 3, 2,
                 R"("changeConditionType": 1, "switchVariableChanged": true,
        "switchVariableConditionList": [{"swtch": true, "switchObjectId": 0, "switchQualifierId": 0,
            "switchId": 50, "switchValue": 0, "variableObjectId": 0, "variableQualifierId": 0, "variableId": 0,
            "compareOperator": 0, "compareValueType": 0, "comparedValue": 0, "comparedVariableObjectId": 0,
            "comparedVariableQualifierId": 0, "comparedVariableId": 0}],
        "postMoveChangeSwitchVariable": true, "postMoveSwitchVariableAssignList": [)" +
                     assignment(SCORE, 0, 5.0, "") + "," + assignment(REWARD, 3, 0.0, "reward()") + "]");
    // Reward starts at 1 and Score at 0, so the results the test expects, not a number and 5,
    // can't be mistaken for values that were left alone.
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
      "gameInformation": {"title": "Door", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "switchList": [{"id": 50, "name": "Door", "folder": false, "initialValue": false, "toBeSaved": true,
                      "memo": ""}],
      "variableList": [
        {"id": 100, "name": "Score", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""},
        {"id": 101, "name": "Reward", "folder": false, "initialValue": 1, "toBeSaved": true, "memo": ""}],
      "transitionFlow": {"flowScreenList": [
          {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 10},
          {"id": 3, "scene": true, "sceneMenuId": 20}],
        "flowLinkList": [)" +
           start + "," + door + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [
        {"id": 10, "name": "Vault", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 20, "name": "Hall", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

// The player runs in this process on the fixture project.
class SwitchVariableFlowTest : public e2etest::PlayerFixture {
protected:
    SwitchVariableFlowTest() : PlayerFixture("Door", projectJson()) {}

    // Looked up through GameManager at each use, so it may be called only once the player is
    // running.
    static zerv::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }
};

TEST_F(SwitchVariableFlowTest, TurningTheSwitchOnChangesTheSceneAndAFailingScriptAssignmentIsLogged) {
    // A local object, so the player is destroyed when the test body ends, before the fixture's
    // TearDown runs.
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // The logo, then the first scene.
    runFrames(101);
    ASSERT_EQ(currentSceneId(), 20);

    // The link waits for the switch.
    runFrames(30);
    // Thirty frames with the switch off show that the link really depends on its condition and
    // does not fire after a while by itself.
    EXPECT_EQ(currentSceneId(), 20);
    EXPECT_EQ(playData()->getCommonVariableData(SCORE)->getValue(), 0.0);

    // Sets the value in the play data directly, with no object or input involved; the flow has to
    // notice the change by itself.
    playData()->getCommonSwitchData(DOOR)->setValue(true);
    // The change's actions run from the next frame.
    runFrames(3);
    EXPECT_EQ(currentSceneId(), 10);
    // The previous scene confirms that scene 10 was reached through the door link from scene 20.
    EXPECT_EQ(GameManager::getInstance()->getPrevSceneId(), 20);

    // After the move the assignments ran: the constant one, and the script
    // one, which found no script function and gave not a number.
    EXPECT_EQ(playData()->getCommonVariableData(SCORE)->getValue(), 5.0);
    // Needs std::isnan, because not a number compares unequal to everything, itself included. The
    // failed script does store a result: Reward no longer holds its initial 1.
    EXPECT_TRUE(std::isnan(playData()->getCommonVariableData(REWARD)->getValue()));
    // The lines are joined so that the message is found wherever it stands in the log, and so that
    // a failure prints the whole log.
    std::string log;
    for (const std::string& line : zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
        log += line + "\n";
    EXPECT_NE(log.find("Runtime error in switchVariableChange(script: reward())."), std::string::npos) << log;
}

}  // namespace
