/*
 * Checks how queued pad events become the 32 inputs of a gamepad. Inputs 0 to 17 are buttons; what
 * the rest mean depends on a layout picked by the pad's name. The two known layouts put axis n on
 * input 18 + n and derive inputs 24 to 31 from the sticks at the end of a frame, while any other
 * pad splits an axis into two digital inputs. A pad has to be connected before its axes count, and
 * axis values outlast a disconnection, so tests that go through several pads disconnect and reset
 * between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "RawInputTestSupport.h"
#include "input/InputGamepadData.h"

using namespace rawinputtest;

namespace {

// More than labels: each name picks a different one of the three layouts.
const char* const XBOX = "Xbox 360 Controller";
const char* const WIRELESS = "Wireless Controller";
const char* const OTHER = "Generic USB Joystick";

class InputGamepadDataTest : public RawInputTest {
protected:
    // Dereferences what getGamepad() returns, which is null outside 0 to 15, so number must lie in
    // that range.
    InputGamepadData& pad(int number = 0) { return *raw->getGamepad(number); }
    InputGamepadData::InputData* input(int index, int number = 0) { return pad(number).getInput(index); }
    // Connects gamepad 0 and reports every axis at rest, the way the engine
    // reports a new controller.
    void connect(const char* name) {
        // Has to be queued ahead of the axes, because axis events of a disconnected pad are
        // ignored.
        raw->registerConnected(0, name);
        const bool xbox = InputGamepadData::gamepadTypeOfName(name) == InputGamepadData::GAMEPAD_XBOX360;
        const bool wireless = InputGamepadData::gamepadTypeOfName(name) == InputGamepadData::GAMEPAD_WIRELESS;
        for (int axis = 0; axis < 6; ++axis) {
            // Triggers rest at -1 and sticks at 0. They are axes 4 and 5 on the Xbox layout and 3
            // and 4 on the wireless one. As the first value of an axis only sets its start,
            // reporting the rest here lets the next value a test sends raise an edge.
            const bool trigger = (xbox && axis >= 4) || (wireless && (axis == 3 || axis == 4));
            raw->registerAxis(0, axis, trigger ? -1.0f : 0.0f);
        }
        frame();
    }
};

TEST_F(InputGamepadDataTest, SixteenPadsExistDisconnected) {
    for (int number = 0; number < InputDataRaw::MAX_GAMEPAD; ++number) {
        ASSERT_NE(raw->getGamepad(number), nullptr);
        EXPECT_FALSE(pad(number).getConnected());
        EXPECT_EQ(pad(number).getName(), nullptr);
        EXPECT_EQ(pad(number).getInputList().size(), 32u);
    }
    // Both ends are tested: numbers and indices just outside their range give null rather than a
    // neighbour.
    EXPECT_EQ(raw->getGamepad(-1), nullptr);
    EXPECT_EQ(raw->getGamepad(16), nullptr);
    EXPECT_EQ(pad().getInput(32), nullptr);
    EXPECT_EQ(pad().getInput(-1), nullptr);
}

TEST_F(InputGamepadDataTest, PadTypeComesFromTheName) {
    struct Row {
        const char* name;
        InputGamepadData::EnumGamepadType type;
    };
    // The match is by part of the name and minds upper and lower case. A name that holds both
    // patterns counts as Xbox, and null is accepted like an unknown name.
    const Row rows[] = {
        {"Xbox 360 Controller", InputGamepadData::GAMEPAD_XBOX360},
        {"My Xbox 360 Controller (wired)", InputGamepadData::GAMEPAD_XBOX360},
        {"Wireless Controller", InputGamepadData::GAMEPAD_WIRELESS},
        {"Xbox 360 Controller / Wireless Controller", InputGamepadData::GAMEPAD_XBOX360},
        {"xbox 360 controller", InputGamepadData::GAMEPAD_OTHER},
        {"Xbox One Controller", InputGamepadData::GAMEPAD_OTHER},
        {"", InputGamepadData::GAMEPAD_OTHER},
        {nullptr, InputGamepadData::GAMEPAD_OTHER},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InputGamepadData::gamepadTypeOfName(row.name), row.type)
            << (row.name ? row.name : "(null)");
        // The type follows the name at once; no connection or frame is needed.
        pad().setNameWithChar(row.name);
        EXPECT_EQ(pad().getGamepadType(), row.type);
    }
}

TEST_F(InputGamepadDataTest, ConnectionSetsNameAndInputKinds) {
    struct Row {
        const char* name;
        int kindOf18to23;
        int kindOf24to31;
    };
    using Data = InputGamepadData::InputData;
    // Only the known layouts have real axes, in inputs 18 to 23. The last eight are digital on
    // every pad, as derived directions or as halves of an axis.
    const Row rows[] = {
        {XBOX, Data::KIND_AXIS, Data::KIND_DIGITAL},
        {WIRELESS, Data::KIND_AXIS, Data::KIND_DIGITAL},
        {OTHER, Data::KIND_DIGITAL, Data::KIND_DIGITAL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        raw->registerConnected(3, row.name);
        EXPECT_FALSE(pad(3).getConnected()) << "not before the replay";
        frame();
        EXPECT_TRUE(pad(3).getConnected());
        EXPECT_STREQ(pad(3).getName(), row.name);
        for (int index = 0; index < 32; ++index) {
            const int expected = index < 18   ? Data::KIND_BUTTON
                                 : index < 24 ? row.kindOf18to23
                                              : row.kindOf24to31;
            EXPECT_EQ(input(index, 3)->getKind(), expected) << index;
        }
        // A second connection of a connected pad changes nothing.
        raw->registerConnected(3, "Another pad");
        frame();
        EXPECT_STREQ(pad(3).getName(), row.name);
        // Needed before the next row, whose name a pad that is still connected would not take.
        raw->registerDisconnected(3, row.name);
        frame();
    }
}

TEST_F(InputGamepadDataTest, ButtonsPressRepeatAndRelease) {
    connect(XBOX);
    raw->registerButtonDown(0, XBOX, 1);
    frame();
    EXPECT_TRUE(hasFlags(input(1), TRIGGERED));
    frame();
    EXPECT_TRUE(hasFlags(input(1), HELD));
    raw->registerButtonRepeat(0, XBOX, 1);
    frame();
    EXPECT_TRUE(hasFlags(input(1), HELD)) << "a repeat is no new trigger";
    raw->registerButtonUp(0, XBOX, 1);
    frame();
    EXPECT_TRUE(hasFlags(input(1), RELEASED));
    frame();
    EXPECT_TRUE(hasFlags(input(1), IDLE));

    raw->registerButtonDown(0, XBOX, 7);
    // Press and release arrive in the same replay. The tap has flags of its own, so a quick press
    // is not lost between two frames.
    raw->registerButtonUp(0, XBOX, 7);
    frame();
    EXPECT_TRUE(hasFlags(input(7), TAPPED));
}

TEST_F(InputGamepadDataTest, AButtonOfAnUnseenPadConnectsItFirst) {
    // A button event carries the pad's name, which is what lets it connect the pad with the right
    // layout before the press is applied.
    raw->registerButtonDown(5, WIRELESS, 2);
    frame();
    EXPECT_TRUE(pad(5).getConnected());
    EXPECT_STREQ(pad(5).getName(), WIRELESS);
    EXPECT_EQ(pad(5).getGamepadType(), InputGamepadData::GAMEPAD_WIRELESS);
    EXPECT_TRUE(hasFlags(input(2, 5), TRIGGERED));

    // An input that does not exist still connects the pad.
    raw->registerButtonDown(6, OTHER, 40);
    raw->registerButtonDown(7, OTHER, -1);
    frame();
    EXPECT_TRUE(pad(6).getConnected());
    EXPECT_TRUE(pad(7).getConnected());
}

TEST_F(InputGamepadDataTest, EventsForPadsOutsideTheSixteenAreIgnored) {
    // 16 is one past the last pad and -1 one before the first. The loop below makes sure that none
    // of these numbers ended up on a real pad.
    raw->registerConnected(16, XBOX);
    raw->registerButtonDown(-1, XBOX, 0);
    raw->registerAxis(99, 0, 1.0f);
    raw->registerDisconnected(20, XBOX);
    frame();
    for (int number = 0; number < InputDataRaw::MAX_GAMEPAD; ++number)
        EXPECT_FALSE(pad(number).getConnected());
}

TEST_F(InputGamepadDataTest, AxesOfADisconnectedPadAreIgnored) {
    raw->registerAxis(0, 0, 0.9f);
    frame();
    // The ignored value does not count as the first one either: the start is still to be set once
    // the pad is connected.
    EXPECT_FALSE(input(18)->getValueSet());
    EXPECT_FLOAT_EQ(input(18)->getValue(), 0.0f);
}

TEST_F(InputGamepadDataTest, StickAxesHaveADeadZoneAndPressBeyondHalf) {
    connect(XBOX);
    struct Step {
        float reported;
        float value;
        Flags flags;
    };
    // The steps build on each other, since the flags depend on the change from the value before.
    // 0.3 after 0 is a change that stays within 0.5, so it gives RELEASED although nothing was
    // pressed. 0.51 to 0.9 triggers again, while a second 0.9 is no change and fades to HELD.
    const Step steps[] = {
        {0.05f, 0.0f, IDLE},        // inside the dead zone: 0, no change
        {-0.05f, 0.0f, IDLE},       //
        {0.3f, 0.3f, RELEASED},     // a change at or below 0.5 releases
        {0.5f, 0.5f, RELEASED},     // still not beyond 0.5
        {0.51f, 0.51f, TRIGGERED},  // pressed
        {0.9f, 0.9f, TRIGGERED},    // a change beyond 0.5 presses again
        {0.9f, 0.9f, HELD},         // no change: the edge fades
        {-0.8f, -0.8f, TRIGGERED},  // the other side
        {0.0f, 0.0f, RELEASED},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reported);
        raw->registerAxis(0, 0, step.reported);
        frame();
        EXPECT_FLOAT_EQ(input(18)->getValue(), step.value);
        EXPECT_TRUE(hasFlags(input(18), step.flags));
    }
}

TEST_F(InputGamepadDataTest, TheFirstValueOnlySetsTheStart) {
    raw->registerConnected(0, XBOX);
    raw->registerAxis(0, 1, 0.9f);  // a stick already pushed when the pad appears
    frame();
    EXPECT_TRUE(input(19)->getValueSet());
    EXPECT_FLOAT_EQ(input(19)->getValue(), 0.9f);
    // The start is stored as the previous value too, so there is no change to judge and the input
    // stays idle although 0.9 is beyond 0.5.
    EXPECT_FLOAT_EQ(input(19)->getPreviousValue(), 0.9f);
    EXPECT_TRUE(hasFlags(input(19), IDLE));
    // A step of only 0.05, but it is the first change and its value is beyond 0.5, which is what
    // triggers.
    raw->registerAxis(0, 1, 0.95f);
    frame();
    EXPECT_FLOAT_EQ(input(19)->getPreviousValue(), 0.9f);
    EXPECT_TRUE(hasFlags(input(19), TRIGGERED));
}

TEST_F(InputGamepadDataTest, TriggersRestAtMinusOneAndPressPastMinusHalf) {
    struct Row {
        const char* name;
        int axis;
    };
    for (const Row& row : {Row{XBOX, 4}, Row{XBOX, 5}, Row{WIRELESS, 3}, Row{WIRELESS, 4}}) {
        SCOPED_TRACE(std::string(row.name) + " axis " + std::to_string(row.axis));
        connect(row.name);
        InputGamepadData::InputData* trigger = input(18 + row.axis);
        EXPECT_TRUE(hasFlags(trigger, IDLE)) << "resting at -1";
        EXPECT_FLOAT_EQ(trigger->getMinValue(), -1.0f);
        EXPECT_FLOAT_EQ(trigger->getMaxValue(), 1.0f);
        // A trigger moving below its threshold stays idle, where a stick would report RELEASED for
        // such a change.
        raw->registerAxis(0, row.axis, -0.6f);
        frame();
        EXPECT_TRUE(hasFlags(trigger, IDLE));
        raw->registerAxis(0, row.axis, -0.4f);
        frame();
        EXPECT_TRUE(hasFlags(trigger, TRIGGERED));
        // Further travel of a pressed trigger leaves it held. A stick would trigger again at each
        // change beyond its threshold.
        raw->registerAxis(0, row.axis, 1.0f);
        frame();
        EXPECT_TRUE(hasFlags(trigger, HELD)) << "already pressed";
        // Exactly -0.5 is not past the threshold, so it already releases.
        raw->registerAxis(0, row.axis, -0.5f);
        frame();
        EXPECT_TRUE(hasFlags(trigger, RELEASED));
        raw->registerDisconnected(0, row.name);
        frame();
        // The disconnection keeps axis values. Clearing them makes the rest position of the next
        // layout a first value again instead of a change.
        raw->reset(true);
    }
}

TEST_F(InputGamepadDataTest, PlayStationAxisFiveIsAStick) {
    connect(WIRELESS);
    // Follows the stick rule, where size counts and not sign: 0.7 is beyond 0.5. A trigger would
    // be idle at -0.7.
    raw->registerAxis(0, 5, -0.7f);
    frame();
    EXPECT_TRUE(hasFlags(input(23), TRIGGERED));
    raw->registerAxis(0, 5, -0.4f);
    frame();
    EXPECT_TRUE(hasFlags(input(23), RELEASED)) << "a trigger would still be pressed at -0.4";
}

TEST_F(InputGamepadDataTest, UnknownPadsTurnEachAxisIntoTwoDigitalInputs) {
    connect(OTHER);
    // On an unknown pad axis n drives inputs 18 + 2n for the negative side and 19 + 2n for the
    // positive one. Axis 1 thus means 20 and 21, and -0.5 becomes a full -1 on input 20.
    raw->registerAxis(0, 1, -0.5f);
    frame();
    EXPECT_FLOAT_EQ(input(20)->getValue(), -1.0f);
    EXPECT_TRUE(hasFlags(input(20), TRIGGERED));
    EXPECT_FLOAT_EQ(input(21)->getValue(), 0.0f);
    EXPECT_TRUE(hasFlags(input(21), IDLE));

    // Crosses from one side to the other in a single event, so one input is released and its
    // partner pressed in the same frame.
    raw->registerAxis(0, 1, 0.41f);
    frame();
    EXPECT_TRUE(hasFlags(input(20), RELEASED));
    EXPECT_FLOAT_EQ(input(21)->getValue(), 1.0f);
    EXPECT_TRUE(hasFlags(input(21), TRIGGERED));

    raw->registerAxis(0, 1, 0.4f);  // not beyond 0.4
    frame();
    EXPECT_TRUE(hasFlags(input(21), RELEASED));

    // connect() reports axes 0 to 5 only, so the start of axis 6 is set here; otherwise the push
    // below would be its first value.
    raw->registerAxis(0, 6, 0.0f);  // axis 6 drives inputs 30 and 31
    frame();
    raw->registerAxis(0, 6, 1.0f);
    frame();
    EXPECT_TRUE(hasFlags(input(31), TRIGGERED));
    raw->registerAxis(0, 7, 1.0f);  // no inputs left for axis 7
    frame();
    // Axis 7 would need inputs 18 + 14 = 32 and 33, which do not exist. Input 31 alone is pressed,
    // still from axis 6.
    for (int index = 24; index < 32; ++index) EXPECT_EQ(input(index)->getPressed(), index == 31) << index;
}

TEST_F(InputGamepadDataTest, AxesPastTheSixthOfAKnownLayoutLandOnTheDirectionInputs) {
    connect(XBOX);
    // The known layouts do not stop at six axes but go on with 18 + n: 18 + 6 = 24 and 18 + 13 =
    // 31. Axis -1 would come out as 17, a button, so it must be refused before the sum is used.
    raw->registerAxis(0, 6, 0.9f);    // input 24
    raw->registerAxis(0, 13, -0.7f);  // input 31
    raw->registerAxis(0, 14, 1.0f);   // past the inputs: nothing
    raw->registerAxis(0, -1, 1.0f);   // no axis: nothing (not button 17)
    frame();
    // Each reached its input; the directions of the resting sticks, derived
    // at the end of the frame, then wrote 0 over them.
    EXPECT_FLOAT_EQ(input(24)->getPreviousValue(), 0.9f);
    EXPECT_FLOAT_EQ(input(31)->getPreviousValue(), -0.7f);
    EXPECT_FLOAT_EQ(input(24)->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(input(31)->getValue(), 0.0f);
    EXPECT_FALSE(input(17)->getPressed());
    for (int index = 25; index < 31; ++index)
        EXPECT_FLOAT_EQ(input(index)->getPreviousValue(), 0.0f) << index;
}

TEST_F(InputGamepadDataTest, StickDirectionsAreDerivedForTheKnownLayouts) {
    struct Row {
        int target;
        int source;     // axis input
        float value;    // pushes the source beyond its threshold
        float derived;  // value of the direction input
    };
    const Row xbox[] = {
        {24, 19, 0.8f, 1.0f}, {25, 18, 0.8f, 1.0f}, {26, 19, -0.8f, -1.0f}, {27, 18, -0.8f, -1.0f},
        {28, 21, 0.8f, 1.0f}, {29, 20, 0.8f, 1.0f}, {30, 21, -0.8f, -1.0f}, {31, 20, -0.8f, -1.0f},
    };
    // Compared with the Xbox table, inputs 24 and 26 take the opposite signs of input 19. For 28
    // and 30 the source is input 23 instead of 21, because 21 and 22 are this layout's triggers,
    // axes 3 and 4.
    const Row wireless[] = {
        {24, 19, -0.8f, -1.0f}, {25, 18, 0.8f, 1.0f}, {26, 19, 0.8f, 1.0f}, {27, 18, -0.8f, -1.0f},
        {28, 23, -0.8f, -1.0f}, {29, 20, 0.8f, 1.0f}, {30, 23, 0.8f, 1.0f}, {31, 20, -0.8f, -1.0f},
    };
    struct Layout {
        const char* name;
        const Row* rows;
    };
    for (const Layout& layout : {Layout{XBOX, xbox}, Layout{WIRELESS, wireless}}) {
        // Layout holds a bare pointer without a length. Both tables have eight rows, one for each
        // direction input from 24 to 31, and must keep that number.
        for (int i = 0; i < 8; ++i) {
            const Row& row = layout.rows[i];
            SCOPED_TRACE(std::string(layout.name) + " target " + std::to_string(row.target));
            connect(layout.name);
            // Turns the input index back into the axis that feeds it: source 19 is axis 1, source
            // 23 is axis 5.
            raw->registerAxis(0, row.source - 18, row.value);
            frame();
            // All eight are looked at, so a push that also moved a neighbouring direction would be
            // noticed.
            for (int index = 24; index < 32; ++index) {
                if (index == row.target) {
                    EXPECT_FLOAT_EQ(input(index)->getValue(), row.derived);
                    EXPECT_TRUE(hasFlags(input(index), TRIGGERED));
                } else {
                    EXPECT_FLOAT_EQ(input(index)->getValue(), 0.0f) << index;
                    EXPECT_TRUE(hasFlags(input(index), IDLE)) << index;
                }
            }
            frame();
            EXPECT_TRUE(hasFlags(input(row.target), HELD));
            // Just inside the threshold the direction lets go.
            raw->registerAxis(0, row.source - 18, row.value > 0 ? 0.4f : -0.4f);
            frame();
            EXPECT_FLOAT_EQ(input(row.target)->getValue(), 0.0f);
            EXPECT_TRUE(hasFlags(input(row.target), RELEASED));
            raw->registerDisconnected(0, layout.name);
            frame();
            // Without it the stick's last value, 0.4 or -0.4, would survive the disconnection into
            // the next row.
            raw->reset(true);
        }
    }
}

TEST_F(InputGamepadDataTest, UnknownPadsDeriveNoDirections) {
    connect(OTHER);
    // Values where the Xbox layout's left stick would point right and down.
    input(18)->setValue(0.9f);
    // Written straight into the records, because axis events on this layout leave full digital
    // values such as -1 and 1 rather than amounts.
    input(19)->setValue(0.9f);
    frame();
    for (int index = 24; index < 32; ++index) {
        EXPECT_FLOAT_EQ(input(index)->getValue(), 0.0f) << index;
        EXPECT_TRUE(hasFlags(input(index), IDLE)) << index;
    }
}

TEST_F(InputGamepadDataTest, DisconnectionClearsButtonsButKeepsAxisValues) {
    connect(XBOX);
    raw->registerButtonDown(0, XBOX, 0);
    raw->registerAxis(0, 0, 0.9f);
    frame();
    // Set by hand to show that a disconnection clears this mark along with the name.
    pad().setIgnored(true);
    raw->registerDisconnected(0, XBOX);
    frame();
    EXPECT_FALSE(pad().getConnected());
    EXPECT_FALSE(pad().getIgnored());
    EXPECT_EQ(pad().getName(), nullptr);
    EXPECT_TRUE(hasFlags(input(0), IDLE)) << "a button held at the disconnection is let go";
    EXPECT_FLOAT_EQ(input(18)->getValue(), 0.9f) << "axis values survive";
    EXPECT_TRUE(input(18)->getValueSet());

    // A disconnection of a pad not connected changes nothing.
    input(0)->applyPress();
    // The pad is already disconnected, so the clearing of buttons must not run a second time; the
    // press set by hand above would show it.
    raw->registerDisconnected(0, XBOX);
    frame();
    EXPECT_TRUE(input(0)->getPressed());

    // The full reset clears the axes too.
    raw->reset(true);
    EXPECT_FLOAT_EQ(input(18)->getValue(), 0.0f);
    EXPECT_FALSE(input(18)->getValueSet());
    EXPECT_TRUE(hasFlags(input(0), IDLE));
}

TEST_F(InputGamepadDataTest, AReconnectedPadTakesTheNewNameAndLayout) {
    connect(XBOX);
    raw->registerDisconnected(0, XBOX);
    // Both events are in one replay and their order decides: the pad is free by the time the new
    // name arrives, so it is taken. The other way round the connection would be ignored and the
    // pad left disconnected.
    raw->registerConnected(0, OTHER);
    frame();
    EXPECT_STREQ(pad().getName(), OTHER);
    EXPECT_EQ(input(18)->getKind(), InputGamepadData::InputData::KIND_DIGITAL);
}

}  // namespace
