/*
 * Runs device input through the real engine loop, from faked window callbacks and a faked joystick
 * source to the records in the raw store. The base fixture builds the view, dispatcher, input
 * manager and a listening layer, and its frame() runs one pass of the Director's main loop: queued
 * events reach the listeners first, then InputManager::update applies them. A test therefore
 * queues events, calls frame() and reads raw. The derived fixture adds a game manager, whose scene
 * and portal flags hold that last step back.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "RawInputTestSupport.h"
#include "app/GameManager.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Controller.h"
#include "engine/input/InputTestSupport.h"
#include "input/InputEventListener.h"
#include "input/InputManager.h"

using namespace rawinputtest;
using engine::Director;
using engine::Vec2;

namespace {

// GUIDs as GLFW writes them on Linux (bus, vendor, product, version).
const char* const XBOX_GUID = "030000005e0400008e02000014010000";
const char* const DS4_GUID = "030000004c050000cc09000011810000";

// Builds a pad at rest with a gamepad mapping, so a test has to set only the inputs it wants to
// move.
engine::JoystickState gamepad(const std::string& name, const std::string& guid) {
    engine::JoystickState state;
    state.name = name;
    state.guid = guid;
    state.isGamepad = true;
    state.gamepadName = "mapped";
    // GLFW trigger axes run from -1 released to 1 fully pulled. Left at 0 they would read as half
    // pulled, and the check that a resting trigger is idle would lose its meaning.
    state.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    state.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    state.buttons.assign(11, 0);
    state.axes.assign(6, 0.0f);
    return state;
}

// A layer that installs the input listeners, as the game's layers do.
class InputLayer : public engine::Layer, public InputEventListener {
public:
    static engine::RefPtr<InputLayer> create() { return engine::RefPtr<InputLayer>(new InputLayer()); }
};

// The whole road of device input: window callbacks and controller polls
// queue engine events between frames, the layer's listeners queue them into
// the raw store, and InputManager::update applies them at priority 0.
class InputManagerTest : public ::testing::Test {
protected:
    // The order matters: leftovers of an earlier test are purged first, the view and joystick
    // source are in place before the manager starts, and the raw store exists before the layer's
    // listeners can hear an event.
    void SetUp() override {
        inputtest::purgeAll();
        view = new inputtest::FakeGLView();
        view->setFrameSize(640, 480);
        view->setDesignResolutionSize(320, 240, engine::ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        dispatcher = engine::InputDispatcher::getInstance();
        auto owned = std::make_unique<inputtest::FakeJoystickSource>();
        // The monitor takes ownership below. This bare pointer stays behind so that tests can plug
        // devices in and out, and it must not be used once the monitor has dropped the source.
        joysticks = owned.get();
        dispatcher->getControllerMonitor().setSource(std::move(owned));

        manager = InputManager::getInstance();
        ASSERT_TRUE(manager->init(nullptr));
        raw = manager->getInputDataRaw();
        ASSERT_NE(raw, nullptr);

        auto scene = engine::Scene::create();
        layer = InputLayer::create();
        scene->addChild(layer);
        layer->registerInputListener(dispatcher->getEventDispatcher(), layer);
        Director::getInstance()->runWithScene(scene);
        frame();  // the scene starts running
    }
    // The manager is purged while the scheduler it is registered with still exists, and the
    // fixture gives up its layer and view references before the engine itself is purged.
    void TearDown() override {
        InputManager::purge();
        layer = nullptr;
        view = nullptr;
        inputtest::purgeAll();
    }

    void frame() { Director::getInstance()->mainLoop(); }
    // Runs a callback at a priority before or after the input manager's.
    void watch(int priority, std::function<void()> callback) {
        Director::getInstance()->getScheduler()->schedulePerFrame([callback](float) { callback(); },
                                                                  &watchers[priority + 1], priority, false);
    }
    // Needed before a test's local variables go out of scope when its callbacks captured them by
    // reference.
    void unwatch() {
        for (auto& target : watchers) Director::getInstance()->getScheduler()->unscheduleUpdate(&target);
    }
    InputKeyboardData::InputData* key(int internalCode) {
        const auto* found = raw->getKeyboard()->getInputList().find(internalCode);
        return found ? found->get() : nullptr;
    }

    engine::RefPtr<inputtest::FakeGLView> view;
    engine::InputDispatcher* dispatcher = nullptr;
    inputtest::FakeJoystickSource* joysticks = nullptr;
    InputManager* manager = nullptr;
    InputDataRaw* raw = nullptr;
    engine::RefPtr<InputLayer> layer;
    // The values are never read; the elements just lend three distinct addresses to watch() and
    // unwatch().
    int watchers[3] = {};
};

TEST_F(InputManagerTest, RunsAtPriorityZeroWithAnAfterUpdateAndPurgeUnschedulesIt) {
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    EXPECT_EQ(InputManager::getInstance(), manager);
    EXPECT_TRUE(InputManager::hasInstance());
    EXPECT_TRUE(scheduler->isScheduledUpdate(manager));
    EXPECT_TRUE(scheduler->isScheduled("afterUpdate", manager));

    // Holds the manager past the purge so that the pointer can still be passed to the scheduler.
    // The final count of 1 shows that this is the last reference and neither the singleton nor the
    // scheduler kept one.
    engine::RefPtr<InputManager> keep(manager);
    InputManager::purge();
    EXPECT_FALSE(InputManager::hasInstance());
    EXPECT_FALSE(scheduler->isScheduledUpdate(manager));
    EXPECT_FALSE(scheduler->isScheduled("afterUpdate", manager));
    EXPECT_EQ(keep->getReferenceCount(), 1u);
}

// The manager and raw members still refer to the purged instance here, so the test reads through
// fresh alone.
TEST_F(InputManagerTest, WithoutInitTheUpdateDoesNothing) {
    InputManager::purge();
    InputManager* fresh = InputManager::getInstance();
    EXPECT_EQ(fresh->getInputDataRaw(), nullptr);
    dispatcher->queueKey(GLFW_KEY_SPACE, 65, GLFW_PRESS);
    frame();  // the listener finds no raw store and the update has none to replay
    EXPECT_EQ(fresh->getInputDataRaw(), nullptr);
}

TEST_F(InputManagerTest, EventsQueuedBetweenFramesReachTheKeyboardOnlyAtTheNextUpdate) {
    std::vector<std::string> seen;
    // Notes the queue length and the state of key A in one string, so that a single comparison
    // checks both the values and the order of the two watchers.
    auto observe = [this, &seen](const char* when) {
        const InputKeyboardData::InputData* a = key(InputKeyboardData::KEY_A);
        seen.push_back(std::string(when) + " queued=" + std::to_string(raw->getRegisteredData().size()) +
                       (a ? a->getTriggered() ? " triggered" : " held" : " none"));
    };
    // These two run on either side of the manager's priority 0, so the same frame is seen before
    // and after the replay.
    watch(-1, [&] { observe("before"); });
    watch(1, [&] { observe("after"); });

    dispatcher->queueKey(GLFW_KEY_A, 38, GLFW_PRESS);  // the window reports the key
    EXPECT_TRUE(raw->getRegisteredData().empty()) << "the listener hears it at the next poll";
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"before queued=1 none", "after queued=0 triggered"}));
    EXPECT_EQ(key(InputKeyboardData::KEY_A)->getKeyExtra(), 38) << "the scancode is the second integer";

    seen.clear();
    frame();
    // The key still reads triggered before the update, because the step to held happens inside the
    // update. Code running ahead of priority 0 thus sees the state of the previous frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"before queued=0 triggered", "after queued=0 held"}));
    unwatch();
}

TEST_F(InputManagerTest, AKeyTappedBetweenFramesReadsTriggeredAndReleasedInTheNextFrame) {
    dispatcher->queueKey(GLFW_KEY_RIGHT_SHIFT, 62, GLFW_PRESS);
    dispatcher->queueKey(GLFW_KEY_RIGHT_SHIFT, 62, GLFW_RELEASE);
    frame();
    EXPECT_TRUE(hasFlags(key(12), TAPPED)) << "right Shift reads as Shift";
    frame();
    EXPECT_TRUE(hasFlags(key(12), IDLE));
}

// Design x is 101 / 2 = 50.5 and design y is 240 - 50 / 2 = 215, since the window counts down from
// the top and the design area up from the bottom. Truncation then gives (50, 215).
TEST_F(InputManagerTest, TheMouseArrivesInDesignCoordinatesTruncated) {
    // The 320x240 design area fills the 640x480 window at scale 2.
    dispatcher->queueCursorPosition(101.0f, 50.0f);  // design (50.5, 215)
    dispatcher->queueMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 101.0f, 50.0f);
    dispatcher->queueScroll(0.0f, 1.0f);  // wheel up
    frame();
    InputMouseData* mouse = raw->getMouse();
    EXPECT_EQ(mouse->getPoint(), Vec2(50, 215));
    EXPECT_TRUE(mouse->getMove());
    EXPECT_TRUE(hasFlags(mouse->getInputData(1), TRIGGERED));
    EXPECT_EQ(mouse->getStartPoint(), Vec2(50, 215));
    EXPECT_TRUE(mouse->getWheelTrigger());
    EXPECT_EQ(mouse->getScrollPoint(), Vec2(0, -1)) << "a wheel turned up reads negative";

    // Scaled into a 640x480 display area with the origin at the top left.
    const Vec2 display = InputMouseData::CalcTransLeftUp(
        mouse->getPoint(), Director::getInstance()->getVisibleSize(), engine::Size(640, 480));
    // x is 50 * 640 / 320 = 100 and not the original 101, because the half was cut off earlier. y
    // is (240 - 215) * 480 / 240 = 50.
    EXPECT_FLOAT_EQ(display.x, 100.0f);
    EXPECT_FLOAT_EQ(display.y, 50.0f);
}

// Takes slot 2 through empty, connected, unplugged and connected again with another pad. The same
// pad pointer is used throughout, so the slot's object has to be cleared and refilled in place.
TEST_F(InputManagerTest, ControllersConnectAndDisconnectMidGame) {
    frame();
    EXPECT_FALSE(raw->getGamepad(2)->getConnected());

    joysticks->devices[2] = gamepad("Microsoft X-Box 360 pad", XBOX_GUID);
    frame();
    InputGamepadData* pad = raw->getGamepad(2);
    EXPECT_TRUE(pad->getConnected());
    EXPECT_STREQ(pad->getName(), "Xbox 360 Controller");
    EXPECT_EQ(pad->getGamepadType(), InputGamepadData::GAMEPAD_XBOX360);
    EXPECT_EQ(manager->getLastControllerCount(), 1u);
    EXPECT_TRUE(hasFlags(pad->getInput(22), IDLE)) << "a trigger at rest is not pressed";

    // This reference ends with the erase below, so it is used only up to that point.
    auto& device = joysticks->devices[2];
    device.gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    device.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.9f;
    frame();
    EXPECT_TRUE(hasFlags(pad->getInput(0), TRIGGERED));
    // One push of the left stick to 0.9 sets two inputs at once, 18 and 25, along with the button
    // at 0.
    EXPECT_TRUE(hasFlags(pad->getInput(18), TRIGGERED));
    EXPECT_TRUE(hasFlags(pad->getInput(25), TRIGGERED)) << "the stick points right";
    frame();
    EXPECT_TRUE(hasFlags(pad->getInput(0), HELD));

    // Unplugged while the button is held.
    joysticks->devices.erase(2);
    frame();
    EXPECT_FALSE(pad->getConnected());
    EXPECT_EQ(pad->getName(), nullptr);
    // Losing the device takes the held button straight to idle, without the one-frame release that
    // letting go would give.
    EXPECT_TRUE(hasFlags(pad->getInput(0), IDLE));
    EXPECT_EQ(manager->getLastControllerCount(), 0u);

    // Another pad in the same slot.
    joysticks->devices[2] = gamepad("Sony Interactive Entertainment Wireless Controller", DS4_GUID);
    frame();
    EXPECT_TRUE(pad->getConnected());
    EXPECT_EQ(pad->getGamepadType(), InputGamepadData::GAMEPAD_WIRELESS);
}

// With the layer's listeners gone, no connect event can get into the raw store through them. The
// connection seen after the frame must come from the manager's own look at the controllers.
TEST_F(InputManagerTest, AControllerNoListenerHeardIsConnectedByTheUpdate) {
    // The controller connected before any layer listened.
    engine::EventDispatcher* events = dispatcher->getEventDispatcher();
    events->removeEventListenersForTarget(layer);
    joysticks->devices[5] = gamepad("Microsoft X-Box 360 pad", XBOX_GUID);
    frame();
    EXPECT_TRUE(raw->getGamepad(5)->getConnected());
    EXPECT_STREQ(raw->getGamepad(5)->getName(), "Xbox 360 Controller");
    EXPECT_EQ(manager->getLastControllerCount(), 1u);
}

// A game manager whose files go to a temporary folder.
class InputManagerSceneChangeTest : public InputManagerTest {
protected:
    // The folder and paths are set before the base fixture and the game manager start, so that
    // nothing is written to the real location. The old writable path is kept for TearDown.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zerv-input-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own buffer, and
        // the finished name is read from pattern afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
        writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(folder);
        GameManager::setApplicationPath(folder);
        InputManagerTest::SetUp();
        game = GameManager::getInstance();
        // Only the scene-change state of the manager is wanted here.
        Director::getInstance()->getScheduler()->unscheduleUpdate(game);
    }
    // Undoes SetUp in reverse: the game manager goes while the engine still exists, and the folder
    // is deleted last, once the paths no longer point to it. The error code overload keeps a
    // failed delete from throwing.
    void TearDown() override {
        GameManager::purge();
        InputManagerTest::TearDown();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(writable);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    GameManager* game = nullptr;
    std::string folder;
    std::string writable;
};

// Two frames pass with the flag set, to show that waiting is not limited to one. The controller
// stays unconnected as well, so the update's own connection check is held back together with the
// queue.
TEST_F(InputManagerSceneChangeTest, EventsWaitWhileTheSceneChangesAndArriveAfterIt) {
    game->setIsSceneMoving(true);
    dispatcher->queueKey(GLFW_KEY_ENTER, 36, GLFW_PRESS);
    dispatcher->queueKey(GLFW_KEY_ENTER, 36, GLFW_RELEASE);
    joysticks->devices[0] = gamepad("Microsoft X-Box 360 pad", XBOX_GUID);
    frame();
    frame();
    EXPECT_EQ(key(InputKeyboardData::KEY_RETURN), nullptr);
    EXPECT_FALSE(raw->getGamepad(0)->getConnected());
    // The press and release make two, so more than two means that controller events are waiting
    // behind them.
    EXPECT_GT(raw->getRegisteredData().size(), 2u) << "the events wait in the queue";

    game->setIsSceneMoving(false);
    frame();
    // The press and release waited through two frames but are replayed in one update, so they read
    // as a tap and not as a trigger followed by a later release.
    EXPECT_TRUE(hasFlags(key(InputKeyboardData::KEY_RETURN), TAPPED));
    EXPECT_TRUE(raw->getGamepad(0)->getConnected());
    EXPECT_TRUE(raw->getRegisteredData().empty());
}

TEST_F(InputManagerSceneChangeTest, ThePortalMoveHoldsEventsToo) {
    game->setIsPortalMoving(true);
    dispatcher->queueKey(GLFW_KEY_SPACE, 65, GLFW_PRESS);
    frame();
    EXPECT_EQ(key(59), nullptr);
    game->setIsPortalMoving(false);
    frame();
    EXPECT_TRUE(hasFlags(key(59), TRIGGERED));
}

// Space is applied first and leaves a record under 59. Code 60 is then put straight into the raw
// store, so at the reset one key is a record and the other is still a queued event.
TEST_F(InputManagerTest, ResetForgetsTheDevicesButNotTheQueue) {
    dispatcher->queueKey(GLFW_KEY_SPACE, 65, GLFW_PRESS);
    frame();
    raw->registerKeyPressed(60, 0);
    manager->reset(true);
    EXPECT_EQ(key(59), nullptr);
    EXPECT_EQ(raw->getRegisteredData().size(), 1u);
    // The event that outlived the reset is replayed as usual, so a key pressed just before a reset
    // still triggers after it.
    frame();
    EXPECT_TRUE(hasFlags(key(60), TRIGGERED));
}

}  // namespace
