/*
 * Feeds raw key, character, mouse and scroll records into the InputDispatcher queue and checks
 * what listeners get once Director::mainLoop runs a frame. Each test registers a listener, queues
 * records, runs one or more frames, then compares what the callbacks noted with an exact expected
 * list. Records pass through the queue in order, are turned into engine key codes or design
 * coordinates, and reach the listeners before the scheduler's per-frame callbacks. The fake view
 * supplies the frame size and zoom and can queue records from inside its own poll.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerMouse.h"

using namespace engine;
using KeyCode = EventKeyboard::KeyCode;

namespace {

// Keyboard and mouse records queued by the window callbacks, delivered by
// the director's frame.
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = new inputtest::FakeGLView();
        Director::getInstance()->setOpenGLView(view);
        input = InputDispatcher::getInstance();
    }
    void TearDown() override {
        // Drops the fixture's own reference first, so the test no longer holds the view when
        // purgeAll runs.
        view = nullptr;
        inputtest::purgeAll();
    }

    RefPtr<inputtest::FakeGLView> view;
    // Borrowed from the singleton and fetched again in every SetUp, because purgeAll runs between
    // tests; never deleted here.
    InputDispatcher* input = nullptr;
    // The callbacks append here and the tests compare the whole vector, so a wrong order, a
    // missing entry and an extra entry all fail.
    std::vector<std::string> log;
};

TEST_F(WindowInputTest, KeysAreDeliveredOnlyWhenTheDirectorPolls) {
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](KeyCode code, int scancode, Event*) {
        log.push_back("pressed " + std::to_string(int(code)) + "/" + std::to_string(scancode));
    };
    listener->onKeyRepeat = [this](KeyCode code, int scancode, Event*) {
        log.push_back("repeat " + std::to_string(int(code)) + "/" + std::to_string(scancode));
    };
    listener->onKeyReleased = [this](KeyCode code, int scancode, Event*) {
        log.push_back("released " + std::to_string(int(code)) + "/" + std::to_string(scancode));
    };
    listener->onCharInput = [this](unsigned int c, Event*) { log.push_back("char " + std::to_string(c)); };
    ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1));

    input->queueKey(GLFW_KEY_A, 38, GLFW_PRESS);
    input->queueChar('a');
    input->queueKey(GLFW_KEY_A, 38, GLFW_REPEAT);
    input->queueKey(GLFW_KEY_A, 38, GLFW_RELEASE);
    input->queueKey(GLFW_KEY_F13, 191, GLFW_PRESS);  // no code of its own: still delivered
    EXPECT_TRUE(log.empty()) << "nothing is delivered outside the poll step";
    // Keys and characters share one queue and count one record each: four key records and one
    // character.
    EXPECT_EQ(input->getQueuedCount(), 5u);

    Director::getInstance()->mainLoop();
    // GLFW numbers the A key 65, yet the listener gets the engine's 124, while scancode 38 passes
    // through unchanged. The character keeps its place between press and repeat. F13 arrives as
    // code 0, so only scancode 191 still tells which key it was.
    EXPECT_EQ(log, (std::vector<std::string>{"pressed 124/38", "char 97", "repeat 124/38", "released 124/38",
                                             "pressed 0/191"}));
    EXPECT_EQ(input->getQueuedCount(), 0u);
}

TEST_F(WindowInputTest, EventsOfAPollReachListenersBeforeTheFrameUpdate) {
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](KeyCode, int, Event*) { log.push_back("key"); };
    ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1));
    int target = 0;
    // The address of target is just the handle for unscheduling later; its value is not used.
    Director::getInstance()->getScheduler()->schedulePerFrame([this](float) { log.push_back("update"); },
                                                              &target, 0, false);
    // The window reports the key while it is being polled.
    view->onPoll = [this] {
        log.push_back("poll");
        input->queueKey(GLFW_KEY_SPACE, 65, GLFW_PRESS);
    };
    Director::getInstance()->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"poll", "key", "update"}));
    // The callback captures this and is filed under the address of a local, so it has to go before
    // the test returns.
    Director::getInstance()->getScheduler()->unscheduleUpdate(&target);
}

TEST_F(WindowInputTest, AListenerQueueingDuringDeliveryWaitsForTheNextFrame) {
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](KeyCode code, int, Event*) {
        log.push_back(std::to_string(int(code)));
        // Only the space key queues another record, so the delivery of escape does not start a
        // chain.
        if (code == KeyCode::KEY_SPACE) input->queueKey(GLFW_KEY_ESCAPE, 9, GLFW_PRESS);
    };
    ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1));
    input->queueKey(GLFW_KEY_SPACE, 65, GLFW_PRESS);
    Director::getInstance()->mainLoop();
    // The escape record was queued while this frame was delivering, so it stays queued. The log is
    // not cleared, which is why the next check expects both codes.
    EXPECT_EQ(log, std::vector<std::string>{"59"});
    Director::getInstance()->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"59", "6"}));
}

struct MouseCase {
    const char* name;
    float windowX, windowY;  // window pixels, top-left origin
    float designX, designY;  // expected, bottom-left origin
};

// Frame 1000 x 600 showing a 480 x 320 design area: scale 1.875, bars of 50
// frame pixels left and right; the window is zoomed 2x (2000 x 1200 pixels).
TEST_F(WindowInputTest, MouseCursorIsInDesignCoordinatesThroughLetterboxAndZoom) {
    view->setFrameSize(1000, 600);
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    view->setFrameZoomFactor(2.0f);

    // For "a quarter in", (550, 900) halves to frame point (275, 450). Flipping y gives 600 - 450
    // = 150, then (275 - 50) / 1.875 = 120 and 150 / 1.875 = 80. Points on the bars are not
    // clamped: they come out below 0 or above 480.
    const MouseCase cases[] = {
        {"bottom-left corner of the design area", 100, 1200, 0, 0},
        {"top-right corner", 1900, 0, 480, 320},
        {"centre", 1000, 600, 240, 160},
        {"a quarter in", 550, 900, 120, 80},
        {"on the left bar", 0, 0, -50.0f / 1.875f, 320},
        {"on the right bar", 2000, 1200, 950.0f / 1.875f, 0},
    };
    std::vector<Vec2> seen;
    auto listener = EventListenerMouse::create();
    listener->onMouseMove = [&seen](EventMouse* e) { seen.emplace_back(e->getCursorX(), e->getCursorY()); };
    ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1));
    for (const auto& c : cases) input->queueCursorPosition(c.windowX, c.windowY);
    Director::getInstance()->mainLoop();
    // Six moves in one frame must give six events, so moves are not merged. This has to be an
    // ASSERT because the loop below indexes cases by the size of seen.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].x, cases[i].designX, 1e-3) << cases[i].name;
        EXPECT_NEAR(seen[i].y, cases[i].designY, 1e-3) << cases[i].name;
    }
}

TEST_F(WindowInputTest, ButtonsCarryTheirNumberAndPositionAndScrollUpIsNegative) {
    // Frame and design size are equal, so the scale is 1 and only the y flip remains: 300 becomes
    // 320 - 300 = 20.
    view->setFrameSize(480, 320);
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::SHOW_ALL);
    auto listener = EventListenerMouse::create();
    auto record = [this](const char* what, EventMouse* e) {
        log.push_back(std::string(what) + " b" + std::to_string(int(e->getMouseButton())) + " " +
                      std::to_string(int(e->getCursorX())) + "," + std::to_string(int(e->getCursorY())) +
                      " s" + std::to_string(int(e->getScrollX())) + "," +
                      std::to_string(int(e->getScrollY())));
    };
    listener->onMouseDown = [record](EventMouse* e) { record("down", e); };
    listener->onMouseUp = [record](EventMouse* e) { record("up", e); };
    listener->onMouseScroll = [record](EventMouse* e) { record("scroll", e); };
    ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1));

    input->queueMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 10, 300);
    input->queueMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 20, 310);
    // This release also sets the cursor position, (30, 320) after the flip, which both scroll
    // events then report.
    input->queueMouseButton(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_RELEASE, 30, 0);
    input->queueScroll(0, 1);                       // wheel up, away from the user
    input->queueScroll(2, -3);                      // wheel down (and sideways)
    input->queueMouseButton(99, GLFW_PRESS, 0, 0);  // no such button: dropped
    Director::getInstance()->mainLoop();
    // Scroll events carry button -1 and a negated y, so 1 becomes -1 and -3 becomes 3, while x
    // stays 2. Six records were queued but five are logged, as button 99 leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"down b0 10,20 s0,0", "down b1 20,10 s0,0", "up b2 30,320 s0,0",
                                             "scroll b-1 30,320 s0,-1", "scroll b-1 30,320 s2,3"}));
}

}  // namespace
