/*
 * Checks how a script condition on an action link decides an object's change of action, in three
 * stages: the script function is absent, it answers 0, and it answers 1. The test launches the
 * project, finds the placed object and then defines the function the player calls, in the same
 * script engine the player uses. Script globals carry the answer in and the received ids out, so
 * the scripts evaluated later depend on the first one. The stages must keep their order, because
 * the object leaves its first action as soon as the condition holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "engine/script/ScriptingCore.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

// Object 1 has a single link, id 4, from action 1 to action 2, with a single condition, id 6.
// These ids return at the end of the test as "1,4,6".
const char* const kProject = R"({
  "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
  "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
  "gameInformation": {"title": "Guard", "language": ["en_US"], "mainLanguage": "en_US"},
  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
  "actionProgramSetting": {}, "objectActionProgramSettings": {},
  "inputMapping": {"inputMappingList": [{"id": 1, "system": false, "keyId": 1, "custom1Input": -1,
    "custom2Input": -1, "diInput": -1, "pcInput": 122}]},
  "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
      {"id": 3, "scene": true, "sceneMenuId": 20}],
    "flowLinkList": [{"id": 7, "screenIdPair": [1, 3], "priority": 0,
      "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
      "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
      "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
      "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
      "postMovePlaySe": false, "postMoveSeId": -1, "postMoveExecuteObjectAction": false,
      "postMoveObjectActionList": [], "startPointGroup": 0, "inputConditionList": [], "memo": "",
      "noInput": false, "useInput": false, "sceneTerminated": false, "timeElapsed": false,
      "timeElapsed300": 0, "changeConditionType": 0, "switchVariableChanged": false,
      "switchVariableConditionList": [], "postMoveChangeSwitchVariable": false,
      "postMoveSwitchVariableAssignList": []}]},
  "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "objectList": [
    {"id": 1, "name": "Guard", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [
       {"id": 1, "name": "Idle"},
       {"id": 2, "name": "Alert"}],
     "actionLinkList": [
       {"id": 4, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0,
        "linkConditionList": [{"id": 6, "type": 24, "condAnd": false, "script": {"script": "alarm"}}]}]}],
  "sceneList": [
    {"id": 20, "name": "Track", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}},
     "scenePartList": [{"id": 5, "name": "guard", "folder": false, "partType": 0, "layerIndex": 0,
       "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 50, "y": 50,
       "scalingX": 100, "scalingY": 100}]}]})";

class ObjectScriptConditionTest : public e2etest::PlayerFixture {
protected:
    ObjectScriptConditionTest() : PlayerFixture("Guard", kProject) {}

    // Looks for scene part 5 in layer 1 and gives null if the scene, the layer or the part is not
    // there. The pointer is borrowed from the layer's list and must not be kept past the scene.
    static zerv::Object* guard() {
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        zerv::SceneLayer* layer = scene ? scene->getSceneLayer(1) : nullptr;
        if (!layer) return nullptr;
        for (const auto& object : layer->getObjectList()) {
            if (object->getScenePartObjectData() && object->getScenePartObjectData()->getId() == 5)
                return object.get();
        }
        return nullptr;
    }
    // Counts lines, not occurrences: each comparison adds 0 or 1, so a line that holds the text
    // twice still counts once.
    static int consoleCount(const std::string& text) {
        int n = 0;
        for (const std::string& line : zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(ObjectScriptConditionTest, AScriptConditionSwitchesTheActionOnceItHolds) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runFrames(101);  // the logo, then the scene
    ASSERT_EQ(currentSceneId(), 20);
    zerv::Object* object = guard();
    ASSERT_NE(object, nullptr);

    // Before the game's scripts define the condition, each evaluation fails
    // with its line and the guard stays.
    const int before = consoleCount("Runtime error in linkConditionScript(objectId: 1");
    // The count taken above is a baseline, as the frames already run in the scene may have logged
    // the same error. With 4 lines before, three more frames must bring at least 7.
    runFrames(3);
    EXPECT_EQ(object->getCurrentObjectAction()->getId(), 1);
    EXPECT_GE(consoleCount("Runtime error in linkConditionScript(objectId: 1"), before + 3);

    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    // The "|| {}" forms keep objects that already exist and create only the absent ones. Top-level
    // var makes alarm and asked globals, which the later evalString calls can reach. The function
    // is handed ids and not the condition's text; it returns the variable alarm as it stands at
    // each call.
    ASSERT_TRUE(core->evalString(R"(
        globalThis.Zerv = globalThis.Zerv || {};
        Zerv.scriptFunctions = Zerv.scriptFunctions || {};
        var alarm = 0, asked = "";
        Zerv.scriptFunctions.execObjectLinkConditionScript = function(objectId, instanceId, linkId, conditionId) {
            asked = [objectId, linkId, conditionId].join(",");
            return alarm;
        };)"));
    // The function now exists but returns 0. This sets a condition that answers no apart from one
    // that fails to run: both leave the object in action 1.
    runFrames(3);
    EXPECT_EQ(object->getCurrentObjectAction()->getId(), 1);
    // Changing the variable is enough, because the installed function reads it afresh on its next
    // call.
    ASSERT_TRUE(core->evalString("alarm = 1;"));
    runFrames(2);
    EXPECT_EQ(object->getCurrentObjectAction()->getId(), 2);
    // Rooted so that the garbage collector keeps the string alive while the lines below work with
    // it.
    JS::RootedValue asked(core->getGlobalContext());
    ASSERT_TRUE(core->evalString("asked", &asked));
    // toString may be called only on a value that holds a string, so the type is asserted first.
    ASSERT_TRUE(asked.isString());
    // Object 1, link 4, condition 6, in the order the function joined them. The instance id is
    // passed as well but left out of the text.
    EXPECT_TRUE(JS_LinearStringEqualsAscii(JS_EnsureLinearString(core->getGlobalContext(), asked.toString()),
                                           "1,4,6"));
}

}  // namespace
