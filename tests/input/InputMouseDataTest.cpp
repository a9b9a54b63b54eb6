/*
 * Feeds queued mouse events through the raw input store and checks what the mouse record reports
 * after each frame. The fixture tests register events on raw, call frame() to replay them and run
 * the end-of-frame step, then read the record through mouse() or button(). So the expected flags
 * and points are those left after the end-of-frame step, not those in the middle of a frame. The
 * CalcTransLeftUp tests at the end need no store and call the static conversion directly.
 */
#include <gtest/gtest.h>

#include "RawInputTestSupport.h"
#include "input/InputMouseData.h"

using namespace rawinputtest;
using engine::Size;
using engine::Vec2;

namespace {

class InputMouseDataTest : public RawInputTest {
protected:
    InputMouseData& mouse() { return *raw->getMouse(); }
    // Looks the record up with find() because getInputData() would create a missing one and hide
    // that no press was stored. The null result is fine for hasFlags(), which then fails with "no
    // record".
    InputMouseData::InputData* button(int number) {
        const auto* found = mouse().getInputList().find(number);
        return found ? found->get() : nullptr;
    }
};

// The start point keeps the place of the press, while the move point follows the held cursor and
// also takes the release position: (10, 20), then (30, 40), then (35, 45).
TEST_F(InputMouseDataTest, ButtonsPressAndReleaseWithTheirPositions) {
    raw->registerMouseDown(0, 10, 20);
    EXPECT_EQ(button(0), nullptr) << "nothing changes before the replay";
    frame();
    EXPECT_TRUE(hasFlags(button(0), TRIGGERED));
    EXPECT_EQ(mouse().getStartPoint(), Vec2(10, 20));
    EXPECT_EQ(mouse().getMovePoint(), Vec2(10, 20));
    EXPECT_TRUE(mouse().isPressOr());

    frame();
    EXPECT_TRUE(hasFlags(button(0), HELD));

    raw->registerMouseMove(30, 40);  // a drag
    frame();
    EXPECT_EQ(mouse().getMovePoint(), Vec2(30, 40));
    EXPECT_EQ(mouse().getStartPoint(), Vec2(10, 20));

    raw->registerMouseUp(0, 35, 45);
    frame();
    EXPECT_TRUE(hasFlags(button(0), RELEASED));
    EXPECT_EQ(mouse().getMovePoint(), Vec2(35, 45));
    EXPECT_FALSE(mouse().isPressOr());
    frame();
    EXPECT_TRUE(hasFlags(button(0), IDLE));
}

// Both events are replayed in one frame, so the button is already up when the test looks. Only the
// triggered and released flags together show that a click took place.
TEST_F(InputMouseDataTest, ClickWithinOneFrameReadsTriggeredAndReleased) {
    raw->registerMouseDown(1, 5, 5);
    raw->registerMouseUp(1, 6, 6);
    frame();
    EXPECT_TRUE(hasFlags(button(1), TAPPED));
    frame();
    EXPECT_TRUE(hasFlags(button(1), IDLE));
}

TEST_F(InputMouseDataTest, ReleaseWithoutPressMakesNoRecordButMovesTheMovePoint) {
    raw->registerMouseUp(2, 7, 8);
    frame();
    EXPECT_EQ(button(2), nullptr);
    EXPECT_EQ(mouse().getMovePoint(), Vec2(7, 8));
    // Asking makes the record.
    EXPECT_TRUE(hasFlags(mouse().getInputData(2), IDLE));
    EXPECT_NE(button(2), nullptr);
}

TEST_F(InputMouseDataTest, MoveIsSetForOneFrameAndKeepsTheOldPoint) {
    raw->registerMouseMove(100, 50);
    frame();
    EXPECT_TRUE(mouse().getMove());
    EXPECT_EQ(mouse().getPoint(), Vec2(100, 50));
    EXPECT_EQ(mouse().getMovePoint(), Vec2()) << "no button held: the move point stays";
    raw->registerMouseMove(101, 52);
    frame();
    EXPECT_TRUE(mouse().getMove());
    EXPECT_EQ(mouse().getOldPoint(), Vec2(100, 50));
    EXPECT_EQ(mouse().getPoint(), Vec2(101, 52));
    frame();
    EXPECT_FALSE(mouse().getMove());
    EXPECT_EQ(mouse().getPoint(), Vec2(101, 52));
}

// What the wheel should report after one frame. A scroll amount stays in scroll for its own frame
// and moves to oldScroll in the next.
struct WheelState {
    bool trigger;
    bool release;
    Vec2 scroll;
    Vec2 oldScroll;
};

void expectWheel(const InputMouseData& mouse, const WheelState& expected, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(mouse.getWheelTrigger(), expected.trigger);
    EXPECT_EQ(mouse.getWheelRelease(), expected.release);
    EXPECT_EQ(mouse.getScrollPoint(), expected.scroll);
    EXPECT_EQ(mouse.getOldScrollPoint(), expected.oldScroll);
}

TEST_F(InputMouseDataTest, OneScrollPlaysOutOverFourFrames) {
    raw->registerMouseScroll(0, -2);
    frame();
    expectWheel(mouse(), {true, false, Vec2(0, -2), Vec2()}, "frame of the scroll");
    // The frame after the scroll raises neither flag. The release comes one frame later and still
    // carries the old amount (0, -2), which is cleared only in the fourth frame.
    frame();
    expectWheel(mouse(), {false, false, Vec2(), Vec2(0, -2)}, "next frame");
    frame();
    expectWheel(mouse(), {false, true, Vec2(), Vec2(0, -2)}, "released");
    frame();
    expectWheel(mouse(), {false, false, Vec2(), Vec2()}, "all clear");
    frame();
    expectWheel(mouse(), {false, false, Vec2(), Vec2()}, "stays clear");
}

TEST_F(InputMouseDataTest, ScrollsInConsecutiveFramesKeepTheTrigger) {
    raw->registerMouseScroll(0, 1);
    frame();
    expectWheel(mouse(), {true, false, Vec2(0, 1), Vec2()}, "first scroll");
    raw->registerMouseScroll(0, 3);
    frame();
    expectWheel(mouse(), {true, false, Vec2(0, 3), Vec2(0, 1)}, "second scroll");
    frame();
    expectWheel(mouse(), {false, false, Vec2(), Vec2(0, 3)}, "after");
}

TEST_F(InputMouseDataTest, ResetClearsEverything) {
    raw->registerMouseDown(0, 1, 2);
    raw->registerMouseMove(3, 4);
    raw->registerMouseScroll(0, 1);
    frame();
    mouse().reset();
    EXPECT_TRUE(mouse().getInputList().empty());
    EXPECT_EQ(mouse().getPoint(), Vec2());
    EXPECT_EQ(mouse().getStartPoint(), Vec2());
    EXPECT_EQ(mouse().getMovePoint(), Vec2());
    EXPECT_FALSE(mouse().getMove());
    expectWheel(mouse(), {false, false, Vec2(), Vec2()}, "after reset");
    // One more frame shows that nothing was left waiting behind the cleared values. Without the
    // reset, the old scroll point would now read (0, 1).
    frame();
    EXPECT_FALSE(mouse().getMove());
    expectWheel(mouse(), {false, false, Vec2(), Vec2()}, "a frame later");
}

// Each axis is scaled by its own ratio, then y is subtracted from the target height. For (100,
// 100) from 400x300 to 800x450, x is 100 * 2 = 200 and y is 450 - 100 * 1.5 = 300. Nothing is
// clamped to the area.
TEST(InputMouseDataCalcTransLeftUp, ScalesIntoATopLeftArea) {
    struct Row {
        Vec2 point;
        Size from;
        Size to;
        Vec2 expected;
    };
    const Row rows[] = {
        {{0, 0}, {640, 480}, {640, 480}, {0, 480}},         // bottom-left corner to the bottom
        {{0, 480}, {640, 480}, {640, 480}, {0, 0}},         // top-left corner to the origin
        {{320, 120}, {640, 480}, {640, 480}, {320, 360}},   // same size: y flipped
        {{320, 120}, {640, 480}, {1280, 960}, {640, 720}},  // doubled
        {{100, 100}, {400, 300}, {800, 450}, {200, 300}},   // x and y scaled apart
        {{-10, 500}, {640, 480}, {640, 480}, {-10, -20}},   // outside stays outside
    };
    for (const Row& row : rows) {
        const Vec2 result = InputMouseData::CalcTransLeftUp(row.point, row.from, row.to);
        EXPECT_FLOAT_EQ(result.x, row.expected.x) << row.point.x << "," << row.point.y;
        EXPECT_FLOAT_EQ(result.y, row.expected.y) << row.point.x << "," << row.point.y;
    }
}

// A zero width or height must not lead to a division by zero. The point counts as (0, 0), so y
// becomes 480 - 0 = 480.
TEST(InputMouseDataCalcTransLeftUp, AnEmptySourceAreaReadsAsThePointAtZero) {
    const Vec2 result = InputMouseData::CalcTransLeftUp({50, 60}, {0, 0}, {640, 480});
    EXPECT_FLOAT_EQ(result.x, 0.0f);
    EXPECT_FLOAT_EQ(result.y, 480.0f);
}

}  // namespace
