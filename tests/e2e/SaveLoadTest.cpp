/*
 * Saves and loads a running game through the same system switches and variables that a game itself
 * would use, and checks what comes back. Each test launches the player, changes the state of scene
 * 20, saves to slot 3 and reads the written file directly. It then changes the state again and
 * requests a load, from the same scene or from another one reached through a switch-controlled
 * link. The helpers look up the play data, objects and camera anew at each call, because a load
 * can replace what an older pointer referred to.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/JsonFile.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Camera.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

constexpr int DOOR = 50;    // on: scene 20 leads to scene 10
constexpr int SCORE = 100;  // a common variable
// The id in the project's objectList, not the id 5 of the scene part that places him.
constexpr int HERO = 1;
constexpr int SWORD = 2;  // connected to the hero by its connect setting 4

// Takes screen ids from flowScreenList, not scene ids. The members text goes in after a comma and
// closes the object, so it must hold at least one member and must not end with a comma. Effects
// and durations are 0, which lets a link be followed within a few frames.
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
        "timeElapsed300": 0, "postMoveChangeSwitchVariable": false, "postMoveSwitchVariableAssignList": [], )" +
           members + "}";
}

// The start screen leads to scene 20, where the hero stands; scene 20 leads
// to scene 10 while the Door switch is on.
std::string projectJson() {
    // Screen 1 is the start and screen 3 stands for scene 20. The condition list is empty, so
    // nothing has to be set for the game to enter the hall.
    const std::string start = flowLink(7, 1, 3, R"("changeConditionType": 0, "switchVariableChanged": false,
        "switchVariableConditionList": [])");
    // From screen 3 to screen 2, that is from scene 20 to scene 10, on condition of switch 50. The
    // saved state has this switch off, which matters after a load: if it stayed on, the hall would
    // lead straight back to the cellar.
    const std::string door = flowLink(9, 3, 2, R"("changeConditionType": 1, "switchVariableChanged": true,
        "switchVariableConditionList": [{"swtch": true, "switchObjectId": 0, "switchQualifierId": 0,
            "switchId": 50, "switchValue": 0, "variableObjectId": 0, "variableQualifierId": 0, "variableId": 0,
            "compareOperator": 0, "compareValueType": 0, "comparedValue": 0, "comparedVariableObjectId": 0,
            "comparedVariableQualifierId": 0, "comparedVariableId": 0}])");
    // The sword is no scene part, so the hero's connect setting is what brings it into the game.
    // Scene 10 places no objects at all, so a hero found after a load from there must have been
    // remade. The switch and the variable are both marked toBeSaved, as the tests expect them
    // back.
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
      "gameInformation": {"title": "Saves", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "switchList": [{"id": 50, "name": "Door", "folder": false, "initialValue": false, "toBeSaved": true,
                      "memo": ""}],
      "variableList": [{"id": 100, "name": "Score", "folder": false, "initialValue": 0, "toBeSaved": true,
                        "memo": ""}],
      "transitionFlow": {"flowScreenList": [
          {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 10},
          {"id": 3, "scene": true, "sceneMenuId": 20}],
        "flowLinkList": [)" +
           start + "," + door + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "objectGroup": ["Players", "Enemies"],
      "animationList": [{"id": 10, "name": "hero", "folder": false, "type": 0,
        "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
        "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
          "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]}]}],
      "objectList": [{"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true,
        "appearCondition": 1, "animationId": 10, "initialActionId": 1,
        "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}],
        "connectSettingFlag": true,
        "connectSettingList": [{"id": 4, "name": "sword", "objectId": 2, "objectSwitch": true,
          "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 0, "adjustX": 10, "adjustY": 0}]},
        {"id": 2, "name": "Sword", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
         "actionList": [{"id": 1, "name": "Hold"}]}],
      "sceneList": [
        {"id": 10, "name": "Cellar", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 20, "name": "Hall", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [{"id": 5, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0,
           "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 100, "y": 100,
           "scalingX": 100, "scalingY": 100}]}]})";
}

class SaveLoadTest : public e2etest::PlayerFixture {
protected:
    SaveLoadTest() : PlayerFixture("Saves", projectJson()) {}

    // Asks the manager each time, so a test that has just loaded does not work on play data from
    // before.
    static zerv::data::PlayData* playData() { return GameManager::getInstance()->getPlayData(); }
    static void turnOn(int switchId) { playData()->getCommonSwitchData(switchId)->setValue(true); }
    // Gives the first object with the hero's id, or null when there is no scene or no hero in it.
    // The scene keeps ownership, so fetch the pointer again after a load or a change of scene.
    static zerv::Object* hero() {
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        if (!scene) return nullptr;
        for (const auto& object : scene->getObjectAll(zerv::SceneLayer::EnumType::Scene))
            if (object->getObjectData() && object->getObjectData()->getId() == HERO) return object.get();
        return nullptr;
    }
    // Collects all matches instead of stopping at the first, so that a sword made twice shows up
    // as a size of 2.
    static std::vector<zerv::Object*> swords() {
        std::vector<zerv::Object*> found;
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        if (!scene) return found;
        for (const auto& object : scene->getObjectAll(zerv::SceneLayer::EnumType::Scene))
            if (object->getObjectData() && object->getObjectData()->getId() == SWORD) found.push_back(object.get());
        return found;
    }
    // The scene's camera holds an engine camera, and the anchor point is set on the inner one. The
    // result is null if the scene or its camera is absent.
    static engine::Camera* engineCamera() {
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene && scene->getCamera() ? scene->getCamera()->getCamera() : nullptr;
    }
    // System switches sit in the same table as the project's own, with the enum value as id.
    // Turning one on merely asks for the action; frames must run before it is carried out.
    static void request(zerv::data::EnumProjectSystemSwitch id) { turnOn(static_cast<int>(id)); }
};

TEST_F(SaveLoadTest, ALoadBringsBackTheSwitchesVariablesAndThePlayersPlaceAlsoAcrossAScene) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runFrames(101);  // the logo, then the scene
    ASSERT_EQ(currentSceneId(), 20);
    ASSERT_NE(hero(), nullptr);

    // Saved: score 7, the hero at (150, 60), in slot 3.
    zerv::data::PlayVariableData* score = playData()->getCommonVariableData(SCORE);
    score->setValue(7);
    hero()->setPosition(engine::Vec2(150.0f, 60.0f));
    // Slot and request are both set before the next frame runs, so the save finds the slot number
    // already in place.
    playData()->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot))->setValue(3);
    turnOn(static_cast<int>(zerv::data::EnumProjectSystemSwitch::SaveFile));
    runFrames(2);
    const std::string slot = GameManager::getInstance()->getSaveFilePath(3);
    rapidjson::Document document;
    // The file is read on its own and not just loaded back, since a wrong value written and read
    // in the same wrong way would otherwise go unnoticed.
    ASSERT_TRUE(JsonFile::parse(apptest::readFile(slot), document, slot));
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(document["sceneData"]["sceneId"].GetInt(), 20);
    // The list is a JSON object, so its one entry is taken by position and the test does not
    // depend on the key. The count of one also shows that the sword gets no entry of its own.
    ASSERT_EQ(document["playerDataList"].MemberCount(), 1u);
    const rapidjson::Value& saved = document["playerDataList"].MemberBegin()->value;
    // Exact comparison works because 150 and 60 have exact float and double forms.
    EXPECT_EQ(saved["px"].GetDouble(), 150.0);
    EXPECT_EQ(saved["py"].GetDouble(), 60.0);
    EXPECT_TRUE(playData()->getCommonSwitchData(static_cast<int>(zerv::data::EnumProjectSystemSwitch::FileExists))
                    ->getValue());

    // Changed in the same scene, then loaded: all comes back.
    score->setValue(1);
    // Turned on in the same frame as the load request, so the link to scene 10 and the load
    // compete. The load has to win: the scene stays 20 and the switch is off again.
    turnOn(DOOR);
    hero()->setPosition(engine::Vec2(20.0f, 20.0f));
    turnOn(static_cast<int>(zerv::data::EnumProjectSystemSwitch::LoadFile));
    // One frame is enough here, as a load within the same scene goes without the fades that a
    // change of scene brings.
    runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    // Fetched again because the load may have rebuilt the play data and left the earlier pointer
    // stale.
    score = playData()->getCommonVariableData(SCORE);
    EXPECT_EQ(score->getValue(), 7.0);
    EXPECT_FALSE(playData()->getCommonSwitchData(DOOR)->getValue());
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(150.0f, 60.0f));

    // The door leads to scene 10, where the game changes again and loads:
    // the saved scene comes back with the hero where it was.
    turnOn(DOOR);
    runFrames(3);
    ASSERT_EQ(currentSceneId(), 10);
    // Confirms that no hero is left before the load, so the one found later cannot be a survivor.
    EXPECT_EQ(hero(), nullptr);
    // Differs from the saved 7 and from the earlier 1, so a load that did nothing is told apart
    // from one that worked.
    playData()->getCommonVariableData(SCORE)->setValue(2);
    turnOn(static_cast<int>(zerv::data::EnumProjectSystemSwitch::LoadFile));
    // Another scene: a second's fade to black, the switch, a second's fade
    // back in, with the game standing still.
    runFrames(31);
    // The same pointer is used again after the scene has changed: the layer stays while the scene
    // it shows is replaced.
    auto* layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::LoadFade);
    EXPECT_EQ(currentSceneId(), 10);
    // Half a second into a one-second fade the opacity is near 255 / 2, about 128. It moves by
    // about 4 a frame at sixty frames a second, so a tolerance of 12 allows for nearly three
    // frames.
    EXPECT_NEAR(layer->getFadeSpriteBefore()->getOpacity(), 128, 12);
    // This makes 71 frames since the request: the 60 of the fade to black are over and the fade
    // back in has begun, so the scene is already 20 while the state is still LoadFade.
    runFrames(40);
    EXPECT_EQ(currentSceneId(), 20);
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::LoadFade);
    // Now 131 frames have run, past the 120 that both fades take together, so the transition must
    // be idle and its sprite hidden.
    runFrames(60);
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    EXPECT_FALSE(layer->getFadeSpriteBefore()->isVisible());
    EXPECT_EQ(currentSceneId(), 20);
    EXPECT_EQ(playData()->getCommonVariableData(SCORE)->getValue(), 7.0);
    EXPECT_FALSE(playData()->getCommonSwitchData(DOOR)->getValue());
    ASSERT_NE(hero(), nullptr);
    EXPECT_EQ(hero()->getPosition(), engine::Vec2(150.0f, 60.0f));
    EXPECT_EQ(GameManager::getInstance()->getLoadBit(), 15);
}

TEST_F(SaveLoadTest, ALoadInAnotherSceneRemakesTheConnectedObjectOnceAndTheCameraAnchor) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runFrames(101);
    ASSERT_EQ(currentSceneId(), 20);
    ASSERT_NE(hero(), nullptr);
    // The starting point for the later count: one sword in the scene and one entry in the hero's
    // connect list, before anything is saved.
    ASSERT_EQ(swords().size(), 1u);
    ASSERT_EQ(hero()->getConnectObjectList().size(), 1u);
    // Kept as a number, because the sword it belongs to is gone by the time of the load. It is
    // compared with the file, which must name this very instance.
    const int swordInstance = swords()[0]->getInstanceId();
    ASSERT_NE(engineCamera(), nullptr);

    // Saved with the camera anchored at its centre.
    engineCamera()->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    playData()->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot))->setValue(3);
    request(zerv::data::EnumProjectSystemSwitch::SaveFile);
    runFrames(2);
    rapidjson::Document document;
    const std::string slot = GameManager::getInstance()->getSaveFilePath(3);
    ASSERT_TRUE(JsonFile::parse(apptest::readFile(slot), document, slot));
    ASSERT_EQ(document["playerDataList"].MemberCount(), 1u);
    // The sword is saved inside the hero's entry, by instance id and by the connect setting that
    // made it. Setting 4 is the id in connectSettingList, not the sword's object id 2.
    const rapidjson::Value& connections = document["playerDataList"].MemberBegin()->value["connectObject"];
    ASSERT_EQ(connections.Size(), 1u);
    EXPECT_EQ(connections[0]["instanceId"].GetInt(), swordInstance);
    EXPECT_EQ(connections[0]["settingId"].GetInt(), 4);
    EXPECT_EQ(document["sceneData"]["camAnchorX"].GetDouble(), 0.5);

    // In scene 10, anchored as a new camera is; the load goes back to 20.
    engineCamera()->setAnchorPoint(engine::Vec2::ZERO);
    turnOn(DOOR);
    runFrames(3);
    ASSERT_EQ(currentSceneId(), 10);
    request(zerv::data::EnumProjectSystemSwitch::LoadFile);
    // The same total as the 31 + 40 + 60 frames of the test above, enough for both fades of a load
    // into another scene.
    runFrames(131);
    ASSERT_EQ(currentSceneId(), 20);
    ASSERT_NE(hero(), nullptr);
    // One sword, carried by the hero: the saved one remade as its connected
    // object, no loose copy beside it.
    const std::vector<zerv::Object*> found = swords();
    ASSERT_EQ(found.size(), 1u);
    // The cast tells a connected object from an ordinary one with the same object id; a loose copy
    // would give null.
    const auto* sword = dynamic_cast<const zerv::ConnectObject*>(found[0]);
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->getConnectBaseObject(), hero());
    ASSERT_EQ(hero()->getConnectObjectList().size(), 1u);
    // The connection is checked from both sides: the sword names the hero as its base, and the
    // hero's list holds this same object and not a second one.
    EXPECT_EQ(hero()->getConnectObjectList()[0].get(), found[0]);
    ASSERT_NE(engineCamera(), nullptr);
    EXPECT_EQ(engineCamera()->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

}  // namespace
