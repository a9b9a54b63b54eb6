/*
 * Runs the player on a project with two scenes joined by a portal and checks that a hero who
 * stands in one end is taken to the other end's scene. The project text is built with or without a
 * key condition, and two fixtures choose between the variants. Both tests first run the player
 * until the hero's scene appears, then count frames from that point. One expects the move at once,
 * the other expects none until the key is pressed.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
// After the fixture: GLEW's header must come before any GL header.
#include <GLFW/glfw3.h>
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "engine/input/InputDispatcher.h"

namespace {

// End A of portal 4 covers (60, 60)-(140, 140) of scene 20, where the hero
// stands; end B lies in scene 30. The hero's animation gives it a 16 x 16
// wall area, which an object needs to go through a portal, and the player
// group gives it a place in the layer's detections. With keyInput
// the move also waits for operation key 1 (Z on the keyboard).
std::string projectJson(bool keyInput) {
    // The key condition is the one member that differs between the two tests. Both durations are
    // 0, so the move needs no time for its effects and a handful of frames is enough to see it
    // finish.
    const std::string moveSetting = R"({"id": 4,
        "preMoveEffect": 11, "preMoveDuration300": 0, "preMoveBgmChangeType": 3, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 2, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 11, "postMoveDuration300": 0, "postMoveBgmChangeType": 3,
        "postMoveBgmChangeTiming": 2, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false,
        "postMoveObjectActionList": [],
        "preMoveConditionType": 0, "preMoveConditionDuration300": 0, "preMoveSwitchVariableCondition": false,
        "preMoveSwitchVariableConditionList": [], "preMoveInvalidateTouchedPlayer": false,
        "preMoveKeepDisplay": false, "preMoveChangeSwitchVariable": false, "preMoveSwitchVariableAssignList": [],
        "preMoveKeyInput": )" + std::string(keyInput ? "true" : "false") +
                                    R"(, "preMoveOperationKeyId": 1, "preMoveTouchedSwitchVariableCondition": false,
        "preMoveTouchedSwitchVariableConditionList": [], "postMoveOnlyTransportPlayersTouching": true,
        "postMoveShowPlayersInTouchedOrder": false, "postMoveShowDuration300": 0})";
    // The hero's place (100, 100) is the middle of the first area, which starts at 60 and is 80
    // wide and high. The same move setting fills both entries of moveSettingList, so the key
    // condition holds whichever entry is used.
    const std::string portal = R"({"id": 4, "name": "Door", "folder": false, "reverseMoveSettingSame": true,
        "areaSettingList": [
          {"sceneId": 20, "layerIndex": 0, "x": 60, "y": 60, "width": 80, "height": 80,
           "keepHorzPosition": false, "keepVertPosition": false, "rePortalDirectionBit": 0},
          {"sceneId": 30, "layerIndex": 0, "x": 200, "y": 40, "width": 40, "height": 40,
           "keepHorzPosition": false, "keepVertPosition": false, "rePortalDirectionBit": 0}],
        "movableList": [true, true], "moveSettingList": [)" +
                               moveSetting + "," + moveSetting + "]}";
    std::string opening = e2etest::projectOpening("Door", 320, 180);
    const std::string noPortals = R"("transitionPortalList": [])";
    // The opening already holds an empty portal list, so that text is swapped out; appending a
    // second member of the same name would leave a duplicate key. The text must match exactly: if
    // it is not found, find() gives npos and replace() throws std::out_of_range.
    opening.replace(opening.find(noPortals), noPortals.size(), R"("transitionPortalList": [)" + portal + "]");
    // Ids tie the parts together: the placed part's objectId 1 is the hero, his animationId 10 is
    // the animation with the wall area, and his group 0 is "Players". The mapping's id 1 is the
    // key that preMoveOperationKeyId asks for.
    return opening + R"(,
      "objectGroup": ["Players", "Enemies"],
      "inputMapping": {"inputMappingList": [{"id": 1, "system": false, "keyId": 1, "custom1Input": -1,
        "custom2Input": -1, "diInput": -1, "pcInput": 122}]},
      "animationList": [
        {"id": 10, "name": "hero", "folder": false, "type": 0,
         "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
         "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
           "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
           "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
             {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]}]}]}]}],
      "objectList": [
        {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true, "appearCondition": 1,
         "animationId": 10, "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}]}],
      "sceneList": [
        {"id": 20, "name": "Hall", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [{"id": 5, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0,
           "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 100, "y": 100,
           "scalingX": 100, "scalingY": 100}]},
        {"id": 30, "name": "Cellar", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

class PortalMoveTest : public e2etest::PlayerFixture {
protected:
    // TEST_F constructs a fixture without arguments, so the parameter needs a default. The choice
    // has to be made here because the project text is handed to the base constructor.
    explicit PortalMoveTest(bool keyInput = false) : PlayerFixture("Door", projectJson(keyInput)) {}

    // Starts the player and runs it until scene 20 is shown.
    void startInTheHall(AppDelegate& app) {
        app.initGLContextAttrs();
        // A failed ASSERT returns from this helper alone, not from the test. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, which stops the test as well.
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // Stops at the first frame that shows scene 20, with 200 frames as the limit. A fixed
        // count could run too far, since without the key condition the portal takes the hero away
        // within a few frames.
        for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
        ASSERT_EQ(currentSceneId(), 20);
    }
};

// Gives the key variant a fixture of its own, because a test cannot pass an argument to its
// fixture's constructor.
class PortalKeyMoveTest : public PortalMoveTest {
protected:
    PortalKeyMoveTest() : PortalMoveTest(true) {}
};

TEST_F(PortalMoveTest, APlayerStandingInAPortalEndIsTakenToTheOtherEndsScene) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(startInTheHall(app));
    runFrames(4);
    EXPECT_EQ(currentSceneId(), 30);
    GameManager* manager = GameManager::getInstance();
    // The id shows that the scene changed through portal 4 and not by some other route.
    EXPECT_EQ(manager->getTransitionPortalId(), 4);
    // The move is over: the game runs on.
    for (int frame = 0; frame < 4 && manager->isSceneChanging(); ++frame) runFrames(1);
    // The loop above waits at most four frames and ends early once the change is over, so a move
    // that never finishes fails here instead of hanging.
    EXPECT_FALSE(manager->isSceneChanging());
}

TEST_F(PortalKeyMoveTest, WithTheKeyConditionThePlayerWaitsForTheKey) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(startInTheHall(app));
    // Without the key condition four frames are enough for the move, so staying in scene 20 for
    // thirty shows that the condition holds it back.
    runFrames(30);
    EXPECT_EQ(currentSceneId(), 20);

    // The press is queued, so frames must run before the game can act on it. No release follows,
    // which leaves the key down during the next four frames.
    engine::InputDispatcher::getInstance()->queueKey(GLFW_KEY_Z, 52, GLFW_PRESS);
    runFrames(4);
    EXPECT_EQ(currentSceneId(), 30);
}

}  // namespace
