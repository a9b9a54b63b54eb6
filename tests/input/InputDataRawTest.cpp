/*
 * Checks the queue that stands between the reported events and the device records. Every register
 * call appends one entry; the replay applies the entries in order to keyboard, mouse and gamepads
 * and empties the queue, while update() alone applies nothing. reset() clears records but leaves
 * the queue, which matters because a restart event calls a static handler in the middle of a
 * replay. The remaining tests follow the reference counts of the records, which are shared between
 * the device lists and whoever else holds them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RawInputTestSupport.h"
#include "engine/base/Log.h"
#include "input/InputDataRaw.h"

using namespace rawinputtest;
using DeviceData = InputDataRaw::DeviceData;

namespace {

TEST_F(RawInputTest, EachRegisterQueuesItsTypeAndFieldsOnly) {
    struct Row {
        std::function<void(InputDataRaw&)> registerEvent;
        DeviceData expected;
    };
    // Builds the expected entry from a default one and sets just the fields the event owns. A
    // register call that also filled a field foreign to its type would differ from the default and
    // fail.
    auto data = [](int type, std::function<void(DeviceData&)> set) {
        DeviceData d;
        d.type = type;
        set(d);
        return d;
    };
    const Row rows[] = {
        {[](InputDataRaw& r) { r.registerConnected(3, "pad"); },
         data(0, [](DeviceData& d) { d.deviceId = 3, d.deviceName = "pad"; })},
        {[](InputDataRaw& r) { r.registerDisconnected(4, "pad"); },
         data(1, [](DeviceData& d) { d.deviceId = 4, d.deviceName = "pad"; })},
        {[](InputDataRaw& r) { r.registerButtonDown(5, "pad", 6); },
         data(2, [](DeviceData& d) { d.deviceId = 5, d.deviceName = "pad", d.code = 6; })},
        {[](InputDataRaw& r) { r.registerButtonUp(5, "pad", 7); },
         data(3, [](DeviceData& d) { d.deviceId = 5, d.deviceName = "pad", d.code = 7; })},
        {[](InputDataRaw& r) { r.registerButtonRepeat(5, "pad", 8); },
         data(4, [](DeviceData& d) { d.deviceId = 5, d.deviceName = "pad", d.code = 8; })},
        {[](InputDataRaw& r) { r.registerAxis(9, 2, 0.25f); },
         data(5, [](DeviceData& d) { d.deviceId = 9, d.code = 2, d.value = 0.25f; })},
        {[](InputDataRaw& r) { r.registerMouseDown(1, 10, 11); },
         data(6, [](DeviceData& d) { d.mouseButton = 1, d.mouseX = 10, d.mouseY = 11; })},
        {[](InputDataRaw& r) { r.registerMouseMove(12, 13); },
         data(7, [](DeviceData& d) { d.mouseX = 12, d.mouseY = 13; })},
        {[](InputDataRaw& r) { r.registerMouseUp(2, 14, 15); },
         data(8, [](DeviceData& d) { d.mouseButton = 2, d.mouseX = 14, d.mouseY = 15; })},
        {[](InputDataRaw& r) { r.registerMouseScroll(-1, 3); },
         data(9, [](DeviceData& d) { d.scrollX = -1, d.scrollY = 3; })},
        {[](InputDataRaw& r) { r.registerKeyPressed(124, 38); },
         data(10, [](DeviceData& d) { d.code = 124, d.keyExtra = 38; })},
        {[](InputDataRaw& r) { r.registerKeyReleased(125, 56); },
         data(11, [](DeviceData& d) { d.code = 125, d.keyExtra = 56; })},
        {[](InputDataRaw& r) { r.registerKeyRepeat(126, 54); },
         data(12, [](DeviceData& d) { d.code = 126, d.keyExtra = 54; })},
        {[](InputDataRaw& r) { r.registerCharInput(0x3042); },
         data(13, [](DeviceData& d) { d.code = 0x3042; })},
        {[](InputDataRaw& r) { r.registerRandomSeed(777); }, data(14, [](DeviceData& d) { d.code = 777; })},
        {[](InputDataRaw& r) { r.registerRestart(true); }, data(15, [](DeviceData& d) { d.code = 1; })},
        {[](InputDataRaw& r) { r.registerRestart(false); }, data(15, [](DeviceData& d) { d.code = 0; })},
    };
    for (const Row& row : rows) {
        row.registerEvent(*raw);
        // Nothing is replayed inside the loop, so the newest entry is the one this row queued. The
        // reference is used only until the next row registers, since a growing queue may move its
        // entries.
        const DeviceData& queued = raw->getRegisteredData().back();
        const DeviceData& expected = row.expected;
        SCOPED_TRACE("type " + std::to_string(expected.type));
        EXPECT_EQ(queued.type, expected.type);
        EXPECT_EQ(queued.deviceId, expected.deviceId);
        EXPECT_EQ(queued.deviceName, expected.deviceName);
        EXPECT_EQ(queued.code, expected.code);
        EXPECT_FLOAT_EQ(queued.value, expected.value);
        EXPECT_EQ(queued.mouseButton, expected.mouseButton);
        EXPECT_EQ(queued.mouseX, expected.mouseX);
        EXPECT_EQ(queued.mouseY, expected.mouseY);
        EXPECT_EQ(queued.scrollX, expected.scrollX);
        EXPECT_EQ(queued.scrollY, expected.scrollY);
        EXPECT_EQ(queued.keyExtra, expected.keyExtra);
    }
    // One entry per call, with none merged: the two restart events count separately although they
    // share a type.
    EXPECT_EQ(raw->getRegisteredData().size(), std::size(rows));
}

TEST_F(RawInputTest, QueuedEventsChangeNothingUntilTheReplayWhichEmptiesTheQueue) {
    raw->registerKeyPressed(59, 65);
    raw->registerMouseDown(0, 1, 1);
    raw->registerConnected(0, "Xbox 360 Controller");
    raw->update();  // bookkeeping alone applies nothing
    EXPECT_TRUE(raw->getKeyboard()->getInputList().empty());
    EXPECT_TRUE(raw->getMouse()->getInputList().empty());
    EXPECT_FALSE(raw->getGamepad(0)->getConnected());
    EXPECT_EQ(raw->getRegisteredData().size(), 3u);

    // The replay alone sets the edges; the flags below are there without an update() after it.
    raw->applyRegisteredData();
    EXPECT_TRUE(raw->getRegisteredData().empty());
    EXPECT_TRUE(hasFlags(raw->getKeyboard()->getInputData(59), TRIGGERED));
    EXPECT_TRUE(hasFlags(raw->getMouse()->getInputData(0), TRIGGERED));
    EXPECT_TRUE(raw->getGamepad(0)->getConnected());
}

TEST_F(RawInputTest, ResetKeepsTheQueue) {
    raw->registerKeyPressed(59, 65);
    // A restart handler calls this while events are still waiting behind the restart, so the queue
    // must not go with the records.
    raw->reset(true);
    EXPECT_EQ(raw->getRegisteredData().size(), 1u);
    frame();
    EXPECT_TRUE(hasFlags(raw->getKeyboard()->getInputData(59), TRIGGERED));
}

TEST_F(RawInputTest, ARandomSeedEventSeedsTheCGenerator) {
    std::srand(4242);
    const int expected = std::rand();
    // Moves the generator away from the expected sequence. Without this line the second rand()
    // would merely continue after the first, and the test would say nothing clear about the event.
    std::srand(1);
    raw->registerRandomSeed(4242);
    frame();
    EXPECT_EQ(std::rand(), expected);
}

// Installs a restart handler for one test.
class RestartTest : public RawInputTest {
protected:
    void SetUp() override {
        RawInputTest::SetUp();
        // The handler below captures nothing and finds the fixture through this static pointer, so
        // it is set before the handler is installed.
        current = this;
        previous = InputDataRaw::restartHandler;
        InputDataRaw::restartHandler = [] { current->onRestart(); };
    }
    void TearDown() override {
        // The handler goes first, then the pointer it uses, so the lambda is not left installed
        // with a null fixture behind it.
        InputDataRaw::restartHandler = previous;
        current = nullptr;
    }
    // What a project restart does to input: everything is forgotten.
    void onRestart() {
        ++restarts;
        // Read before the reset, which forgets key 59. This is the proof that events ahead of the
        // restart had already been applied when the handler ran.
        keyHeldAtRestart = raw->getKeyboard()->getInputData(59)->getPressed();
        raw->reset(true);
    }

    // Set only between SetUp() and TearDown(); the static handler has no other way to reach the
    // running test.
    static RestartTest* current;
    InputDataRaw::RestartHandler previous = nullptr;
    int restarts = 0;
    bool keyHeldAtRestart = false;
};
RestartTest* RestartTest::current = nullptr;

TEST_F(RestartTest, ARestartRunsInTheMiddleOfTheReplayAndLaterEventsStillApply) {
    raw->registerKeyPressed(59, 65);
    raw->registerRestart(false);  // a zero flag is no restart
    raw->registerRestart(true);
    // Waits behind the restart. The replay applies 59, skips the false flag, runs the handler,
    // which resets the keyboard, and then goes on to this event, so 60 is held at the end and 59
    // is gone.
    raw->registerKeyPressed(60, 10);
    frame();
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(keyHeldAtRestart) << "the events before it were applied first";
    EXPECT_FALSE(raw->getKeyboard()->getInputList().contains(59)) << "forgotten by the restart";
    EXPECT_TRUE(hasFlags(raw->getKeyboard()->getInputData(60), TRIGGERED)) << "applied after the restart";
}

TEST(InputDataRawRestart, WithoutAHandlerARestartIsLoggedAndSkipped) {
    // A raw input of its own, without the fixture, driven through the free frame() that takes it
    // as an argument.
    auto raw = InputDataRaw::create();
    // Another test's game manager may have left its handler behind.
    const auto handler = std::exchange(InputDataRaw::restartHandler, nullptr);
    std::vector<std::string> lines;
    // Collects the log lines instead of printing them. The sink refers to the local vector, so it
    // must not stay installed beyond this test.
    auto previous =
        engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    raw->registerRestart(true);
    raw->registerKeyPressed(59, 65);
    frame(*raw);
    // Sink and handler are put back before the first ASSERT, which returns from the test on
    // failure and would otherwise leave a sink that points at a destroyed vector.
    engine::Log::setSink(previous);
    InputDataRaw::restartHandler = handler;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("restart"), std::string::npos) << lines[0];
    // The skipped restart does not end the replay: the key queued after it is still applied.
    EXPECT_TRUE(raw->getKeyboard()->getInputData(59)->getPressed());
}

TEST_F(RawInputTest, CopiesCarryTheFieldsWithTheirOwnCount) {
    raw->registerKeyPressed(59, 65);
    frame();
    InputKeyboardData::InputData* original = raw->getKeyboard()->getInputData(59);
    // The original is also held by the keyboard's lists. Had the copy taken over that count, it
    // would start with owners it does not have and would not be freed with its last RefPtr.
    engine::RefPtr<InputKeyboardData::InputData> copy(new InputKeyboardData::InputData(*original));
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    EXPECT_EQ(copy->getKeyCode(), 59);
    EXPECT_EQ(copy->getKeyExtra(), 65);
    EXPECT_TRUE(copy->getPressed());
    EXPECT_TRUE(copy->getTriggerSeen());

    engine::RefPtr<InputGamepadData> pad = InputGamepadData::create();
    pad->setNameWithChar("Wireless Controller");
    pad->setConnected(true);
    // Made from a short-lived pad that is gone after this statement and then assigned over.
    // Neither step may touch the target's own count, which is 1 at the end while name and
    // connection come from the other pad.
    engine::RefPtr<InputGamepadData> target(new InputGamepadData(*InputGamepadData::create()));
    *target = *pad;
    EXPECT_STREQ(target->getName(), "Wireless Controller");
    EXPECT_TRUE(target->getConnected());
    EXPECT_EQ(target->getReferenceCount(), 1u);
}

}  // namespace

namespace {

// The records' edge operations must not be mistaken for the reference count.
TEST_F(RawInputTest, RecordsAreReleasedByTheirLastOwner) {
    raw->registerKeyPressed(59, 65);
    raw->registerMouseDown(0, 1, 1);
    raw->registerButtonDown(0, "Xbox 360 Controller", 0);
    frame();
    // Each RefPtr adds the test as one more owner, which keeps the records readable after the
    // reset below.
    engine::RefPtr<InputKeyboardData::InputData> key(raw->getKeyboard()->getInputData(59));
    engine::RefPtr<InputMouseData::InputData> button(raw->getMouse()->getInputData(0));
    engine::RefPtr<InputGamepadData::InputData> input(raw->getGamepad(0)->getInput(0));
    EXPECT_EQ(key->getReferenceCount(), 3u) << "the list, the press data list and the test";
    // The mouse's list and the test; there is no second list as there is for a pressed key.
    EXPECT_EQ(button->getReferenceCount(), 2u);
    EXPECT_EQ(input->getReferenceCount(), 2u);

    raw->reset(true);
    // The keyboard has dropped the record from both its lists, 3 - 2 = 1, and the test alone keeps
    // it alive.
    EXPECT_EQ(key->getReferenceCount(), 1u);
    EXPECT_EQ(button->getReferenceCount(), 1u);
    EXPECT_TRUE(hasFlags(key.get(), TRIGGERED)) << "dropping a record does not release its key";
    EXPECT_TRUE(hasFlags(button.get(), TRIGGERED));
    EXPECT_EQ(input->getReferenceCount(), 2u) << "gamepad inputs stay in their pad";
}

}  // namespace
