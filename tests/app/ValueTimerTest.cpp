/*
 * Steps value timers by hand and checks how a float, a 2D vector, a flip scale and a colour travel
 * to their targets. A test starts a move with setValue, addValue or start, feeds time in through
 * update, then reads the value and state back. Starting a move leaves the value as it was; update
 * changes it. The update that uses up the duration lands on the target in state End, and one more
 * returns the timer to Idle, so the tests run one frame past the duration. Floats and vectors ease
 * out, while flips and colours change linearly.
 */
#include <gtest/gtest.h>

#include "app/CameraRotation.h"
#include "app/CameraVec2.h"
#include "app/TimerColor.h"
#include "app/TimerFlip.h"
#include "app/TimerFloat.h"
#include "app/TimerVec2.h"

namespace {

using State = zerv::EventTimer::EnumState;
constexpr float kFrame = 1.0f / 60.0f;

// Expected value after e of d seconds: the distance left shrinks with the square of the time left.
// From 0 to 10 over 0.5 s, at 0.25 s a quarter of the distance remains, giving 7.5. d must not be
// zero, so the zero-second tests compare with plain values instead.
float easeOut(float from, float to, float d, float e) { return to + (from - to) * (d - e) * (d - e) / (d * d); }

// The ease-out move shared by TimerFloat and CameraRotation: over 0.5 s at
// 60 frames a second the value follows the curve, lands exactly on the target
// in frame 30, and the timer is idle again after frame 31.
template <class T>
class EaseOutFloatTimer : public ::testing::Test {};
using FloatTimers = ::testing::Types<zerv::TimerFloat, zerv::CameraRotation>;
TYPED_TEST_SUITE(EaseOutFloatTimer, FloatTimers);

TYPED_TEST(EaseOutFloatTimer, ReachesTargetOnTheLastFrameOfTheDuration) {
    auto timer = TypeParam::create(0.0f);
    // setValue returns the current value, not the target, so a fresh timer answers 0 here.
    EXPECT_EQ(timer->setValue(10.0f, 0.5f), 0.0f);
    float last = 0.0f;
    // After 29 of 30 frames a thirtieth of the time is left, so the value is about 10 - 10 / 900 =
    // 9.989, still strictly below the target.
    for (int frame = 1; frame <= 29; ++frame) {
        timer->update(kFrame);
        // The expectation uses the timer's own elapsed time, so rounding in the summed frame steps
        // does not count as an error of the curve.
        EXPECT_NEAR(timer->getValue(), easeOut(0, 10, 0.5f, timer->getElapsed()), 1e-4) << frame;
        EXPECT_GT(timer->getValue(), last) << frame;
        EXPECT_LT(timer->getValue(), 10.0f) << frame;
        EXPECT_TRUE(timer->isChanged());
        last = timer->getValue();
    }
    // Ease out: the first frame covers far more than the last ones.
    timer->update(kFrame);  // frame 30
    // Compared exactly, unlike the frames before: the last step must give the target itself, not a
    // curve result close to it.
    EXPECT_EQ(timer->getValue(), 10.0f);
    EXPECT_EQ(timer->getState(), State::End);
    timer->update(kFrame);  // frame 31: end callback, back to idle
    EXPECT_EQ(timer->getValue(), 10.0f);
    EXPECT_EQ(timer->getState(), State::Idle);
    EXPECT_FALSE(timer->isChanged());
}

TYPED_TEST(EaseOutFloatTimer, ZeroSecondsSetsTheTargetOnTheNextUpdate) {
    auto timer = TypeParam::create(0.0f);
    timer->setValue(5.0f, 0.0f);
    EXPECT_EQ(timer->getValue(), 0.0f);
    timer->update(kFrame);
    EXPECT_EQ(timer->getValue(), 5.0f);
    // The change flag is still set in the frame that lands on the target and clears only with the
    // return to Idle.
    EXPECT_TRUE(timer->isChanged());
    timer->update(kFrame);
    EXPECT_EQ(timer->getValue(), 5.0f);
    EXPECT_EQ(timer->getState(), State::Idle);
}

TYPED_TEST(EaseOutFloatTimer, SameTargetDoesNotRestartAndNewTargetStartsFromCurrentValue) {
    auto timer = TypeParam::create(0.0f);
    EXPECT_EQ(timer->setValue(0.0f, 1.0f), 0.0f);  // idle at the value: nothing
    EXPECT_EQ(timer->getState(), State::Idle);

    timer->setValue(10.0f, 1.0f);
    for (int i = 0; i < 30; ++i) timer->update(kFrame);
    const float elapsed = timer->getElapsed();
    timer->setValue(10.0f, 5.0f);  // running toward 10 already: not restarted
    EXPECT_EQ(timer->getElapsed(), elapsed);
    EXPECT_EQ(timer->getDuration(), 1.0f);

    // Half of the time is not half of the way: the value here is about 10 - 10 * 0.25 = 7.5.
    const float halfway = timer->getValue();
    // A different target restarts the move from the current value with elapsed back at zero. The
    // first frame then gives about -10 + 17.5 * (59/60)^2 = 6.92.
    EXPECT_EQ(timer->setValue(-10.0f, 1.0f), halfway);
    EXPECT_EQ(timer->getStartValue(), halfway);
    timer->update(kFrame);
    // No jump: the new move starts where the old one was.
    EXPECT_NEAR(timer->getValue(), easeOut(halfway, -10, 1.0f, kFrame), 1e-4);
}

TYPED_TEST(EaseOutFloatTimer, AddValueTwiceInOneFrameMovesOnce) {
    auto timer = TypeParam::create(0.0f);
    timer->addValue(1.0f, 0.5f);
    timer->addValue(1.0f, 2.0f);  // running toward 1, value + 1 = 1: nothing
    EXPECT_EQ(timer->getDuration(), 0.5f);
    // Thirty frames cover the 0.5 s of the first call and the 31st leads from End to Idle; had the
    // second call's 2 s been taken, the timer would still be running.
    for (int i = 0; i < 31; ++i) timer->update(kFrame);
    EXPECT_EQ(timer->getState(), State::Idle);
    EXPECT_EQ(timer->getValue(), 1.0f);
}

TEST(TimerFloat, ResetRestoresValuesButKeepsTheRunning) {
    auto timer = zerv::TimerFloat::create(2.0f);
    timer->setValue(8.0f, 1.0f);
    timer->update(0.25f);
    timer->reset();
    EXPECT_EQ(timer->getValue(), 2.0f);
    EXPECT_EQ(timer->getTargetValue(), 2.0f);
    EXPECT_EQ(timer->getStartValue(), 2.0f);
    EXPECT_EQ(timer->getOldValue(), 2.0f);
    EXPECT_EQ(timer->getState(), State::Processing);
    timer->update(0.25f);
    EXPECT_EQ(timer->getValue(), 2.0f);  // start equals target now
}

TEST(TimerFloat, CopyRunsOnItsOwnValues) {
    auto original = zerv::TimerFloat::create(0.0f);
    original->setValue(10.0f, 1.0f);
    original->update(0.5f);
    // The copy is taken in mid-move, at 7.5. Its callbacks must write to its own fields; if they
    // were still bound to the original, updating the copy would move the original.
    engine::RefPtr<zerv::TimerFloat> copy(new zerv::TimerFloat(*original));
    const float atCopy = original->getValue();
    copy->update(0.5f);
    copy->update(0.5f);
    EXPECT_EQ(copy->getValue(), 10.0f);
    EXPECT_EQ(original->getValue(), atCopy);  // untouched by the copy's callbacks
    EXPECT_EQ(original->getProcessingFuncList().size(), 1u);

    // Assignment over an already initialised timer has to meet the same rule: the update must
    // change this object and leave the copy at 10.
    zerv::TimerFloat assigned;
    assigned.init(3.0f);
    assigned = *copy;
    assigned.setValue(-1.0f, 0.0f);
    assigned.update(kFrame);
    EXPECT_EQ(assigned.getValue(), -1.0f);
    EXPECT_EQ(copy->getValue(), 10.0f);
}

TEST(TimerVec2, EasesEachComponentToTheTarget) {
    auto timer = zerv::TimerVec2::create({1.0f, 1.0f});
    timer->setValue({3.0f, -1.0f}, 0.25f);
    for (int frame = 1; frame <= 14; ++frame) {
        timer->update(kFrame);
        const float e = timer->getElapsed();
        EXPECT_NEAR(timer->getValue().x, easeOut(1, 3, 0.25f, e), 1e-5);
        EXPECT_NEAR(timer->getValue().y, easeOut(1, -1, 0.25f, e), 1e-5);
    }
    timer->update(kFrame);  // frame 15 = 0.25 s
    EXPECT_EQ(timer->getValue(), engine::Vec2(3.0f, -1.0f));
    timer->update(kFrame);
    EXPECT_EQ(timer->getState(), State::Idle);
    EXPECT_FALSE(timer->isChanged());

    // Only one component differing is still a move; equal targets are not.
    timer->setValue({3.0f, -1.0f}, 1.0f);
    EXPECT_EQ(timer->getState(), State::Idle);
    timer->addValue({0.0f, 1.0f}, 0.0f);
    timer->update(kFrame);
    EXPECT_EQ(timer->getValue(), engine::Vec2(3.0f, 0.0f));
}

TEST(TimerFlip, TurnsLinearlyThroughZeroAtHalfTime) {
    auto flip = zerv::TimerFlip::create();
    EXPECT_FALSE(flip->getFlip());
    // An unflipped side has scale 1 and a flipped one -1, so the scale runs as 1 - 2 * e / d and
    // reaches 0 at frame 15.
    flip->start(false, true, 0.5f);
    for (int frame = 1; frame <= 30; ++frame) {
        flip->update(kFrame);
        const float e = flip->getElapsed();
        EXPECT_NEAR(flip->getScale(), 1.0f - 2.0f * e / 0.5f, 1e-5) << frame;
        // At the midpoint rounding may leave the scale on either side of zero, so the flag is not
        // checked in this frame.
        if (frame == 15) {
            EXPECT_NEAR(flip->getScale(), 0.0f, 1e-5);
        } else {
            EXPECT_EQ(flip->getFlip(), frame > 15) << frame;
        }
    }
    EXPECT_EQ(flip->getScale(), -1.0f);
    EXPECT_EQ(flip->getState(), State::End);
    flip->update(kFrame);
    EXPECT_EQ(flip->getState(), State::Idle);
    EXPECT_EQ(flip->getScale(), -1.0f);
    EXPECT_TRUE(zerv::TimerFlip::getFlip(-0.01f));
    // Only a negative scale counts as flipped; zero does not.
    EXPECT_FALSE(zerv::TimerFlip::getFlip(0.0f));
}

TEST(TimerFlip, EqualFlagsDoNotStartAndZeroSecondsFlipsAtOnce) {
    auto flip = zerv::TimerFlip::create();
    // The two flags are compared with each other, not with the current side: this timer is
    // unflipped, yet nothing starts.
    flip->start(true, true, 0.5f);
    EXPECT_EQ(flip->getState(), State::Idle);

    flip->start(false, true, 0.0f);
    flip->update(kFrame);
    EXPECT_EQ(flip->getScale(), -1.0f);
    flip->update(kFrame);
    EXPECT_EQ(flip->getState(), State::Idle);
    EXPECT_EQ(flip->getScale(), -1.0f);

    flip->start(true, false, 0.25f);  // and back
    for (int i = 0; i < 16; ++i) flip->update(kFrame);
    EXPECT_EQ(flip->getScale(), 1.0f);

    flip->start(false, true, 1.0f);
    flip->update(0.5f);
    // The scale is about 0 at half time, so the 1 below comes from the reset, which leaves the
    // timer running.
    flip->reset();
    EXPECT_EQ(flip->getScale(), 1.0f);
    EXPECT_EQ(flip->getState(), State::Processing);
}

TEST(CameraVec2, MoveToOwnValueWhileIdleRunsThroughTheStatesOnce) {
    auto cam = zerv::CameraVec2::create({5.0f, 5.0f});
    cam->setValue({5.0f, 5.0f}, 2.0f);
    EXPECT_EQ(cam->getState(), State::Start);
    // The requested 2 s are replaced by zero, so a single update reaches End.
    EXPECT_EQ(cam->getDuration(), 0.0f);
    cam->update(kFrame);
    EXPECT_EQ(cam->getState(), State::End);
    cam->update(kFrame);
    EXPECT_EQ(cam->getState(), State::Idle);
    EXPECT_EQ(cam->getValue(), engine::Vec2(5.0f, 5.0f));

    // CameraRotation ignores the same request and stays idle, so the two camera timers are not
    // interchangeable here.
    auto rotation = zerv::CameraRotation::create(5.0f);
    rotation->setValue(5.0f, 2.0f);
    EXPECT_EQ(rotation->getState(), State::Idle);
}

TEST(CameraVec2, EasesOutAndKeepsItsValueWhenRestarted) {
    auto cam = zerv::CameraVec2::create({0.0f, 0.0f});
    cam->setValue({100.0f, 0.0f}, 1.0f);
    cam->update(0.5f);
    EXPECT_FLOAT_EQ(cam->getValue().x, 75.0f);  // 100 - 100 * 0.25
    EXPECT_EQ(cam->getNextValue(), engine::Vec2(100.0f, 0.0f));
    cam->setValue({100.0f, 0.0f}, 9.0f);  // same target while running: nothing
    EXPECT_EQ(cam->getDuration(), 1.0f);
    cam->setValue({0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(cam->getStartValue().x, 75.0f);
    cam->update(0.5f);
    EXPECT_FLOAT_EQ(cam->getValue().x, 18.75f);  // 0 + 75 * 0.25
}

TEST(TimerColor, ChangesLinearlyPerChannelAndWrapsOnAdd) {
    auto color = zerv::TimerColor::create({0, 100, 255});
    color->setValue({255, 100, 0}, 1.0f);
    color->update(0.5f);
    // Channels are truncated, not rounded: red and blue are both at 127.5 half way and read 127.
    EXPECT_EQ(color->getValue(), engine::Color3B(127, 100, 127));
    EXPECT_EQ(color->getPreValue(), engine::Color3B(0, 100, 255));
    EXPECT_TRUE(color->isChanged());
    color->update(0.5f);
    EXPECT_EQ(color->getValue(), engine::Color3B(255, 100, 0));
    color->update(0.5f);
    EXPECT_EQ(color->getState(), State::Idle);
    EXPECT_FALSE(color->isChanged());

    // Channels wrap at 256 instead of stopping at 255: red becomes 255 + 10 - 256 = 9, and blue 0
    // + 3 = 3.
    color->addValue({10, 0, 3}, 0.0f);
    color->update(kFrame);
    EXPECT_EQ(color->getValue(), engine::Color3B(9, 100, 3));

    // Reset returns to the colour given at creation, even after two finished moves.
    color->reset();
    EXPECT_EQ(color->getValue(), engine::Color3B(0, 100, 255));
}

TEST(TimerColor, AChannelThatDoesNotChangeNeverDriftsByRounding) {
    // (d - e) * 100 + e * 100 over d falls just short of 100 in single
    // precision for many steps; truncated, that would flicker to 99.
    auto color = zerv::TimerColor::create({0, 100, 255});
    color->setValue({255, 100, 200}, 0.3f);
    // If the move never started, this loop would be skipped, and the final colour check would then
    // fail.
    while (color->getState() != State::Idle) {
        color->update(kFrame);
        EXPECT_EQ(color->getValue().g, 100) << color->getElapsed();
    }
    EXPECT_EQ(color->getValue(), engine::Color3B(255, 100, 200));
}

}  // namespace
