/*
 * Checks the path from joystick state to controller events, and the tables that number buttons and
 * axes for each kind of pad. Tests edit the devices of a fake source, then run one director frame,
 * in which the monitor polls the source, compares it with what it knew and sends events to a
 * listener. The listener turns them into short texts, so a test can compare a whole frame, order
 * included. Polling needs discovery to be started, which SetUp does. The last tests call the
 * layout functions directly, without a device or a frame.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/input/Controller.h"
#include "engine/input/EventListenerController.h"
#include "engine/input/GamepadLayout.h"

using namespace engine;
using PadType = GamepadLayout::PadType;

namespace {

// GUIDs as GLFW writes them on Linux (bus, vendor, product, version; low
// byte first).
const char* const XBOX_GUID = "030000005e0400008e02000014010000";
const char* const DS4_GUID = "030000004c050000cc09000011810000";
// Its vendor digits match neither of the two above, so a device with this GUID has to be
// classified by something else.
const char* const OTHER_GUID = "03000000790000000600000010010000";

// A device for which GLFW has a gamepad mapping, at rest.
JoystickState gamepad(const std::string& name, const std::string& guid) {
    JoystickState state;
    state.name = name;
    state.guid = guid;
    state.isGamepad = true;
    // Says nothing about the kind of pad, so the type has to follow from the name or the GUID.
    state.gamepadName = "mapped";
    // GLFW triggers run from -1 (released) to 1 (fully pulled). Left at 0 they would read as half
    // pulled.
    state.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    state.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    // The raw inputs are present but idle. Their counts differ from those of the mapped layout, so
    // a test can tell which set the controller uses.
    state.buttons.assign(11, 0);
    state.axes.assign(6, 0.0f);
    return state;
}

// A device without a mapping: isGamepad keeps its default, and just the raw arrays are filled. The
// counts must not be negative, as the casts would turn them into huge sizes.
JoystickState rawDevice(const std::string& name, int buttons, int axes) {
    JoystickState state;
    state.name = name;
    state.guid = OTHER_GUID;
    state.buttons.assign(static_cast<size_t>(buttons), 0);
    state.axes.assign(static_cast<size_t>(axes), 0.0f);
    return state;
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<inputtest::FakeJoystickSource>();
        // The raw pointer is taken before the monitor becomes the owner, so that tests can go on
        // editing the devices. It is valid as long as the monitor keeps this source.
        source = owned.get();
        input = InputDispatcher::getInstance();
        input->getControllerMonitor().setSource(std::move(owned));
        Controller::startDiscoveryController();

        auto listener = EventListenerController::create();
        listener->onConnected = [this](Controller* c, Event*) {
            // Logs the name the engine gives the device, not the one it reported.
            log.push_back("connected " + std::to_string(c->getDeviceId()) + " " + c->getDeviceName());
        };
        listener->onDisconnected = [this](Controller* c, Event*) {
            log.push_back("disconnected " + std::to_string(c->getDeviceId()) + " " + c->getDeviceName());
        };
        listener->onKeyDown = [this](Controller* c, int code, Event*) { button("down", c, code); };
        listener->onKeyUp = [this](Controller* c, int code, Event*) { button("up", c, code); };
        listener->onKeyRepeat = [this](Controller* c, int code, Event*) { button("repeat", c, code); };
        listener->onAxisEvent = [this](Controller* c, int axis, Event*) {
            char text[64];
            // Gives device, axis and value, as in "axis 2.1 1.00". Negative zero would print as
            // "-0.00", so the expected "0.00" also requires that turning a centred stick around
            // yields plain zero.
            std::snprintf(text, sizeof text, "axis %d.%d %.2f", c->getDeviceId(), axis,
                          c->getAxisRawStatus(axis));
            log.push_back(text);
        };
        // If the listener were refused, the log would stay empty and tests that expect silence
        // would pass for no reason.
        ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1));
    }
    // The dispatcher and the director are shared instances, so devices and listeners must not
    // carry over to the next test.
    void TearDown() override { inputtest::purgeAll(); }

    void button(const char* what, Controller* c, int code) {
        log.push_back(std::string(what) + " " + std::to_string(c->getDeviceId()) + "." +
                      std::to_string(code));
    }
    // One frame; returns what the listener heard in it.
    std::vector<std::string> frame() {
        // Cleared before the frame, so the result holds this frame's events alone. A call whose
        // result is ignored therefore discards those events.
        log.clear();
        Director::getInstance()->mainLoop();
        return log;
    }
    std::vector<std::string> framesUntilSomething(int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            auto heard = frame();
            if (!heard.empty()) return heard;
        }
        return {};
    }

    // Not owned. Adding an entry to its device map plugs a pad into that slot, and erasing the
    // entry unplugs it.
    inputtest::FakeJoystickSource* source = nullptr;
    InputDispatcher* input = nullptr;
    std::vector<std::string> log;
};

TEST_F(ControllerTest, XboxPadConnectsReportsItsRestingAxesThenChanges) {
    // The map key is the slot, and the controller reports it as its device id, here 2.
    source->devices[2] = gamepad("Microsoft X-Box 360 pad", XBOX_GUID);
    // A new device is announced first and then reports its axes once, even at rest, so that
    // listeners know the triggers start at -1 and not at 0. Released buttons are not reported.
    EXPECT_EQ(frame(), (std::vector<std::string>{"connected 2 Xbox 360 Controller", "axis 2.0 0.00",
                                                 "axis 2.1 0.00", "axis 2.2 0.00", "axis 2.3 0.00",
                                                 "axis 2.4 -1.00", "axis 2.5 -1.00"}));
    EXPECT_TRUE(frame().empty()) << "nothing changed";

    auto& pad = source->devices[2];
    pad.gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    pad.gamepadButtons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
    pad.gamepadAxes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -1.0f;  // stick pushed up
    pad.gamepadAxes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.5f;
    // Within a frame, buttons come before axes, both in ascending order of code. The stick's y of
    // -1 arrives as 1.00 because this layout points up, and the trigger keeps its 0.50.
    EXPECT_EQ(frame(), (std::vector<std::string>{"down 2.0", "down 2.13", "axis 2.1 1.00", "axis 2.5 0.50"}));

    pad.gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = GLFW_RELEASE;
    EXPECT_EQ(frame(), (std::vector<std::string>{"up 2.0"}));

    Controller* controller = Controller::getControllerByDeviceId(2);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getPadType(), PadType::XBOX);
    EXPECT_EQ(controller->getRawDeviceName(), "Microsoft X-Box 360 pad");
    // 18 is the size of the engine's layout; the raw device has 11 buttons.
    EXPECT_EQ(controller->getButtonCount(), 18);
    EXPECT_EQ(controller->getAxisCount(), 6);
    // The left direction was pressed two frames ago and not released, so its status persists
    // although the last frame reported nothing about it.
    EXPECT_TRUE(controller->getKeyStatus(13).isPressed);
    EXPECT_FALSE(controller->getKeyStatus(0).isPressed);
    EXPECT_FALSE(controller->getKeyStatus(40).isPressed) << "unknown button reads released";
    EXPECT_FLOAT_EQ(controller->getAxisRawStatus(5), 0.5f);
    EXPECT_FLOAT_EQ(controller->getAxisRawStatus(9), 0.0f) << "unknown axis reads 0";
}

TEST_F(ControllerTest, XboxLayoutNumbering) {
    source->devices[0] = gamepad("Xbox pad", XBOX_GUID);
    // Uses up the connection and the resting axes, so that the frames below contain nothing but
    // the button under test.
    frame();
    struct Row {
        int glfwButton;
        int code;
    };
    const Row rows[] = {
        {GLFW_GAMEPAD_BUTTON_A, 0},           {GLFW_GAMEPAD_BUTTON_B, 1},
        {GLFW_GAMEPAD_BUTTON_X, 2},           {GLFW_GAMEPAD_BUTTON_Y, 3},
        {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, 4}, {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, 5},
        {GLFW_GAMEPAD_BUTTON_BACK, 6},        {GLFW_GAMEPAD_BUTTON_START, 7},
        {GLFW_GAMEPAD_BUTTON_LEFT_THUMB, 8},  {GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, 9},
        {GLFW_GAMEPAD_BUTTON_DPAD_UP, 10},    {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, 11},
        {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, 12},  {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, 13},
    };
    // One button at a time: comparing the whole frame proves that a press yields its own code and
    // no second event. The release gets a frame of its own, or its event would mix with the next
    // press.
    for (const Row& row : rows) {
        source->devices[0].gamepadButtons[row.glfwButton] = GLFW_PRESS;
        EXPECT_EQ(frame(), std::vector<std::string>{"down 0." + std::to_string(row.code)})
            << "GLFW button " << row.glfwButton;
        source->devices[0].gamepadButtons[row.glfwButton] = GLFW_RELEASE;
        frame();
    }
    // The guide button has no place in this layout.
    source->devices[0].gamepadButtons[GLFW_GAMEPAD_BUTTON_GUIDE] = GLFW_PRESS;
    EXPECT_TRUE(frame().empty());

    // Axes: x as is, y turned to point up, triggers as is.
    auto& a = source->devices[0].gamepadAxes;
    // GLFW's order is left x, left y, right x, right y, left trigger, right trigger. The y values
    // change sign, 0.5 to -0.50 and -1 to 1.00. Each value differs from its resting one, so all
    // six are reported.
    a = {0.25f, 0.5f, -0.75f, -1.0f, 0.0f, 1.0f};
    EXPECT_EQ(frame(), (std::vector<std::string>{"axis 0.0 0.25", "axis 0.1 -0.50", "axis 0.2 -0.75",
                                                 "axis 0.3 1.00", "axis 0.4 0.00", "axis 0.5 1.00"}));
}

TEST_F(ControllerTest, PlayStationLayoutNumbering) {
    source->devices[1] = gamepad("Sony Interactive Entertainment Wireless Controller", DS4_GUID);
    // The resting axes follow in the same frame; just the announcement matters here.
    EXPECT_EQ(frame().front(), "connected 1 Wireless Controller");
    EXPECT_EQ(Controller::getControllerByDeviceId(1)->getPadType(), PadType::PLAYSTATION);
    struct Row {
        int glfwButton;
        int code;
    };
    // Codes 6 and 7 are left out because they come from the triggers, which the steps below cover.
    const Row rows[] = {
        {GLFW_GAMEPAD_BUTTON_SQUARE, 0},      {GLFW_GAMEPAD_BUTTON_CROSS, 1},
        {GLFW_GAMEPAD_BUTTON_CIRCLE, 2},      {GLFW_GAMEPAD_BUTTON_TRIANGLE, 3},
        {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, 4}, {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, 5},
        {GLFW_GAMEPAD_BUTTON_BACK, 8},        {GLFW_GAMEPAD_BUTTON_START, 9},
        {GLFW_GAMEPAD_BUTTON_LEFT_THUMB, 10}, {GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, 11},
        {GLFW_GAMEPAD_BUTTON_GUIDE, 12},      {GLFW_GAMEPAD_BUTTON_DPAD_UP, 14},
        {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, 15}, {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, 16},
        {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, 17},
    };
    for (const Row& row : rows) {
        source->devices[1].gamepadButtons[row.glfwButton] = GLFW_PRESS;
        EXPECT_EQ(frame(), std::vector<std::string>{"down 1." + std::to_string(row.code)})
            << "GLFW button " << row.glfwButton;
        source->devices[1].gamepadButtons[row.glfwButton] = GLFW_RELEASE;
        frame();
    }
    // L2 / R2: analogue axes 3 and 4, digital buttons 6 and 7 past half travel.
    auto& a = source->devices[1].gamepadAxes;
    // Half travel is 0 on a scale from -1 to 1. At -0.6 the axis moves but the button stays up; at
    // 0.2 it is past half, so "down 1.6" comes as well.
    a[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -0.6f;
    EXPECT_EQ(frame(), (std::vector<std::string>{"axis 1.3 -0.60"}));
    a[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 0.2f;
    a[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 1.0f;
    EXPECT_EQ(frame(), (std::vector<std::string>{"down 1.6", "down 1.7", "axis 1.3 0.20", "axis 1.4 1.00"}));
    // Sticks: y keeps pointing down; the right stick's y is axis 5.
    a[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.5f;
    a[GLFW_GAMEPAD_AXIS_LEFT_Y] = -1.0f;
    a[GLFW_GAMEPAD_AXIS_RIGHT_X] = 0.25f;
    a[GLFW_GAMEPAD_AXIS_RIGHT_Y] = 0.75f;
    // The triggers have not changed since the last frame, so axes 3 and 4 are missing between 2
    // and 5.
    EXPECT_EQ(frame(), (std::vector<std::string>{"axis 1.0 0.50", "axis 1.1 -1.00", "axis 1.2 0.25",
                                                 "axis 1.5 0.75"}));
}

TEST_F(ControllerTest, UnmappedDeviceKeepsItsRawInputsAndName) {
    auto raw = rawDevice("USB Gamepad", 12, 3);
    // The middle value is -1 so that a sign change like that of the Xbox layout would show. It
    // must arrive as -1.00.
    raw.axes = {0.0f, -1.0f, 0.5f};
    source->devices[4] = raw;
    EXPECT_EQ(frame(), (std::vector<std::string>{"connected 4 USB Gamepad", "axis 4.0 0.00", "axis 4.1 -1.00",
                                                 "axis 4.2 0.50"}));
    Controller* controller = Controller::getControllerByDeviceId(4);
    EXPECT_EQ(controller->getPadType(), PadType::OTHER);
    // Without a mapping, the count is that of the device itself.
    EXPECT_EQ(controller->getButtonCount(), 12);
    // 11 is the last of 12 buttons, and its raw index is also the code that is reported.
    source->devices[4].buttons[11] = 1;
    source->devices[4].axes[1] = 0.0f;
    EXPECT_EQ(frame(), (std::vector<std::string>{"down 4.11", "axis 4.1 0.00"}));
}

TEST_F(ControllerTest, HeldButtonRepeatsAfterADelay) {
    source->devices[0] = gamepad("pad", XBOX_GUID);
    frame();
    source->devices[0].gamepadButtons[GLFW_GAMEPAD_BUTTON_B] = GLFW_PRESS;
    EXPECT_EQ(frame(), std::vector<std::string>{"down 0.1"});
    std::vector<int> repeatFrames;
    // f counts the frames after the one that reported the press. The loop ends on the frame in
    // which the third repeat is due.
    for (int f = 1; f <= ControllerMonitor::REPEAT_DELAY_POLLS + 2 * ControllerMonitor::REPEAT_INTERVAL_POLLS;
         ++f) {
        auto heard = frame();
        if (!heard.empty()) {
            EXPECT_EQ(heard, std::vector<std::string>{"repeat 0.1"});
            repeatFrames.push_back(f);
        }
    }
    const int d = ControllerMonitor::REPEAT_DELAY_POLLS, i = ControllerMonitor::REPEAT_INTERVAL_POLLS;
    // With delay d and interval i, repeats fall on frames d, d + i and d + 2i. The delay applies
    // once, and the timing counts polls rather than seconds, so the result does not depend on the
    // machine's speed.
    EXPECT_EQ(repeatFrames, (std::vector<int>{d, d + i, d + 2 * i}));
    source->devices[0].gamepadButtons[GLFW_GAMEPAD_BUTTON_B] = GLFW_RELEASE;
    // Letting go gives a single "up" and no further repeat.
    EXPECT_EQ(frame(), std::vector<std::string>{"up 0.1"});
}

TEST_F(ControllerTest, DisconnectAndReplacementAndTheControllerList) {
    source->devices[0] = gamepad("pad A", XBOX_GUID);
    // Slot 3 is used and slots 1 and 2 stay empty, so the list must hold just the connected
    // devices, in order of id.
    source->devices[3] = rawDevice("stick", 2, 0);
    frame();
    auto all = Controller::getAllController();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->getDeviceId(), 0);
    EXPECT_EQ(all[1]->getDeviceId(), 3);
    // Keeps the controller alive after the monitor lets go of it, so that its state can still be
    // read below.
    RefPtr<Controller> kept = all[0];

    // The device is unplugged while a button is held: only the disconnection.
    source->devices[0].gamepadButtons[GLFW_GAMEPAD_BUTTON_A] = GLFW_PRESS;
    frame();
    source->devices.erase(0);
    // No "up 0.0" comes for the held button, so a listener has to treat the disconnection as the
    // end of all presses.
    EXPECT_EQ(frame(), std::vector<std::string>{"disconnected 0 Xbox 360 Controller"});
    EXPECT_FALSE(kept->isConnected());
    // Lookup by id no longer finds the device, though the object itself still exists through kept.
    EXPECT_EQ(Controller::getControllerByDeviceId(0), nullptr);
    ASSERT_EQ(Controller::getAllController().size(), 1u);

    // Another device takes slot 3 between two polls.
    source->devices[3] = gamepad("Sony PLAYSTATION(R)3 Controller", OTHER_GUID);
    // No poll saw the slot empty, so the change must be noticed from the device's identity. The
    // old one is reported as gone before the new one arrives, so that a listener never has two
    // controllers with one id.
    auto heard = frame();
    // The new pad's resting axes follow these two events, hence a minimum and not an exact count.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "disconnected 3 stick");
    // The GUID carries another vendor, so the type here comes from the device's name.
    EXPECT_EQ(heard[1], "connected 3 Wireless Controller");
}

TEST_F(ControllerTest, NothingIsPolledBeforeDiscoveryStarts) {
    // SetUp has already started discovery, so the test needs a fresh dispatcher. The old source
    // goes with the old one, and the source member must not be used from here on.
    InputDispatcher::purge();
    input = InputDispatcher::getInstance();
    auto owned = std::make_unique<inputtest::FakeJoystickSource>();
    // The pad is plugged in before the first frame, so the empty list after it is due to discovery
    // being off, not to a missing device.
    owned->devices[0] = gamepad("pad", XBOX_GUID);
    input->getControllerMonitor().setSource(std::move(owned));
    Director::getInstance()->mainLoop();
    EXPECT_TRUE(Controller::getAllController().empty());
    Controller::startDiscoveryController();
    Controller::startDiscoveryController();  // started once; a second call changes nothing
    Director::getInstance()->mainLoop();
    EXPECT_EQ(Controller::getAllController().size(), 1u);
}

// Device names and GUIDs of common pads, and the type the game reads back
// from the name the engine gives it.
TEST(GamepadLayoutTest, PadTypeTable) {
    // The first four fields describe the device; type and deviceName are the results expected for
    // it.
    struct Case {
        const char* name;
        const char* guid;
        bool mapped;
        const char* mappingName;
        PadType type;
        const char* deviceName;
    };
    const Case cases[] = {
        {"Microsoft X-Box 360 pad", XBOX_GUID, true, "Xbox 360 Controller", PadType::XBOX,
         "Xbox 360 Controller"},
        {"Microsoft X-Box One S pad", "030000005e040000ea02000008040000", true, "Xbox One S Controller",
         PadType::XBOX, "Xbox 360 Controller"},
        {"Xbox Wireless Controller", "050000005e040000e002000003090000", true, "Xbox One Wireless Controller",
         PadType::XBOX, "Xbox 360 Controller"},
        {"Logitech Gamepad F310", "030000006d0400001dc2000014400000", true, "Logitech F310", PadType::XBOX,
         "Xbox 360 Controller"},
        {"Sony Interactive Entertainment Wireless Controller", DS4_GUID, true, "PS4 Controller",
         PadType::PLAYSTATION, "Wireless Controller"},
        {"Sony Computer Entertainment Wireless Controller", "050000004c050000c405000000010000", true,
         "PS4 Controller", PadType::PLAYSTATION, "Wireless Controller"},
        {"Sony Interactive Entertainment DualSense Wireless Controller", "050000004c050000e60c000000810000",
         true, "PS5 Controller", PadType::PLAYSTATION, "Wireless Controller"},
        {"Third-party pad", OTHER_GUID, true, "PS3 Controller", PadType::PLAYSTATION, "Wireless Controller"},
        {"USB Joystick", OTHER_GUID, false, "", PadType::OTHER, "USB Joystick"},
        {"", OTHER_GUID, false, "", PadType::OTHER, "Unknown Controller"},
        // Unmapped devices whose own names would read as a known layout.
        {"Xbox Wireless Controller", "050000005e040000e002000003090000", false, "", PadType::OTHER,
         "Xbox Wireless Pad"},
        {"Generic Xbox 360 Controller clone", OTHER_GUID, false, "", PadType::OTHER,
         "Generic Xbox 360 Pad clone"},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so nothing carries over from the previous row.
        JoystickState state;
        state.name = c.name;
        state.guid = c.guid;
        state.isGamepad = c.mapped;
        state.gamepadName = c.mappingName;
        const PadType type = GamepadLayout::classify(state);
        EXPECT_EQ(type, c.type) << c.name;
        const std::string deviceName = GamepadLayout::deviceName(state, type);
        EXPECT_EQ(deviceName, c.deviceName) << c.name;
        // Closes the loop: the type read back from the engine's name must equal the classified
        // one. That is why an unmapped "Xbox Wireless Controller" becomes "Xbox Wireless Pad":
        // under its own name it would read as the Xbox layout, while its buttons keep their raw
        // numbers.
        EXPECT_EQ(GamepadLayout::padTypeOfName(deviceName), c.type) << c.name;
    }
}

TEST(GamepadLayoutTest, VendorOfGuid) {
    // The vendor is in the ninth to twelfth hex digits, low byte first, so "5e04" reads as 0x045e.
    EXPECT_EQ(GamepadLayout::vendorOfGuid(XBOX_GUID), 0x045e);
    EXPECT_EQ(GamepadLayout::vendorOfGuid(DS4_GUID), 0x054c);
    // A string that ends before the vendor digits gives -1, which cannot be mistaken for a vendor
    // because those are never negative.
    EXPECT_EQ(GamepadLayout::vendorOfGuid(""), -1);
    EXPECT_EQ(GamepadLayout::vendorOfGuid("0300"), -1);
    // A GUID built from the device name holds no vendor.
    EXPECT_EQ(GamepadLayout::vendorOfGuid("05000000476f6f676c65205374616469"), -1);
}

}  // namespace
