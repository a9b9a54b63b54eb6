/*
 * Plays a small project through the application's real start-up and checks that one key press
 * moves a placed object from its first action to the linked one. The project text goes to the
 * fixture; the test then steps frames until the scene has settled, looks up the object and queues
 * the key between two frames. The object's current action and the debug log are both read before
 * and after the press, so the change can be tied to it. The lookup has to follow the scene change,
 * because the object belongs to a layer of the current scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
// After the fixture: GLEW's header must come before any GL header.
#include <GLFW/glfw3.h>
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "debug/DebugManager.h"
#include "engine/input/InputDispatcher.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

// One scene with one placed object: Idle leads to Run while the A key
// (Z on the keyboard) is triggered; Run starts with a wait.
const char* const kProject = R"({
  "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
  "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
  "gameInformation": {"title": "Runner", "language": ["en_US"], "mainLanguage": "en_US"},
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
    {"id": 1, "name": "Runner", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [
       {"id": 1, "name": "Idle"},
       {"id": 2, "name": "Run", "objCommandList": [{"id": 1, "commandType": 34, "wait": {"duration300": 0}}]}],
     "actionLinkList": [
       {"id": 1, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0, "useInput": true,
        "inputConditionList": [{"id": 1, "operationKeyId": 1, "triggerType": 1, "condAnd": false,
          "directionBit": 0, "directionInputType": 0, "useKey": true, "acceptFrameCount": 0}]}]}],
  "sceneList": [
    {"id": 20, "name": "Track", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}},
     "scenePartList": [{"id": 5, "name": "runner", "folder": false, "partType": 0, "layerIndex": 0,
       "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 50, "y": 50,
       "scalingX": 100, "scalingY": 100}]}]})";

class ObjectActionInputTest : public e2etest::PlayerFixture {
protected:
    ObjectActionInputTest() : PlayerFixture("Runner", kProject) {}

    // Searches by the id of the scene part, 5 in scenePartList, not by the object's id, which is
    // 1. The part's layerIndex 0 is found under layer 1 here. Returns null without a scene, a
    // layer or a match. The layer's list owns the object, so the raw pointer is good only while
    // that list keeps it.
    static zerv::Object* runner() {
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        zerv::SceneLayer* layer = scene ? scene->getSceneLayer(1) : nullptr;
        if (!layer) return nullptr;
        for (const auto& object : layer->getObjectList()) {
            // The part data is tested for null before its id is read; an object without any is
            // passed over.
            if (object->getScenePartObjectData() && object->getScenePartObjectData()->getId() == 5)
                return object.get();
        }
        return nullptr;
    }
    // A scene change or its effect is still running.
    static bool changing() {
        // The current layer may be something other than a GameScene. The cast then gives null and
        // isSceneChanging alone decides.
        const auto* layer = dynamic_cast<const GameScene*>(GameManager::getInstance()->getCurrentLayer());
        return GameManager::getInstance()->isSceneChanging() ||
               (layer && layer->getTransitionState() != GameScene::TransitionState::Idle);
    }
    // Each line ends in a newline, so a search text without one cannot match across two log lines.
    static std::string consoleText() {
        std::string text;
        for (const std::string& line : zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            text += line + "\n";
        return text;
    }
};

TEST_F(ObjectActionInputTest, AKeyPressChangesTheActionOnTheNextFrameAndLogsItsFirstCommand) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The logo, then the flow's change into the scene: however many frames
    // they take, the case starts once the scene runs on its own.
    for (int frame = 0; frame < 300 && (currentSceneId() != 20 || changing()); ++frame) runFrames(1);
    // The loop above also ends when its 300 frames run out, so both of its conditions are asserted
    // again here. A project that never settles fails at this point instead of hanging.
    ASSERT_EQ(currentSceneId(), 20);
    ASSERT_FALSE(changing());
    zerv::Object* object = runner();
    ASSERT_NE(object, nullptr);
    // Frames without input show that the link does not fire by itself: the object stays in action
    // 1, its initialActionId.
    runFrames(5);
    EXPECT_EQ(object->getCurrentObjectAction()->getId(), 1);
    // The log must lack this line now, or the same search after the press could find an older
    // entry.
    EXPECT_EQ(consoleText().find("[runner->Run]:Wait"), std::string::npos);

    // The link's operationKeyId 1 meets keyId 1 in inputMapping, which is bound to the Z key. Only
    // a press is queued, with no release.
    engine::InputDispatcher::getInstance()->queueKey(GLFW_KEY_Z, 52, GLFW_PRESS);
    // Exactly one frame, since the case is about the very next one; running more would let a late
    // change pass.
    runFrames(1);
    EXPECT_EQ(object->getCurrentObjectAction()->getId(), 2);
    // The log names the placed part "runner", in lower case, and the action "Run", not the
    // object's own name "Runner".
    EXPECT_NE(consoleText().find("[runner->Run]:Wait"), std::string::npos) << consoleText();
}

}  // namespace
