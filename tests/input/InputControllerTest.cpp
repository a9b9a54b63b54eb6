/*
 * Checks how a controller turns raw device records into answers about operation keys. A test
 * builds a mapping and two controllers, queues events on the shared raw input, runs frame() so
 * that they are replayed, and then asks the controllers. Both controllers share the mapping and
 * the raw input, so what differs between their answers is the device they read and the mapping
 * column that goes with it. Mouse questions also depend on a scene geometry, which a fake scene
 * supplies. The name tables are static and are asked without a controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "RawInputTestSupport.h"
#include "input/InputController.h"

using namespace controllertest;
using engine::Vec2;

namespace {

const char* const XBOX = "Xbox 360 Controller";
const char* const WIRELESS = "Wireless Controller";

// The operation key's four answers on one controller.
struct Answers {
    bool pressed;
    bool triggered;
    bool released;
    // Means idle rather than being let go: for a key or button it is false in the frame of the
    // release and true from the next frame on, which is how UP and IDLE differ.
    bool releasing;
    bool operator==(const Answers&) const = default;
};

// Lets a failed EXPECT_EQ print the four answers by name. It has to stand in the namespace of
// Answers, where gtest's printing finds it; otherwise a failure shows raw bytes.
std::ostream& operator<<(std::ostream& out, const Answers& a) {
    return out << "pressed/triggered/released/releasing " << a.pressed << "/" << a.triggered << "/"
               << a.released << "/" << a.releasing;
}

constexpr Answers DOWN{true, true, false, false};   // went down this frame
constexpr Answers HELD{true, false, false, false};  // held since an earlier frame
constexpr Answers UP{false, false, true, false};    // went up this frame
constexpr Answers IDLE{false, false, false, true};

// Puts two controllers on top of the raw input fixture. makeControllers() has to run before this
// class's frame(), which calls update() on both of them.
class InputControllerTest : public rawinputtest::RawInputTest {
protected:
    // The keyboard controller (0) and the controller of gamepad 0 (1).
    void makeControllers(const std::vector<Row>& rows) {
        // A second call in one test replaces the mapping and the controllers but keeps raw, so
        // keys still held there carry over. A loop over cases must let go of its keys itself.
        map = mapping(rows);
        keyboard = InputController::create(0, map.get(), raw.get());
        // -1 means no gamepad; this controller answers from the keyboard and the mouse.
        keyboard->setGamepad(-1);
        pad = InputController::create(1, map.get(), raw.get());
        pad->setGamepad(0);
    }
    // One frame as the input manager runs it: replay, bookkeeping, then the
    // controllers follow their pads.
    void frame() {
        // Qualified, as a plain frame() would call itself. It runs first so that a pad connected
        // by a queued event already has its type when the controllers update; the tests expect the
        // new kind after a single frame.
        RawInputTest::frame();
        keyboard->update(0);
        pad->update(0);
    }
    // Answers is filled by position, so the four calls must stay in the order of its fields.
    static Answers answers(InputController& controller, int key) {
        return {controller.isPressed(key), controller.isTriggered(key), controller.isReleased(key),
                controller.isReleasing(key)};
    }

    // The controllers are handed the bare pointer, so the fixture keeps a reference. Members are
    // destroyed in reverse order, which lets it outlast both controllers at the end of a test.
    engine::RefPtr<zerv::data::InputMappingData> map;
    engine::RefPtr<InputController> keyboard;
    engine::RefPtr<InputController> pad;
};

TEST_F(InputControllerTest, KindsFollowTheDevice) {
    makeControllers({});
    EXPECT_EQ(keyboard->getController(), InputController::CONTROLLER_KEYBOARD);
    EXPECT_EQ(keyboard->getGamepadNo(), -1);
    EXPECT_NE(keyboard->getInputKeyboardData(), nullptr);
    EXPECT_NE(keyboard->getInputMouseData(), nullptr);
    EXPECT_EQ(keyboard->getInputGamepadData(), nullptr);

    EXPECT_EQ(pad->getController(), InputController::CONTROLLER_NONE) << "pad 0 is not connected yet";
    EXPECT_EQ(pad->getGamepadNo(), 0);
    // The record of pad 0 is handed out even while nothing is connected, so a non-null result does
    // not mean that a pad is there; the kind tells that.
    EXPECT_EQ(pad->getInputGamepadData(), raw->getGamepad(0));
    EXPECT_EQ(pad->getInputKeyboardData(), nullptr);

    const struct {
        const char* name;
        InputController::EnumController kind;
    } cases[] = {{XBOX, InputController::CONTROLLER_XBOX360},
                 {"Sony Wireless Controller", InputController::CONTROLLER_WIRELESS},
                 {"Generic USB Joystick", InputController::CONTROLLER_OTHER}};
    // Each case ends with a disconnection because a connected pad ignores a further connection and
    // would keep the earlier name. "Sony Wireless Controller" gets its kind from a part of the
    // name, not from the whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        raw->registerConnected(0, c.name);
        frame();
        EXPECT_EQ(pad->getController(), c.kind);
        raw->registerDisconnected(0, c.name);
        frame();
        EXPECT_EQ(pad->getController(), InputController::CONTROLLER_NONE);
    }
}

TEST_F(InputControllerTest, KeyboardBindingsAnswerThroughTheirEdges) {
    makeControllers({{1, KEY_A, -1, -1, -1, pcKey(CODE_Z)}});
    EXPECT_EQ(answers(*keyboard, KEY_A), IDLE);

    // Capital A has code 93 and small a 124, as the label table below shows, so Z is 93 + 25 = 118
    // and z is 124 + 25 = 149. The row is bound to 118 and still answers to 149.
    raw->registerKeyPressed(149, 0);  // small z reads as Z
    frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), DOWN);
    frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), HELD);
    raw->registerKeyReleased(149, 0);
    frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), UP);
    frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), IDLE);
    EXPECT_EQ(answers(*keyboard, KEY_B), IDLE) << "a key without rows is always idle";
}

// Values from 32 up are key codes shifted by 32, lower ones are indices into the reserved table.
// The two must not be mixed up: 10 is the reserved "Up", while the key with code 10, Return, is 10
// + 32 = 42. The raw question by pcInput has to agree with the one by operation key.
TEST_F(InputControllerTest, PcInputCodingReservedIndicesKeysAndNothing) {
    struct Case {
        int pcInput;
        int engineKey;  // the key held
        bool pressed;
    };
    const Case cases[] = {
        {0, CODE_W, true},                // reserved "W"
        {pcKey(CODE_W), CODE_W, true},    // 147: the same key by its code
        {10, 28, true},                   // reserved "Up": the up arrow
        {13, 39, true},                   // reserved "Left": keypad Left folds onto the arrow
        {pcKey(CODE_RETURN), 164, true},  // Enter folds onto Return
        {6, CODE_W, false},               // below 32 without a reserved row: nothing
        {31, CODE_W, false},
        {32, CODE_W, false},  // key code 0: nothing
        {-7, CODE_W, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pcInput " + std::to_string(c.pcInput));
        makeControllers({{1, KEY_A, -1, -1, -1, c.pcInput}});
        raw->registerKeyPressed(c.engineKey, 0);
        frame();
        EXPECT_EQ(keyboard->isPressed(KEY_A), c.pressed);
        EXPECT_EQ(keyboard->isKeyPressed(c.pcInput), c.pressed);
        EXPECT_EQ(keyboard->getValue(c.pcInput), c.pressed ? 1.0f : 0.0f);
        EXPECT_EQ(keyboard->isReleasing(KEY_A), !c.pressed);
        raw->registerKeyReleased(c.engineKey, 0);
        frame();
        // The first frame shows the release, the second lets it fade. The next case uses the same
        // raw input and must not find an edge left over.
        frame();
    }
}

TEST_F(InputControllerTest, AKeyBoundTwiceIsHeldByEitherInput) {
    makeControllers({{1, KEY_A, -1, -1, -1, pcKey(CODE_Z)}, {2, KEY_A, -1, -1, -1, pcKey(CODE_X)}});
    EXPECT_EQ(keyboard->getTemplateButtonIds(KEY_A), (std::vector<int>{pcKey(CODE_Z), pcKey(CODE_X)}));
    raw->registerKeyPressed(CODE_X, 0);
    frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), DOWN);
    // Z takes over from X within one frame. An answer such as pressed is true as soon as one input
    // gives it, so Z's press and X's release show side by side. For releasing one idle input is
    // not enough, as the DOWN above showed while Z was idle.
    raw->registerKeyPressed(CODE_Z, 0);
    raw->registerKeyReleased(CODE_X, 0);
    frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), (Answers{true, true, true, false})) << "one went down, one went up";
}

TEST_F(InputControllerTest, MouseButtonsMovementAndWheel) {
    makeControllers({{1, KEY_A, -1, -1, -1, 5},   // right click
                     {2, KEY_B, -1, -1, -1, 28},  // mouse movement
                     {3, 3, -1, -1, -1, 24},      // wheel up
                     {4, 4, -1, -1, -1, 26}});    // wheel down
    raw->registerMouseDown(1, 10, 10);
    raw->registerMouseMove(12, 10);
    raw->registerMouseScroll(0, -1);  // the wheel turned up reads negative
    frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), DOWN);
    // Movement and the wheel report releasing even while they are pressed, so for these bindings
    // it cannot be read as the opposite of pressed.
    EXPECT_EQ(answers(*keyboard, KEY_B), (Answers{true, true, false, true}))
        << "movement is never 'not idle'";
    EXPECT_EQ(answers(*keyboard, 3), (Answers{true, true, false, true}));
    EXPECT_EQ(answers(*keyboard, 4), IDLE);

    // Let go at (12, 10), where the mouse already is, so this frame holds no movement and KEY_B
    // turns to released.
    raw->registerMouseUp(1, 12, 10);
    frame();  // the scroll amounts move to the old ones
    EXPECT_EQ(answers(*keyboard, KEY_A), UP);
    EXPECT_EQ(answers(*keyboard, KEY_B), (Answers{false, false, true, true}));
    EXPECT_EQ(answers(*keyboard, 3), IDLE);
    // The wheel's release comes one frame later than that of movement: pressed in the first frame,
    // idle in the second, released in the third.
    frame();  // the wheel is released
    EXPECT_EQ(answers(*keyboard, 3), (Answers{false, false, true, true}));
    EXPECT_EQ(answers(*keyboard, 4), IDLE);
}

TEST_F(InputControllerTest, EachPadTypeReadsItsOwnColumn) {
    // Button 0 on Xbox pads, 1 on PlayStation pads, 2 on others; Z on the keyboard.
    makeControllers({{1, KEY_A, 0, 1, 2, pcKey(CODE_Z)}});
    const struct {
        const char* name;
        int button;
    } cases[] = {{XBOX, 0}, {WIRELESS, 1}, {"Other pad", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        raw->registerConnected(0, c.name);
        frame();
        // The column is picked by the kind of the connected pad, so one row yields 0, 1 or 2 here.
        // The kind is set in frame(), hence the question comes after it.
        EXPECT_EQ(pad->getTemplateButtonIds(KEY_A), std::vector<int>{c.button});
        // The remainder stays within the three buttons the row names: 0 tries 1, 1 tries 2 and 2
        // tries 0. Reading a neighbour's column would show up as a press.
        raw->registerButtonDown(0, c.name, (c.button + 1) % 3);  // another column's button
        frame();
        EXPECT_EQ(answers(*pad, KEY_A), IDLE);
        raw->registerButtonDown(0, c.name, c.button);
        frame();
        EXPECT_EQ(answers(*pad, KEY_A), DOWN);
        EXPECT_TRUE(pad->isKeyPressed(c.button));
        EXPECT_EQ(answers(*keyboard, KEY_A), IDLE) << "the keyboard controller reads only the keyboard";
        raw->registerDisconnected(0, c.name);
        frame();
    }
}

TEST_F(InputControllerTest, AxesAndStickDirectionsAsBindings) {
    makeControllers({{1, KEY_UP, 24, -1, -1, -1}});  // left stick up on an Xbox pad
    raw->registerConnected(0, XBOX);
    // The first value of an axis only sets its start and raises no press, so the rest position is
    // reported before the push.
    raw->registerAxis(0, 1, 0.0f);
    frame();
    raw->registerAxis(0, 1, 0.8f);
    frame();  // the direction is derived in the bookkeeping
    EXPECT_TRUE(pad->isPressed(KEY_UP));
    // Axis 1 is input 18 + 1 = 19 and keeps the amount of the push. The direction, input 24, is
    // digital and gives a full 1 for the same push.
    EXPECT_FLOAT_EQ(pad->getValue(19), 0.8f);
    EXPECT_FLOAT_EQ(pad->getValue(24), 1.0f);
    EXPECT_FLOAT_EQ(pad->getValue(99), 0.0f) << "no such input";
}

TEST_F(InputControllerTest, APadUnpluggedWhileHeldGoesIdle) {
    makeControllers({{1, KEY_A, 0, 0, 0, -1}});
    raw->registerButtonDown(0, XBOX, 0);  // also connects the pad
    frame();
    EXPECT_EQ(answers(*pad, KEY_A), DOWN);
    raw->registerDisconnected(0, XBOX);
    frame();
    EXPECT_EQ(pad->getController(), InputController::CONTROLLER_NONE);
    // Straight from DOWN to IDLE, with no UP in between: code that waits for the released answer
    // does not get one from an unplugged pad.
    EXPECT_EQ(answers(*pad, KEY_A), IDLE);
    EXPECT_FALSE(pad->isKeyPressed(0));
    EXPECT_EQ(pad->getValue(0), 0.0f);
    EXPECT_TRUE(pad->isNonePressedAll());
}

TEST_F(InputControllerTest, BindingsToInputsThatDoNotExistAreIdle) {
    // A pad has inputs 0 to 31, so 40 lies past the end in whichever column is read.
    makeControllers({{1, KEY_A, 40, 40, 40, -1}});
    raw->registerConnected(0, XBOX);
    frame();
    EXPECT_EQ(answers(*pad, KEY_A), IDLE);
}

TEST_F(InputControllerTest, WithoutAMappingNothingIsBound) {
    keyboard = InputController::create(0, nullptr, raw.get());
    keyboard->setGamepad(-1);
    raw->registerKeyPressed(CODE_Z, 0);
    // The base version on purpose: makeControllers() was not called, so pad holds no controller
    // and this fixture's frame() would call update() on it.
    RawInputTest::frame();
    EXPECT_EQ(answers(*keyboard, KEY_A), IDLE);
    EXPECT_TRUE(keyboard->isNonePressedAll());
    EXPECT_FALSE(keyboard->isPressedOr(false));
}

// Any key other than CANCEL claims the controller for a player, wherever
// the rows of the held keys stand in the mapping.
TEST_F(InputControllerTest, PressedOrWithoutCancelSeesEveryOtherHeldKey) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<int> held;  // internal key codes
        bool any;               // isPressedOr(false)
        bool other;             // isPressedOr(true)
    };
    const Row a{1, KEY_A, -1, -1, -1, pcKey(CODE_Z)};
    const Row cancel{2, KEY_CANCEL, -1, -1, -1, pcKey(CODE_X)};
    const Row b{3, KEY_B, -1, -1, -1, pcKey(CODE_W)};
    // The rows change places around CANCEL so that a search which stops at the first held key
    // fails: in "CANCEL before A" it would meet CANCEL and miss A.
    const Case cases[] = {
        {"nothing held", {a, cancel, b}, {}, false, false},
        {"only CANCEL", {a, cancel, b}, {CODE_X}, true, false},
        {"A before CANCEL", {a, cancel, b}, {CODE_Z, CODE_X}, true, true},
        {"CANCEL before A", {cancel, a, b}, {CODE_Z, CODE_X}, true, true},
        {"B last", {a, cancel, b}, {CODE_W}, true, true},
        {"A among idle rows", {cancel, b, a}, {CODE_Z}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases do not release their keys, so the fixture is set up anew for each.
        SetUp();
        makeControllers(c.rows);
        for (int key : c.held) raw->registerKeyPressed(key, 0);
        frame();
        frame();  // held, no longer triggered
        EXPECT_EQ(keyboard->isPressedOr(false), c.any);
        EXPECT_EQ(keyboard->isPressedOr(true), c.other);
        EXPECT_EQ(keyboard->isNonePressedAll(), !c.any);
    }
}

TEST_F(InputControllerTest, MousePositionInSceneCoordinates) {
    makeControllers({});
    auto scene = FakeSceneAccess::create();

    Vec2 point(7, 7);
    EXPECT_TRUE(keyboard->calcSceneMousePoint(point)) << "no scene: true, unchanged";
    EXPECT_EQ(point, Vec2(7, 7));

    keyboard->setSceneAccess(scene.get());
    raw->registerMouseMove(100, 140);  // engine space, y up
    frame();
    struct Case {
        Vec2 camera;
        Vec2 layer;
        bool inside;
        Vec2 expected;
    };
    // Camera adds to the position and layer takes away from it. For camera (50, 20) and layer (30,
    // -10), x = 100 + 50 - 30 = 120 and y = 480 - 240 - 20 + 100 + 10 = 330. Width and height are
    // themselves outside: 640 and 480 no longer count.
    const Case cases[] = {
        // y = 480 - 240 - camera y + (240 - 140)
        {Vec2(0, 0), Vec2(0, 0), true, Vec2(100, 340)},
        {Vec2(50, 20), Vec2(0, 0), true, Vec2(150, 320)},
        {Vec2(50, 20), Vec2(30, -10), true, Vec2(120, 330)},
        {Vec2(-150, 0), Vec2(0, 0), false, Vec2(-1, -1)},  // left of the scene
        {Vec2(540, 0), Vec2(0, 0), false, Vec2(-1, -1)},   // x = 640: past the right edge
        {Vec2(0, -140), Vec2(0, 0), false, Vec2(-1, -1)},  // y = 480: below the scene
    };
    for (const Case& c : cases) {
        scene->geometry.cameraNodePosition = c.camera;
        scene->geometry.layerPosition = c.layer;
        EXPECT_EQ(keyboard->calcSceneMousePoint(point), c.inside);
        // Outside the scene the point is overwritten with (-1, -1), unlike the call without a
        // scene, which leaves it alone.
        EXPECT_EQ(point, c.expected);
    }
}

TEST_F(InputControllerTest, MouseBindingsAnswerByTheDirectionFromTheObject) {
    makeControllers({{1, KEY_A, 0, 0, 0, 4},             // left click
                     {2, KEY_B, -1, -1, -1, 28},         // mouse movement
                     {3, 3, -1, -1, -1, pcKey(CODE_Z)},  // a key
                     {4, 4, -1, -1, -1, 24}});           // wheel up
    auto scene = FakeSceneAccess::create();
    keyboard->setSceneAccess(scene.get());
    raw->registerMouseMove(100, 140);  // scene (100, 340)
    raw->registerMouseDown(0, 100, 140);
    raw->registerKeyPressed(CODE_Z, 0);
    raw->registerMouseScroll(0, -1);
    frame();

    const Vec2 below(100, 400);  // the mouse is straight up from here
    // Scene y grows downward. From (50, 390) the mouse at (100, 340) is 50 to the right and 50 up,
    // an exact diagonal. Directions are numbered as on a numeric keypad, so that is 9.
    const Vec2 rightAndUp(50, 390);
    EXPECT_TRUE(keyboard->isPressed(8, below, KEY_A));
    EXPECT_FALSE(keyboard->isPressed(2, below, KEY_A));
    EXPECT_TRUE(keyboard->isPressed(9, rightAndUp, KEY_A));
    EXPECT_TRUE(keyboard->isPressed(8, below, KEY_B)) << "the mouse moved this frame";
    for (int direction : {2, 4, 6, 8}) {
        EXPECT_TRUE(keyboard->isPressed(direction, below, 3)) << "keys ignore the direction";
        EXPECT_TRUE(keyboard->isPressed(direction, below, 4)) << "the wheel ignores the direction";
    }

    // x becomes 100 - 1000 = -900. The geometry is read at the question, so no frame is needed for
    // the move to count, and the click binding answers false although the button is still held.
    scene->geometry.cameraNodePosition = Vec2(-1000, 0);  // the cursor leaves the scene
    EXPECT_FALSE(keyboard->isPressed(8, below, KEY_A));
    EXPECT_FALSE(keyboard->isPressed(7, below, KEY_A));

    frame();  // no movement this frame
    scene->geometry.cameraNodePosition = Vec2(0, 0);
    EXPECT_TRUE(keyboard->isPressed(8, below, KEY_A));
    EXPECT_FALSE(keyboard->isPressed(8, below, KEY_B));

    // The row of KEY_A names button 0 in the pad columns. Direction 2, refused for the mouse click
    // above, is accepted here, and this controller was not even given a scene.
    raw->registerConnected(0, XBOX);
    raw->registerButtonDown(0, XBOX, 0);
    frame();
    EXPECT_TRUE(pad->isPressed(2, below, KEY_A)) << "gamepads ignore the direction";
}

TEST(InputControllerNames, ReservedTableAndKeyLabels) {
    InputController::clearReservedTables();
    std::string name;
    int code = 0;
    EXPECT_TRUE(InputController::getReservedKeyCode(5, &name, &code));
    EXPECT_EQ(name, "Right click");
    EXPECT_EQ(code, -2);
    // A failed lookup still writes both outputs, so "Right click" and -2 from the call before must
    // be gone.
    EXPECT_FALSE(InputController::getReservedKeyCode(6, &name, &code));
    EXPECT_EQ(name, "");
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(InputController::getReservedKeyCode(40, &name, &code));

    // Below 32 the label comes from the reserved table, and a gap there gives an empty name. 32
    // has the label "*" although a row bound to it answers to nothing. The last label is at 197,
    // key code 165.
    const struct {
        int index;
        const char* name;
    } cases[] = {{-1, ""},        {0, "W"},          {6, ""},         {28, "Mouse"},
                 {31, ""},        {32, "*"},         {33, "Pause"},   {32 + 26, "←"},
                 {32 + 47, "F1"}, {32 + 58, "F12"},  {32 + 61, "\""}, {32 + 93, "A"},
                 {32 + 124, "a"}, {32 + 156, "Yen"}, {197, "Play"},   {198, ""}};
    for (const auto& c : cases) EXPECT_EQ(InputController::getKeyCodeNamePc(c.index), c.name) << c.index;
}

TEST_F(InputControllerTest, TheKeyboardControllerHoldsTwoSeparateReservedTables) {
    makeControllers({});
    const auto& used = keyboard->getReservedKeyCodePc();
    const auto& offered = keyboard->getReservedKeyCodePcBase();
    ASSERT_EQ(used.size(), 14u);
    ASSERT_EQ(offered.size(), 14u);
    EXPECT_EQ(used.get(28)->getKeyCode(), -4);
    // Two separate records for the same index, so a change made to the entry in use does not
    // appear in the one on offer.
    EXPECT_NE(used.get(28).get(), offered.get(28).get());
    EXPECT_TRUE(pad->getReservedKeyCodePc().empty());
}

}  // namespace
