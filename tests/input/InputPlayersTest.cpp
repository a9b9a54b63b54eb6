/*
 * Runs the real input manager inside a small game and checks how controllers are shared among
 * players and how key queries are answered. Tests queue raw device events, let update() replay
 * them, ask the manager what a player sees, and close the frame with afterUpdate(). Player
 * variables in the play data link the two sides: the manager writes a claimed controller into them
 * and also obeys values set from outside. The second fixture adds a fake scene with one object to
 * test presses that come slightly before they are asked for. The managers are singletons, so each
 * test builds them anew and purges them afterwards.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/input/InputDispatcher.h"
#include "input/InputController.h"
#include "input/InputDataRaw.h"
#include "input/InputManager.h"

using namespace controllertest;
using engine::Vec2;
using TriggerType = InputManager::TriggerType;

namespace {

const char* const XBOX = "Xbox 360 Controller";
const char* const OTHER_PAD = "Generic USB Joystick";

// Z and X on the keyboard, buttons 0 and 1 on every pad: A and CANCEL.
const std::vector<Row> kRows = {
    {1, KEY_A, 0, 0, 0, pcKey(CODE_Z)},
    {2, KEY_CANCEL, 1, 1, 1, pcKey(CODE_X)},
};

// The input manager inside a game manager that holds a project of a given
// number of players and its play state. Frames are driven by hand: the
// input update, then what the game asks, then the after-update.
class InputPlayersTest : public ::testing::Test {
protected:
    void SetUp() override { start(2); }
    void TearDown() override { stop(); }

    // Builds the game for the given number of players. The input manager is not purged here, so a
    // test that wants another player count must call stop() first. The folder name holds the
    // process id, which keeps test processes running at the same time out of each other's files.
    void start(int players) {
        engine::InputDispatcher::purge();
        engine::Director::purge();
        GameManager::purge();
        writable = engine::FileUtils::getInstance()->getWritablePath();
        folder = std::filesystem::temp_directory_path() / ("zerv-input-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
        GameManager::setApplicationPath(folder.string() + "/");

        game = GameManager::getInstance();
        const std::string text =
            R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
                "playerCount": )" +
            std::to_string(players) + "}";
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        engine::RefPtr<zerv::data::ProjectData> project;
        {
            LogCapture quiet;  // the minimal project lacks optional members
            project = zerv::data::ProjectData::create(doc, "game/");
        }
        ASSERT_TRUE(project);
        game->setProjectData(project);
        // The play data is created from the project, so the project has to exist first. It holds
        // the common variables that the helpers below read and write.
        game->setPlayData(zerv::data::PlayData::create(project.get()));

        manager = InputManager::getInstance();
        ASSERT_TRUE(manager->init(mapping(kRows).get()));
        raw = manager->getInputDataRaw();
    }
    void stop() {
        InputManager::purge();
        GameManager::purge();
        engine::Director::purge();
        engine::InputDispatcher::purge();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(writable);
        // The overload with an error code keeps a failed removal from throwing out of TearDown().
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void update() { manager->update(1.0f / 60.0f); }
    void afterUpdate() { manager->afterUpdate(1.0f / 60.0f); }
    // A whole frame with no question asked in between. Tests that need the view of the game in the
    // middle of a frame call the two halves themselves and ask after update().
    void frame() {
        update();
        afterUpdate();
    }

    zerv::data::PlayVariableData* variable(int id) { return game->getPlayData()->getCommonVariableData(id); }
    // The variable of player 1 has id 18 and that of player 2 has id 19. The value is a controller
    // id: 0 is the keyboard, n + 1 is gamepad n, and -1 means no controller.
    double playerVariable(int player) { return variable(17 + player)->getValue(); }
    void setPlayerVariable(int player, double value) { variable(17 + player)->setValue(value); }
    // The controller the player really holds, or -1. It can differ from playerVariable(), which
    // may name a controller that the player has not taken up yet or cannot get.
    int selected(int player) {
        const InputController* controller = manager->getSelectController(player);
        return controller ? controller->getId() : -1;
    }
    // Connecting is a queued event like the others, so a frame must pass before the controller of
    // this pad can be used.
    void connect(int pad, const char* name = XBOX) {
        raw->registerConnected(pad, name);
        frame();
    }

    GameManager* game = nullptr;
    InputManager* manager = nullptr;
    InputDataRaw* raw = nullptr;
    std::filesystem::path folder;
    std::string writable;
};

// Seventeen is the keyboard plus 16 gamepads. Controller 0 has gamepad number -1, and controller
// 16 belongs to gamepad 15, so id 17 is the first without a controller.
TEST_F(InputPlayersTest, InitMakesSeventeenControllersAndNoPlayers) {
    ASSERT_EQ(manager->getInputControllerList().size(), 17u);
    for (int id = 0; id < 17; ++id) {
        const InputController* controller = manager->getController(id);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->getId(), id);
        EXPECT_EQ(controller->getGamepadNo(), id - 1);
        EXPECT_EQ(controller->getInputMappingData(), manager->getInputMappingData());
    }
    EXPECT_EQ(manager->getController(0)->getController(), InputController::CONTROLLER_KEYBOARD);
    EXPECT_EQ(manager->getController(17), nullptr);
    EXPECT_TRUE(manager->getSelectInputControllerList().empty());
}

TEST_F(InputPlayersTest, AnOperationKeyReachesThePlayerWhoseControllerHasIt) {
    connect(0);
    setPlayerVariable(1, 0);  // the keyboard
    setPlayerVariable(2, 1);  // gamepad 0
    frame();
    ASSERT_EQ(selected(1), 0);
    ASSERT_EQ(selected(2), 1);

    raw->registerKeyPressed(CODE_Z, 0);
    update();
    EXPECT_TRUE(manager->isPressed(KEY_A, 1));
    EXPECT_TRUE(manager->isTriggered(KEY_A, 1));
    EXPECT_FALSE(manager->isPressed(KEY_A, 2));
    EXPECT_TRUE(manager->isReleasing(KEY_A, 2));
    EXPECT_TRUE(manager->isPressed(KEY_A, 0)) << "player 0 asks every controller";
    EXPECT_FALSE(manager->isReleasing(KEY_A, 0)) << "idle only when idle everywhere";
    EXPECT_FALSE(manager->isPressed(KEY_A, 3)) << "player 3 has no controller";
    // A player without a controller gets false both for pressed and for idle, so one answer is not
    // the opposite of the other. isNoneInput() still reports true for that player.
    EXPECT_FALSE(manager->isReleasing(KEY_A, 3));
    EXPECT_FALSE(manager->isNoneInput(1));
    EXPECT_TRUE(manager->isNoneInput(2));
    EXPECT_TRUE(manager->isNoneInput(3));
    EXPECT_FALSE(manager->isNoneInput(0));
    // Only the listed keys are looked at: KEY_A is down, so a list without it reports no input and
    // a list with it does not. An empty list has nothing to find and gives true.
    EXPECT_TRUE(manager->isNoneInputWithin({KEY_B, KEY_CANCEL}, 1));
    EXPECT_FALSE(manager->isNoneInputWithin({KEY_B, KEY_A}, 1));
    EXPECT_TRUE(manager->isNoneInputWithin({}, 1));
    afterUpdate();

    // The keyboard release and the pad press fall into the same replay, yet each player sees only
    // the change on their own controller.
    raw->registerButtonDown(0, XBOX, 0);
    raw->registerKeyReleased(CODE_Z, 0);
    update();
    EXPECT_TRUE(manager->isTriggered(KEY_A, 2));
    EXPECT_TRUE(manager->isReleased(KEY_A, 1));
    EXPECT_FALSE(manager->isPressed(KEY_A, 1));
    EXPECT_TRUE(manager->isPressed(3, Vec2(0, 0), KEY_A, 2)) << "pads ignore the direction";
    afterUpdate();
}

// Z is held by player 1 when a move begins. Queries must then answer false, and the queued events
// must survive until the move is over.
TEST_F(InputPlayersTest, NoAnswersWhileTheSceneChanges) {
    setPlayerVariable(1, 0);
    frame();
    raw->registerKeyPressed(CODE_Z, 0);
    frame();
    ASSERT_TRUE(manager->isPressed(KEY_A, 1));

    for (bool portal : {false, true}) {
        SCOPED_TRACE(portal ? "portal move" : "scene move");
        portal ? game->setIsPortalMoving(true) : game->setIsSceneMoving(true);
        raw->registerKeyPressed(CODE_W, 0);
        raw->registerKeyReleased(CODE_Z, 0);  // tapped during the move
        raw->registerKeyPressed(CODE_Z, 0);
        raw->registerKeyReleased(CODE_Z, 0);
        update();
        for (int player : {0, 1}) {
            EXPECT_FALSE(manager->isPressed(KEY_A, player));
            EXPECT_FALSE(manager->isTriggered(KEY_A, player));
            EXPECT_FALSE(manager->isReleased(KEY_A, player));
            EXPECT_FALSE(manager->isReleasing(KEY_B, player)) << "not even idle";
            EXPECT_FALSE(manager->isPressed(8, Vec2(0, 0), KEY_A, player));
            EXPECT_FALSE(manager->isTriggered(KEY_A, player, TriggerType::Triggered, 5, 10));
        }
        // The four events are W down and Z up, down, up. If update() replayed them during the
        // move, their triggered and released states would pass while all queries answer false.
        EXPECT_EQ(raw->getRegisteredData().size(), 4u) << "the events wait for the end of the move";
        afterUpdate();

        game->setIsSceneMoving(false);
        game->setIsPortalMoving(false);
        update();  // the first frame after the move replays them
        EXPECT_TRUE(manager->isReleased(KEY_A, 1));
        EXPECT_TRUE(manager->isTriggered(KEY_A, 1));
        EXPECT_FALSE(manager->isPressed(KEY_A, 1));
        afterUpdate();
        // Brings back the starting state for the second round: W up and Z held. The first frame
        // replays the press and the second leaves Z held without its trigger.
        raw->registerKeyReleased(CODE_W, 0);
        raw->registerKeyPressed(CODE_Z, 0);
        frame();
        frame();
    }
}

// A claim takes two frames. The first writes controller id 2 into the variable of player 1, and
// the next update() makes it the selected controller. The button has not been released, so the
// press that made the claim is still seen as held then.
TEST_F(InputPlayersTest, APressedPadGoesToTheFirstPlayerWithoutAController) {
    connect(0);
    connect(1);
    raw->registerButtonDown(1, XBOX, 0);  // gamepad 1 is controller 2
    update();
    afterUpdate();
    EXPECT_EQ(playerVariable(1), 2);
    EXPECT_EQ(playerVariable(2), -1) << "player 2 does not get the same controller";
    EXPECT_EQ(selected(1), -1) << "the player takes it up in the next frame";

    update();
    EXPECT_EQ(selected(1), 2);
    EXPECT_TRUE(manager->isPressed(KEY_A, 1));
    afterUpdate();
    EXPECT_EQ(playerVariable(2), -1) << "a player's own controller is not offered to another";
}

// Controller 5 is pressed first here and still wins, while in the next test the winner is pressed
// last. Together they show that the place in the controller list decides, not the order of the
// events.
TEST_F(InputPlayersTest, SeveralControllersPressedInOneFrameTheLastInTheListWins) {
    stop();
    start(1);
    connect(0);
    connect(4, OTHER_PAD);
    raw->registerButtonDown(4, OTHER_PAD, 0);  // controller 5
    raw->registerKeyPressed(CODE_Z, 0);        // controller 0
    raw->registerButtonDown(0, XBOX, 0);       // controller 1
    frame();
    EXPECT_EQ(playerVariable(1), 5);
    update();
    EXPECT_EQ(selected(1), 5);
}

// Player 1 ends up with controller 2, the later one in the list. Controller 1 stays free for
// player 2 in the same frame, so neither press is lost.
TEST_F(InputPlayersTest, TwoPlayersShareOutTheControllersPressedInOneFrame) {
    connect(0);
    connect(1);
    raw->registerButtonDown(0, XBOX, 0);
    raw->registerButtonDown(1, XBOX, 0);
    frame();
    EXPECT_EQ(playerVariable(1), 2) << "the last pressed in controller order";
    EXPECT_EQ(playerVariable(2), 1) << "the one player 1 did not keep";
    update();
    EXPECT_EQ(selected(1), 2);
    EXPECT_EQ(selected(2), 1);
}

// A press claims a controller only if the mapping knows it and it is not CANCEL alone. CANCEL does
// not block a claim made by another mapped key in the same frame.
TEST_F(InputPlayersTest, WhatClaimsAControllerAndWhatDoesNot) {
    struct Case {
        const char* name;
        std::function<void(InputDataRaw&)> input;
        double expected;  // player 1's variable after the frame
    };
    const Case cases[] = {
        {"a mapped key", [](InputDataRaw& r) { r.registerKeyPressed(CODE_Z, 0); }, 0},
        {"CANCEL alone", [](InputDataRaw& r) { r.registerKeyPressed(CODE_X, 0); }, -1},
        {"CANCEL and a mapped key",
         [](InputDataRaw& r) {
             r.registerKeyPressed(CODE_Z, 0);
             r.registerKeyPressed(CODE_X, 0);
         },
         0},
        {"an unmapped key", [](InputDataRaw& r) { r.registerKeyPressed(CODE_W, 0); }, -1},
        {"an unmapped pad button", [](InputDataRaw& r) { r.registerButtonDown(2, XBOX, 5); }, -1},
        {"a mapped pad button", [](InputDataRaw& r) { r.registerButtonDown(2, XBOX, 0); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new game with one player, because a claim left from the case before
        // would keep the player from taking another controller.
        stop();
        start(1);
        c.input(*raw);
        update();  // the pad connects in this replay and its controller follows it
        afterUpdate();
        EXPECT_EQ(playerVariable(1), c.expected);
    }
}

// Values written from outside take effect in the next frame, even when the player already holds a
// controller. A value that names a pad which is not connected leaves the player with none.
TEST_F(InputPlayersTest, PlayersFollowTheirVariables) {
    connect(0);
    connect(1);
    setPlayerVariable(1, 1);
    frame();
    ASSERT_EQ(selected(1), 1);

    setPlayerVariable(1, 2);  // another connected controller
    frame();
    EXPECT_EQ(selected(1), 2);

    setPlayerVariable(1, 9);  // gamepad 8 is not connected
    frame();
    EXPECT_EQ(selected(1), -1);

    setPlayerVariable(1, 0);
    frame();
    EXPECT_EQ(selected(1), 0);
    setPlayerVariable(1, -1);
    frame();
    EXPECT_EQ(selected(1), -1);

    // The disconnect and the new variable value meet in one frame. The pad is gone once the replay
    // has run, so player 2 does not get controller 2.
    raw->registerDisconnected(1, XBOX);
    setPlayerVariable(2, 2);
    frame();
    EXPECT_EQ(selected(2), -1) << "controller 2's pad went away";
}

// getPlayControllerId() turns a controller id into a player number and gives the controller to a
// free player if nobody has it. The steps share one game and depend on their order: 3 goes to
// player 1, 7 to player 2, and then 5 finds no one free.
TEST_F(InputPlayersTest, ObjectControllersResolveToPlayers) {
    struct Step {
        int controllerId;
        int player;
    };
    const Step steps[] = {
        {0, -1}, {-2, -1}, {-1, -1}, {99, -1},  // never a player
        {3, 1},                                 // the first free player takes controller 3
        {3, 1},                                 // and keeps it
        {7, 2},                                 // the next free player
        {5, -1},                                // no player left
    };
    for (const Step& s : steps)
        EXPECT_EQ(manager->getPlayControllerId(s.controllerId), s.player) << "controller " << s.controllerId;
    EXPECT_EQ(playerVariable(1), 3);
    EXPECT_EQ(playerVariable(2), 7);
    // The selection is already in place although no frame has run since the calls. No pad was
    // connected either, so this way of assigning does not wait for one.
    EXPECT_EQ(selected(1), 3);
    EXPECT_EQ(selected(2), 7);
}

// The variable alone reserves a controller. Until update() lets player 2 take it up, controller 3
// has no holder, but it may not go to player 1 and the lookup gives -1.
TEST_F(InputPlayersTest, AControllerAnotherPlayerNamesIsNotGivenAway) {
    connect(2);
    setPlayerVariable(2, 3);  // player 2 asks for gamepad 2, not yet taken up
    EXPECT_EQ(manager->getPlayControllerId(3), -1)
        << "player 1 may not take it and player 2's variable is set";
    EXPECT_EQ(playerVariable(1), -1);
    update();
    EXPECT_EQ(manager->getPlayControllerId(3), 2) << "found once player 2 took it up";
}

TEST_F(InputPlayersTest, MouseVariablesFollowTheCursorInTheScene) {
    EXPECT_EQ(variable(22)->getValue(), -1);
    raw->registerMouseMove(100, 140);
    frame();
    EXPECT_EQ(variable(22)->getValue(), -1) << "no scene: not written";

    auto scene = FakeSceneAccess::create();
    manager->setSceneAccess(scene.get());
    EXPECT_EQ(manager->getController(0)->getSceneAccess(), scene.get());
    // No new mouse event is needed: the variables are written from the stored cursor once a scene
    // is there. The raw point (100, 140) reads as (100, 340) in the scene.
    frame();
    EXPECT_EQ(variable(22)->getValue(), 100);
    EXPECT_EQ(variable(23)->getValue(), 340);
    // With the camera node moved, both variables go back to -1 instead of keeping the last
    // position.
    scene->geometry.cameraNodePosition = Vec2(-500, 0);
    frame();
    EXPECT_EQ(variable(22)->getValue(), -1);
    EXPECT_EQ(variable(23)->getValue(), -1);
}

TEST_F(InputPlayersTest, RawDeviceQueriesAndNames) {
    raw->registerKeyPressed(CODE_Z, 0);
    raw->registerKeyPressed(CODE_W, 0);
    update();
    EXPECT_TRUE(manager->isPressedKeyboard(CODE_Z));
    EXPECT_TRUE(manager->isTriggeredKeyboard(CODE_W));
    EXPECT_FALSE(manager->isReleasedKeyboard(CODE_W));
    EXPECT_EQ(manager->getPressedKeyboard(), (std::vector<int>{CODE_Z, CODE_W}));
    raw->registerKeyReleased(CODE_W, 0);
    update();
    // A second update() is enough to end the triggered state of Z and W, even with no
    // afterUpdate() between the two.
    EXPECT_EQ(manager->getTriggeredKeyboard(), std::vector<int>{});
    EXPECT_EQ(manager->getReleasedKeyboard(), std::vector<int>{CODE_W});

    connect(3, "Sony Wireless Controller");
    // This counts the gamepad slots, not the connected pads: only pad 3 is connected here.
    EXPECT_EQ(manager->getGamepadCount(), 16);
    EXPECT_EQ(manager->getTypeInput(3), InputGamepadData::GAMEPAD_WIRELESS);
    EXPECT_EQ(manager->getTypeInput(0), InputGamepadData::GAMEPAD_OTHER);
    EXPECT_FALSE(manager->setIgnored(3, true));
    EXPECT_TRUE(manager->setIgnored(3, false));
    {
        LogCapture log;
        // Valid gamepad numbers are 0 to 15. The three calls use 16, -1 and 20, and each falls
        // back to a harmless answer: other pad, false, and no input.
        EXPECT_EQ(manager->getTypeInput(16), InputGamepadData::GAMEPAD_OTHER);
        EXPECT_FALSE(manager->setIgnored(-1, true));
        EXPECT_TRUE(manager->isNoneInputWithout({}, 20));
        EXPECT_EQ(log.lines.size(), 3u) << "each bad gamepad number is logged";
    }

    EXPECT_EQ(manager->getInputName(1), "A");
    EXPECT_EQ(manager->getInputName(2), "CANCEL");
    EXPECT_EQ(manager->getInputName(3), "");

    // Button 1 is CANCEL's on this pad: left out when row 2 is listed.
    raw->registerButtonDown(3, "Sony Wireless Controller", 1);
    frame();
    EXPECT_FALSE(manager->isNoneInputWithout({}, 3));
    // The list holds mapping row ids to leave out. Leaving out row 1 removes only the button of A,
    // so button 1 still counts as input.
    EXPECT_FALSE(manager->isNoneInputWithout({1}, 3));
    EXPECT_TRUE(manager->isNoneInputWithout({2}, 3));
    EXPECT_TRUE(manager->isNoneInputWithout({}, 0));
}

// --- precede input ---------------------------------------------------------------------------------

constexpr int INSTANCE = 5;

// Tests presses that come before the game asks for them. A query with a window that finds no press
// leaves a request for its key, player and object. A later press that matches the request is
// stored as a hit, and the next such query within the window uses up the hit and answers true.
class PrecedeInputTest : public InputPlayersTest {
protected:
    void SetUp() override {
        InputPlayersTest::SetUp();
        scene = FakeSceneAccess::create();
        // Each entry pairs an object id with its time scale. A scale of 1 ages a hit by one frame
        // per update.
        scene->instances = {{INSTANCE, 1.0f}};
        manager->setSceneAccess(scene.get());
        setPlayerVariable(1, 0);
        frame();
    }
    // Asking also has an effect: a false answer with a window of more than one frame leaves a
    // request behind. Some tests call this only for that and ignore the result.
    bool triggered(int acceptFrames, int player = 1) {
        return manager->isTriggered(KEY_A, player, TriggerType::Triggered, INSTANCE, acceptFrames);
    }
    // Press and release go into one replay, so Z is up again afterwards. A later query can then be
    // answered only by a stored hit, not by a key that is still down.
    void tapZ() {
        raw->registerKeyPressed(CODE_Z, 0);
        raw->registerKeyReleased(CODE_Z, 0);
    }

    engine::RefPtr<FakeSceneAccess> scene;
};

TEST_F(PrecedeInputTest, APressCountsInTheFramesOfTheWindow) {
    // A window of 4 frames: a press in frame N that nothing saw then answers
    // a query in frame N + j while 1 + j < 4.
    for (int j = 1; j <= 4; ++j) {
        SCOPED_TRACE("query in frame N + " + std::to_string(j));
        update();
        EXPECT_FALSE(triggered(4));  // the condition is tested before the press: a request
        afterUpdate();
        tapZ();
        frame();  // frame N: pressed, not asked
        for (int k = 1; k < j; ++k) frame();
        update();
        // The frame of the press counts as 1, so for j = 1 and 2 the ages are 2 and 3 and the
        // query succeeds. For j = 3 the age is 4, which is no longer below the window.
        EXPECT_EQ(triggered(4), 1 + j < 4);
        afterUpdate();
        update();
        EXPECT_FALSE(triggered(4)) << "the press answered once and is gone";
        EXPECT_TRUE(manager->getPrecedeHitList().empty());
        afterUpdate();
        // The failed queries above leave requests behind, which would otherwise record the tap of
        // the next round as well.
        manager->reset(false);
    }
}

// The press is both live and stored as a hit in this frame. The live answer must remove the hit
// too, or the same press would answer again in the next frame.
TEST_F(PrecedeInputTest, APressAskedInItsOwnFrameLeavesNothingBehind) {
    triggered(4);
    tapZ();
    update();
    ASSERT_EQ(manager->getPrecedeHitList().size(), 1u);
    EXPECT_TRUE(triggered(4));
    EXPECT_TRUE(manager->getPrecedeHitList().empty());
    afterUpdate();
    update();
    EXPECT_FALSE(triggered(4));
}

// The repeated first query adds nothing. The other object, player 0 and the released type each
// make a request of their own, which gives four.
TEST_F(PrecedeInputTest, RequestsAreKeptPerKeyPlayerAndInstance) {
    triggered(4);
    triggered(4);
    manager->isTriggered(KEY_A, 1, TriggerType::Triggered, INSTANCE + 1, 4);
    manager->isTriggered(KEY_A, 0, TriggerType::Triggered, INSTANCE, 4);
    manager->isReleased(KEY_A, 1, TriggerType::Released, INSTANCE, 4);
    EXPECT_EQ(manager->getPrecedeRequestList().size(), 4u);

    tapZ();
    update();
    // Every matching request records the press; instance 6 is not in the scene.
    EXPECT_EQ(manager->getPrecedeHitList().size(), 3u);
    afterUpdate();
    update();
    // The tap is over in this frame, so the true answer comes from the stored hit. With a window
    // of 1 only the live state counts, and that is already idle.
    EXPECT_TRUE(manager->isReleased(KEY_A, 1, TriggerType::Released, INSTANCE, 4));
    EXPECT_FALSE(manager->isReleased(KEY_A, 1, TriggerType::Released, INSTANCE, 1)) << "no window";
    EXPECT_FALSE(manager->isTriggered(KEY_A, 2, TriggerType::Triggered, INSTANCE, 4)) << "another player";

    manager->reset(false);
    EXPECT_TRUE(manager->getPrecedeRequestList().empty());
    EXPECT_TRUE(manager->getPrecedeHitList().empty());
}

// Windows of 1 and 0 frames ask only about the current frame, so they neither leave a request nor
// store a hit.
TEST_F(PrecedeInputTest, AWindowOfOneFrameTouchesNothing) {
    tapZ();
    update();
    EXPECT_TRUE(triggered(1));
    EXPECT_TRUE(triggered(0));
    EXPECT_TRUE(manager->getPrecedeRequestList().empty());
    EXPECT_TRUE(manager->getPrecedeHitList().empty());
}

// The window of 10 frames is wide enough that no hit runs out by age here. The age goes from 1 to
// 1.5: two paused updates add nothing and one at scale 0.5 adds half a frame. The hit disappears
// at the end only because its object does.
TEST_F(PrecedeInputTest, HitsAgeByTheObjectsTimeScaleAndNotWhilePaused) {
    triggered(10);
    tapZ();
    update();
    ASSERT_EQ(manager->getPrecedeHitList().size(), 1u);
    EXPECT_FLOAT_EQ(manager->getPrecedeHitList()[0].getElapsedFrames(), 1.0f);

    scene->paused = true;
    update();
    update();
    EXPECT_FLOAT_EQ(manager->getPrecedeHitList()[0].getElapsedFrames(), 1.0f);

    scene->paused = false;
    scene->instances = {{INSTANCE, 0.5f}};
    update();
    EXPECT_FLOAT_EQ(manager->getPrecedeHitList()[0].getElapsedFrames(), 1.5f);

    scene->instances.clear();  // the object disappeared
    update();
    EXPECT_TRUE(manager->getPrecedeHitList().empty());
}

}  // namespace
