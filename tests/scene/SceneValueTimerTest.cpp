/*
 * Steps value timers by fixed slices of time and compares value and state after each slice. The
 * float and vector timers get their target through moveTo or set; the opacity and shake timers get
 * start value, target and duration separately through startMove. Starting a move longer than zero
 * seconds leaves the value alone: only update lets time pass, going through Running to one update
 * of Finished and then to Idle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/SceneShakeTimer.h"
#include "scene/SceneSpriteOpacityTimer.h"
#include "scene/ValueTimer.h"

namespace {

using FloatTimer = zerv::ValueTimer<float>;
using Vec2Timer = zerv::ValueTimer<engine::Vec2>;
using State = FloatTimer::EnumState;
using EventState = zerv::EventTimer::EnumState;

// The interpolation has to be set by hand: a timer without one jumps to its target at the first
// update, as a later test shows.
engine::RefPtr<FloatTimer> linearFloat(float value) {
    auto timer = FloatTimer::create(value);
    timer->setInterpolation(&FloatTimer::linearInterpolation);
    return timer;
}

TEST(ValueTimer, AStraightMoveSteppedByQuarterSecondsEndsFinishedThenIdle) {
    auto timer = linearFloat(0.0f);
    EXPECT_TRUE(timer->getFlag());
    timer->moveTo(10.0f, 1.0f);
    EXPECT_EQ(timer->getState(), State::Started);
    struct Step {
        float value;
        State state;
    };
    // Ten units in one second make 2.5 per quarter. Quarters add up exactly in binary, so the
    // fourth update hits 1.0 and reports Finished; the fifth turns Idle and the sixth shows that
    // Idle lasts.
    const std::vector<Step> steps = {{2.5f, State::Running},   {5.0f, State::Running}, {7.5f, State::Running},
                                     {10.0f, State::Finished}, {10.0f, State::Idle},   {10.0f, State::Idle}};
    for (size_t i = 0; i < steps.size(); ++i) {
        timer->update(0.25f);
        EXPECT_FLOAT_EQ(timer->getValue(), steps[i].value) << i;
        EXPECT_EQ(timer->getState(), steps[i].state) << i;
    }
    // The start value outlives the move, while the previous value has caught up with the current
    // one during the updates after the end.
    EXPECT_EQ(timer->getStartValue(), 0.0f);
    EXPECT_EQ(timer->getPreviousValue(), 10.0f);
}

TEST(ValueTimer, AMoveToWhereItIsOrWhereItGoesChangesNothing) {
    auto timer = linearFloat(3.0f);
    timer->moveTo(3.0f, 2.0f);  // idle at the value
    EXPECT_EQ(timer->getState(), State::Idle);
    timer->update(0.5f);
    EXPECT_EQ(timer->getState(), State::Idle);
    EXPECT_EQ(timer->getValue(), 3.0f);

    timer->moveTo(5.0f, 1.0f);
    timer->update(0.5f);
    timer->moveTo(5.0f, 9.0f);  // already on its way there
    // A duration of 1 rather than 9 shows that the second call left the running move alone. Half
    // of the way from 3 to 5 is 4.
    EXPECT_EQ(timer->getDuration(), 1.0f);
    EXPECT_EQ(timer->getTime(), 0.5f);
    EXPECT_FLOAT_EQ(timer->getValue(), 4.0f);
}

TEST(ValueTimer, ZeroSecondsSetsTheValueAtOnceAndPassesStartedFinishedIdle) {
    auto timer = linearFloat(0.0f);
    timer->moveTo(7.0f, 0.0f);
    EXPECT_EQ(timer->getValue(), 7.0f);
    EXPECT_EQ(timer->getStartValue(), 7.0f);
    // The value is in place before any update, yet the states still take two updates to reach
    // Idle.
    EXPECT_EQ(timer->getState(), State::Started);
    timer->update(0.1f);
    EXPECT_EQ(timer->getState(), State::Finished);
    timer->update(0.1f);
    EXPECT_EQ(timer->getState(), State::Idle);
    EXPECT_EQ(timer->getValue(), 7.0f);
}

TEST(ValueTimer, WithoutAnInterpolationTheValueJumpsAtTheFirstUpdate) {
    auto timer = Vec2Timer::create(engine::Vec2::ZERO);
    timer->moveTo({4.0f, -2.0f}, 1.0f);
    EXPECT_EQ(timer->getValue(), engine::Vec2::ZERO);
    timer->update(0.25f);
    EXPECT_EQ(timer->getValue(), engine::Vec2(4.0f, -2.0f));
    // Having the value at its target does not end the move: the state follows the time, of which
    // only a quarter has passed.
    EXPECT_EQ(timer->getState(), State::Running);
}

TEST(ValueTimer, VectorsMoveStraightPerComponentAndSetStartsOver) {
    auto timer = Vec2Timer::create(engine::Vec2(1.0f, 1.0f));
    timer->setInterpolation(&Vec2Timer::linearInterpolation);
    // The target comes first, then the start value, then the seconds. Half a second of two is a
    // quarter of the way, so x reaches 2.5.
    timer->set({10.0f, 1.0f}, {0.0f, 1.0f}, 2.0f);
    EXPECT_EQ(timer->getValue(), engine::Vec2(0.0f, 1.0f));
    timer->update(0.5f);
    EXPECT_FLOAT_EQ(timer->getValue().x, 2.5f);
    EXPECT_EQ(timer->getValue().y, 1.0f);  // an unmoved component stays exact

    timer->restart(1.0f);  // from the same ends, over a new duration
    timer->update(0.5f);
    // Half of the way from 0 gives 5; going on from 2.5 would have given 6.25.
    EXPECT_FLOAT_EQ(timer->getValue().x, 5.0f);
    timer->finish();
    EXPECT_EQ(timer->getValue(), engine::Vec2(10.0f, 1.0f));
    EXPECT_EQ(timer->getState(), State::Finished);
}

// The opacity of scene sprites and the swings of the shake: the owner writes
// the target and the start value, then starts the timer.
template <class Timer, class Value>
void startMove(Timer& timer, Value target, float seconds) {
    // Taking the current value as the start lets a move begin in the middle of another without a
    // jump.
    timer.setStartValue(timer.getValue());
    timer.setTargetValue(target);
    timer.start(seconds);
}

TEST(SceneSpriteOpacityTimer, FadesInTruncatedStepsAndEndsExactlyOnTheTarget) {
    auto opacity = zerv::SceneSpriteOpacityTimer::create();
    EXPECT_EQ(opacity->getValue(), 0);
    startMove(*opacity, 255, 1.0f);
    opacity->update(0.5f);  // half-way: 127.5 truncated
    EXPECT_EQ(opacity->getValue(), 127);
    opacity->update(0.5f);
    EXPECT_EQ(opacity->getValue(), 255);
    opacity->update(0.5f);
    EXPECT_EQ(opacity->getState(), EventState::Idle);

    // A fade out over an odd time: the truncated steps never go below 0
    // and the last frame lands on it.
    startMove(*opacity, 0, 0.7f);
    int frames = 0;
    // The fade needs about 42 frames and one more to turn Idle, so the limit of 100 only matters
    // if Idle never comes, and then keeps the loop from hanging.
    while (opacity->getState() != EventState::Idle && frames < 100) {
        opacity->update(1.0f / 60.0f);
        EXPECT_GE(opacity->getValue(), 0);
        EXPECT_LE(opacity->getValue(), 255);
        ++frames;
    }
    EXPECT_EQ(opacity->getValue(), 0);
    EXPECT_EQ(opacity->getPreValue(), 0);
}

TEST(SceneShakeTimer, SwingsInAStraightLineAndACopyRunsOnItsOwn) {
    auto shake = zerv::SceneShakeTimer::create();
    startMove(*shake, 8.0f, 0.4f);
    shake->update(0.1f);
    EXPECT_FLOAT_EQ(shake->getValue(), 2.0f);
    // The copy takes over the running swing at 0.1 of 0.4 seconds, with its target of 8.
    engine::RefPtr<zerv::SceneShakeTimer> copy(new zerv::SceneShakeTimer(*shake));
    startMove(*shake, -8.0f, 0.2f);  // the next swing starts where this one is
    shake->update(0.1f);
    // Half of the way from 2 to -8 is -3, while the copy below has gone half of its own way from 0
    // to 8.
    EXPECT_FLOAT_EQ(shake->getValue(), -3.0f);
    copy->update(0.1f);
    EXPECT_FLOAT_EQ(copy->getValue(), 4.0f);
}

}  // namespace
