/*
 * Drives key presses, repeats, releases and characters through the raw input store and checks the
 * keyboard records that result. The register calls on raw only queue an event; frame() replays the
 * queue and moves key states on by one step, so a test registers, calls frame() and then reads
 * flags. Engine key codes are folded to internal codes on the way, which is why a press of small x
 * is looked up under capital X. The two loops that expect a single record end each pass with
 * raw->reset(true), since they count on starting from an empty list.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RawInputTestSupport.h"
#include "engine/input/EventKeyboard.h"
#include "input/InputKeyboardData.h"

using namespace rawinputtest;
using KeyCode = engine::EventKeyboard::KeyCode;

namespace {

int code(KeyCode key) {
    return static_cast<int>(key);
}

class InputKeyboardDataTest : public RawInputTest {
protected:
    InputKeyboardData& keyboard() { return *raw->getKeyboard(); }
    // The record stored under an internal key code, null when there is none.
    InputKeyboardData::InputData* record(int key) {
        // find() gives a pointer to the stored reference, or null on a miss, so it is tested
        // before the record is taken out. The result is a bare pointer that keeps nothing alive.
        const auto* found = keyboard().getInputList().find(key);
        return found ? found->get() : nullptr;
    }
};

// The internal key code of every engine key code, written out from the
// folding rules independently of the code under test.
int expectedInternalCode(int engineCode) {
    // Codes that give no internal key. They are tested first and yield -1, which no real key code
    // uses.
    static const std::set<int> ignored = {11, 19, 123, 154, 155, 159, 160, 161, 162, 163};
    // No target on the right is itself a source on the left or an ignored code, so one lookup is
    // enough. 37 is absent between 36 and 38, so it falls through to the last return and stays 37.
    static const std::map<int, int> folded = {
        {13, 12},  {15, 14}, {17, 16},                                // right Shift, Ctrl, Alt
        {31, 71},  {32, 73}, {33, 70}, {34, 75},                      // keypad + - * /
        {36, 21},  {38, 22}, {39, 26}, {40, 81}, {41, 27}, {42, 24},  // keypad navigation, five
        {43, 29},  {44, 25}, {45, 20}, {46, 23},                      //
        {164, 10},                                                    // Enter
    };
    if (ignored.count(engineCode)) return -1;
    if (auto it = folded.find(engineCode); it != folded.end()) return it->second;
    // The range 124 to 149 drops by 31 onto 93 to 118: 124 becomes 93 and 149 becomes 118.
    if (engineCode >= 124 && engineCode <= 149) return engineCode - 31;  // small letters
    return engineCode;
}

// Checks the static mapping first and then a real press and release, so a mapping that is right on
// its own but not applied during the replay still fails.
TEST_F(InputKeyboardDataTest, EveryEngineKeyCodeReadsAsItsInternalKey) {
    for (int engineCode = 0; engineCode < InputKeyboardData::KEY_CODE_COUNT; ++engineCode) {
        SCOPED_TRACE("engine key code " + std::to_string(engineCode));
        const int expected = expectedInternalCode(engineCode);
        EXPECT_EQ(InputKeyboardData::getInternalKeyCode(engineCode), expected);

        raw->registerKeyPressed(engineCode, 7);
        frame();
        if (expected < 0) {
            EXPECT_TRUE(keyboard().getInputList().empty()) << "an ignored key makes no record";
            EXPECT_TRUE(keyboard().getPressDataList().empty());
        } else {
            // A size of one shows that no second record was made under the engine code: for 13 the
            // single record must sit under 12.
            ASSERT_EQ(keyboard().getInputList().size(), 1u);
            EXPECT_TRUE(hasFlags(record(expected), TRIGGERED));
            EXPECT_EQ(record(expected)->getKeyCode(), expected);
            raw->registerKeyReleased(engineCode, 7);
            frame();
            EXPECT_TRUE(hasFlags(record(expected), RELEASED));
        }
        // Without this the record of the previous code would still be listed and the next size or
        // empty check would fail.
        raw->reset(true);
    }
}

// Ties the named constants of both sides together. The table test above works with bare numbers
// and would not notice a constant that has the wrong value.
TEST_F(InputKeyboardDataTest, TheKeysTheRuntimeUsesHaveTheirInternalCodes) {
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_ESCAPE)),
              InputKeyboardData::KEY_ESCAPE);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_ENTER)), InputKeyboardData::KEY_RETURN);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_KP_LEFT)), InputKeyboardData::KEY_LEFT);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_KP_RIGHT)),
              InputKeyboardData::KEY_RIGHT);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_KP_DOWN)), InputKeyboardData::KEY_DOWN);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_KP_UP)), code(KeyCode::KEY_KP_UP))
        << "keypad Up keeps its own code";
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_UP_ARROW)), InputKeyboardData::KEY_UP);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_F1)), InputKeyboardData::KEY_F1);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_F5)), InputKeyboardData::KEY_F5);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_KP_PLUS)), InputKeyboardData::KEY_PLUS);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_KP_MINUS)),
              InputKeyboardData::KEY_MINUS);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_A)), InputKeyboardData::KEY_A);
    EXPECT_EQ(InputKeyboardData::getInternalKeyCode(code(KeyCode::KEY_Z)), InputKeyboardData::KEY_Z);
}

// All three register calls are tried with each value, so the single frame after the loop shows
// that neither a press, a repeat nor a release leaves anything behind.
TEST_F(InputKeyboardDataTest, CodesOutsideTheTableAreDropped) {
    for (int outside : {-5, -1, 166, 200, 100000}) {
        EXPECT_EQ(InputKeyboardData::getInternalKeyCode(outside), -1) << outside;
        raw->registerKeyPressed(outside, 0);
        raw->registerKeyRepeat(outside, 0);
        raw->registerKeyReleased(outside, 0);
    }
    frame();
    EXPECT_TRUE(keyboard().getInputList().empty());
    EXPECT_TRUE(keyboard().getPressDataList().empty());
}

// Follows one key over five frames: triggered, held, held, released, idle. The frames without a
// new event show that the steps from triggered to held and from released to idle come from the
// passing frame itself.
TEST_F(InputKeyboardDataTest, PressedTriggeredReleasedAcrossFrames) {
    const int space = code(KeyCode::KEY_SPACE);
    raw->registerKeyPressed(space, 65);
    EXPECT_EQ(record(space), nullptr) << "nothing changes before the replay";
    frame();
    EXPECT_TRUE(hasFlags(record(space), TRIGGERED));
    frame();
    EXPECT_TRUE(hasFlags(record(space), HELD)) << "the trigger lasts one frame";
    frame();
    EXPECT_TRUE(hasFlags(record(space), HELD));
    raw->registerKeyReleased(space, 65);
    frame();
    EXPECT_TRUE(hasFlags(record(space), RELEASED));
    frame();
    EXPECT_TRUE(hasFlags(record(space), IDLE)) << "the release lasts one frame";
}

// Both events are replayed in one frame, so the press must survive the release that follows it.
// Otherwise a quick tap would be lost to code that looks for the trigger.
TEST_F(InputKeyboardDataTest, PressAndReleaseBetweenTwoFramesReadTriggeredAndReleased) {
    const int space = code(KeyCode::KEY_SPACE);
    raw->registerKeyPressed(space, 65);
    raw->registerKeyReleased(space, 65);
    frame();
    EXPECT_TRUE(hasFlags(record(space), TAPPED));
    frame();
    EXPECT_TRUE(hasFlags(record(space), IDLE));
}

TEST_F(InputKeyboardDataTest, AutoRepeatHoldsTheKeyWithoutANewTrigger) {
    const int x = code(KeyCode::KEY_X);
    const int capitalX = code(KeyCode::KEY_CAPITAL_X);
    raw->registerKeyPressed(x, 53);
    frame();
    // The first frame gives the trigger and this one turns it into held, so the repeats below
    // start from a held key.
    frame();
    for (int i = 0; i < 3; ++i) {
        raw->registerKeyRepeat(x, 53);
        frame();
        EXPECT_TRUE(hasFlags(record(capitalX), HELD)) << "repeat " << i;
    }
    // One press plus three repeats make four, and the release below leaves three. The list size is
    // therefore not the number of keys that are down.
    EXPECT_EQ(keyboard().getPressDataList().size(), 4u) << "one entry per press and repeat";
    raw->registerKeyReleased(x, 53);
    frame();
    EXPECT_TRUE(hasFlags(record(capitalX), RELEASED));
    EXPECT_EQ(keyboard().getPressDataList().size(), 3u) << "a release removes one entry";
}

// Each pair presses one variant of a key and releases the other, with the shared internal code as
// the third field. If the two folded differently, the release would miss the record and the key
// would stay held.
TEST_F(InputKeyboardDataTest, LetterCasesAndLeftRightModifiersReadAsOneKey) {
    struct Pair {
        KeyCode pressed;
        KeyCode released;
        int key;
    };
    const Pair pairs[] = {
        {KeyCode::KEY_A, KeyCode::KEY_CAPITAL_A, InputKeyboardData::KEY_A},
        {KeyCode::KEY_CAPITAL_Q, KeyCode::KEY_Q, code(KeyCode::KEY_CAPITAL_Q)},
        {KeyCode::KEY_RIGHT_SHIFT, KeyCode::KEY_LEFT_SHIFT, code(KeyCode::KEY_SHIFT)},
        {KeyCode::KEY_LEFT_CTRL, KeyCode::KEY_RIGHT_CTRL, code(KeyCode::KEY_CTRL)},
        {KeyCode::KEY_RIGHT_ALT, KeyCode::KEY_LEFT_ALT, code(KeyCode::KEY_ALT)},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.key);
        raw->registerKeyPressed(code(pair.pressed), 1);
        frame();
        EXPECT_TRUE(hasFlags(keyboard().getInputData(pair.key), TRIGGERED));
        raw->registerKeyReleased(code(pair.released), 1);
        frame();
        EXPECT_TRUE(hasFlags(keyboard().getInputData(pair.key), RELEASED));
        EXPECT_EQ(keyboard().getInputList().size(), 1u);
        raw->reset(true);
    }
}

// A release looks for an existing record and does not create one, so a stray release leaves the
// list empty.
TEST_F(InputKeyboardDataTest, ReleaseOfAKeyNeverPressedChangesNothing) {
    raw->registerKeyReleased(code(KeyCode::KEY_F5), 71);
    frame();
    EXPECT_TRUE(keyboard().getInputList().empty());
}

TEST_F(InputKeyboardDataTest, TheSecondIntegerIsKeptAndMatchedOnRelease) {
    const int w = code(KeyCode::KEY_CAPITAL_W);
    raw->registerKeyPressed(code(KeyCode::KEY_W), 25);
    frame();
    EXPECT_EQ(record(w)->getKeyExtra(), 25);
    EXPECT_EQ(record(w)->getAltKeyCode(), -1);
    raw->registerKeyRepeat(code(KeyCode::KEY_W), 26);
    frame();
    EXPECT_EQ(record(w)->getKeyExtra(), 26) << "a repeat carries its own";
    // The key's own record is released whatever the second integer says.
    raw->registerKeyReleased(code(KeyCode::KEY_W), 99);
    frame();
    EXPECT_TRUE(hasFlags(record(w), RELEASED));

    // A held record the key has not under its own code is found by key code
    // and second integer together.
    engine::RefPtr<InputKeyboardData::InputData> held = InputKeyboardData::InputData::create(w);
    held->setKeyExtra(38);
    held->applyPress();
    // The released record goes first, so a lookup by the key's own code finds nothing and the
    // search by key code and second integer has to do the work. 500 is just a slot other than the
    // key's own.
    keyboard().getInputList().erase(w);
    keyboard().getInputList().set(500, held);
    frame();
    raw->registerKeyReleased(code(KeyCode::KEY_W), 37);
    frame();
    EXPECT_TRUE(hasFlags(held.get(), HELD)) << "another second integer does not match";
    EXPECT_EQ(record(w), nullptr) << "a release makes no record";
    // The capital code folds to the same key as the small one, so with 38 both fields of the held
    // record match. The attempt with 37 differed in the second integer alone.
    raw->registerKeyReleased(code(KeyCode::KEY_CAPITAL_W), 38);
    frame();
    EXPECT_TRUE(hasFlags(held.get(), RELEASED));
}

TEST_F(InputKeyboardDataTest, GetInputDataFallsBackToAlternativeCodeThenTheEmptyRecord) {
    raw->registerKeyPressed(code(KeyCode::KEY_TAB), 0);
    frame();
    InputKeyboardData::InputData* tab = record(code(KeyCode::KEY_TAB));
    EXPECT_EQ(keyboard().getInputData(code(KeyCode::KEY_TAB)), tab);

    // A miss returns the shared empty record, not null, and writes the asked code into it. A
    // caller can tell a miss from a hit by comparing with getEmptyData(), but not by the key code.
    InputKeyboardData::InputData* empty = keyboard().getInputData(59);
    EXPECT_EQ(empty, keyboard().getEmptyData());
    EXPECT_EQ(empty->getKeyCode(), 59) << "the empty record takes the asked code";
    EXPECT_TRUE(hasFlags(empty, IDLE));
    EXPECT_EQ(keyboard().getInputList().size(), 1u) << "asking makes no record";

    tab->setAltKeyCode(59);
    EXPECT_EQ(keyboard().getInputData(59), tab) << "found by its alternative code";
    EXPECT_NE(keyboard().getInputData(code(KeyCode::KEY_TAB)), nullptr);
}

// Tests both ends of the small letters and their neighbours: 124 and 149 drop by 31, while 123 and
// 150 stay. Unlike getInternalKeyCode, this function passes 123 through instead of giving -1.
TEST_F(InputKeyboardDataTest, UpperKeyCodeRaisesOnlySmallLetters) {
    struct Row {
        int code;
        int upper;
    };
    for (const Row& row :
         {Row{124, 93}, Row{149, 118}, Row{123, 123}, Row{150, 150}, Row{93, 93}, Row{-1, -1}})
        EXPECT_EQ(InputKeyboardData::upperKeyCode(row.code), row.upper) << row.code;
}

TEST_F(InputKeyboardDataTest, ACharacterConsumesTheOldestPressEntry) {
    raw->registerKeyPressed(code(KeyCode::KEY_A), 38);
    raw->registerKeyPressed(code(KeyCode::KEY_B), 56);
    raw->registerCharInput('a');
    frame();
    // Two presses less one character leave one entry, and the check must stop the test on failure
    // because index 0 is read next.
    ASSERT_EQ(keyboard().getPressDataList().size(), 1u);
    EXPECT_EQ(keyboard().getPressDataList()[0]->getKeyCode(), code(KeyCode::KEY_CAPITAL_B));
    EXPECT_TRUE(hasFlags(record(InputKeyboardData::KEY_A), TRIGGERED)) << "the key itself stays pressed";
    raw->registerCharInput('b');
    raw->registerCharInput('c');  // nothing left to consume
    frame();
    EXPECT_TRUE(keyboard().getPressDataList().empty());
}

// Sets up three states in two frames: a is held, b was tapped in the first frame and is idle by
// the second, and c was tapped in the second and still reads released.
TEST_F(InputKeyboardDataTest, ResetDropsIdleRecordsOrAll) {
    const int a = InputKeyboardData::KEY_A;
    const int b = code(KeyCode::KEY_CAPITAL_B);
    const int c = code(KeyCode::KEY_CAPITAL_C);
    raw->registerKeyPressed(a, 0);  // held
    raw->registerKeyPressed(b, 0);
    raw->registerKeyReleased(b, 0);  // goes idle next frame
    frame();
    raw->registerKeyPressed(c, 0);
    raw->registerKeyReleased(c, 0);  // released this frame
    frame();
    // Set after the last frame, so nothing but the reset can clear it again.
    keyboard().setIgnored(true);

    // The partial reset removes b alone, because a is still down and the release of c has yet to
    // run out. The press entry left by a goes even though its record stays.
    keyboard().reset(false);
    EXPECT_NE(record(a), nullptr);
    EXPECT_EQ(record(b), nullptr);
    EXPECT_NE(record(c), nullptr);
    EXPECT_FALSE(keyboard().getIgnored());
    EXPECT_TRUE(keyboard().getPressDataList().empty());

    keyboard().reset(true);
    EXPECT_TRUE(keyboard().getInputList().empty());
}

}  // namespace
