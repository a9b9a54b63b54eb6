/*
 * Runs a project in which a placed object's command list changes a common variable, waits and ends
 * its scene, and checks each effect in turn. The project text is put together from a fixed body
 * and two generated flow links, one followed at once and one followed when the scene ends. The
 * test stops first inside the wait, where the variable has changed but the scene has not, and
 * again after it, when the next scene is running. The frame counts carry the case: the first stop
 * must fall before the wait runs out and the second after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "scene/Scene.h"

namespace {

// The id of the variable Score in variableList, not an amount; its initial value is 2.
constexpr int SCORE = 100;

// Writes one entry of flowLinkList. Only the id, the two screens and sceneTerminated differ
// between links; the other conditions and effects stay off. flowLink(9, 3, 2, true) gives
// "screenIdPair": [3, 2] with "sceneTerminated": true.
std::string flowLink(int id, int fromScreen, int toScreen, bool sceneTerminated) {
    return R"({"id": )" + std::to_string(id) + R"(, "screenIdPair": [)" + std::to_string(fromScreen) + ", " +
           std::to_string(toScreen) + R"(], "priority": 0,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveExecuteObjectAction": false,
        "postMoveObjectActionList": [], "startPointGroup": 0, "inputConditionList": [], "memo": "",
        "noInput": false, "useInput": false, "sceneTerminated": )" +
           (sceneTerminated ? "true" : "false") + R"(, "timeElapsed": false, "timeElapsed300": 0,
        "changeConditionType": 0, "switchVariableChanged": false, "switchVariableConditionList": [],
        "postMoveChangeSwitchVariable": false, "postMoveSwitchVariableAssignList": []})";
}

// The start screen leads to the Hall at once. There a placed counter adds 5
// to Score, waits 0.2 s and ends the scene, which leads to the Vault.
std::string projectJson() {
    // Links join screen ids, not scene ids: link 7 goes from screen 1 to screen 3, which shows
    // scene 20, and link 9 from screen 3 to screen 2, which shows scene 10. The wait's duration300
    // counts in 300ths of a second, so 60 is 0.2 s.
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
      "gameInformation": {"title": "Counter", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "variableList": [
        {"id": 100, "name": "Score", "folder": false, "initialValue": 2, "toBeSaved": true, "memo": ""}],
      "transitionFlow": {"flowScreenList": [
          {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 10},
          {"id": 3, "scene": true, "sceneMenuId": 20}],
        "flowLinkList": [)" +
           flowLink(7, 1, 3, false) + "," + flowLink(9, 3, 2, true) + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "objectList": [
        {"id": 1, "name": "Counter", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
         "actionList": [{"id": 1, "name": "Count", "objCommandList": [
           {"id": 1, "commandType": 31, "switchVariableChange": {"swtch": false, "variableObjectId": 0,
             "variableId": 100, "variableAssignValueType": 0, "variableAssignOperator": 1, "assignValue": 5}},
           {"id": 2, "commandType": 34, "wait": {"duration300": 60}},
           {"id": 3, "commandType": 35, "sceneTerminate": {}}]}]}],
      "sceneList": [
        {"id": 10, "name": "Vault", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 20, "name": "Hall", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [{"id": 5, "name": "counter", "folder": false, "partType": 0, "layerIndex": 0,
           "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 50, "y": 50,
           "scalingX": 100, "scalingY": 100}]}]})";
}

class ObjectValueCommandGameTest : public e2etest::PlayerFixture {
protected:
    ObjectValueCommandGameTest() : PlayerFixture("Counter", projectJson()) {}

    // Reads the play data, not the scene, so it works in either scene. The application must have
    // launched first, as nothing on the way is tested for null.
    static double score() {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(SCORE)->getValue();
    }
    // Joins the whole log into one text, which serves both the searches and the messages of failed
    // checks.
    static std::string consoleText() {
        std::string text;
        for (const std::string& line :
             zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            text += line + "\n";
        return text;
    }
};

TEST_F(ObjectValueCommandGameTest, APlacedObjectAddsToACommonVariableWaitsAndEndsTheScene) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    runFrames(101);  // the logo, then the Hall
    ASSERT_EQ(currentSceneId(), 20);
    // Long enough for the first command, yet well short of the wait: with 60 frames a second, 0.2
    // s would be 12 frames.
    runFrames(2);
    // The initial 2 plus the assigned 5. A command that ran twice would give 12.
    EXPECT_EQ(score(), 7.0);
    EXPECT_NE(consoleText().find("[counter->Count]:Change Switch/Variable"), std::string::npos)
        << consoleText();
    // The wait holds the scene end.
    EXPECT_EQ(currentSceneId(), 20);
    // Checked besides the scene id, because the id alone could still be 20 just after the end
    // command had run.
    EXPECT_EQ(consoleText().find("[counter->Count]:End Scene"), std::string::npos) << consoleText();

    // Covers the rest of the wait and the change of scene along link 9.
    runFrames(20);
    EXPECT_EQ(currentSceneId(), 10);
    // Shows that the Vault was entered from the Hall and not straight from the start screen.
    EXPECT_EQ(GameManager::getInstance()->getPrevSceneId(), 20);
    // The value outlives the scene change: it is neither set back to 2 nor added to again.
    EXPECT_EQ(score(), 7.0);
}

}  // namespace
