/*
 * Checks when and in what order the scheduler calls what was registered with it: per-frame
 * callbacks by priority, keyed callbacks with interval, repeat and delay, and functions handed
 * over from another thread. Time moves by hand, either through update with a chosen delta or
 * through frames, which runs whole engine frames with actions and nodes. Targets are mostly plain
 * ints, as the scheduler needs only their addresses to tell owners apart. A keyed callback spends
 * its first update starting its clock, which explains the leading zeros in the expected counts.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CoreTestSupport.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/RepeatForever.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

using SchedulerTest = CoreTest;

// An endless action that logs each of its updates.
class LoggingAction : public ActionInterval {
public:
    static RefPtr<LoggingAction> create(std::vector<std::string>* log) {
        RefPtr<LoggingAction> a(new LoggingAction());
        // The action is finite after all, but 1000 is far more than the test's frames add up to.
        a->initWithDuration(1000);
        a->_log = log;
        return a;
    }
    void update(float) override { _log->push_back("action"); }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(SchedulerTest, OneFrameRunsActionsThenPrioritiesThenKeyedCallbacks) {
    std::vector<std::string> log;
    Scheduler* scheduler = director()->getScheduler();
    // Each callback gets its own address, because a target holds only one per-frame callback and
    // scheduling again would replace it.
    int targets[6];
    // Scheduled out of order, as the managers start in any order.
    const int priorities[] = {4, 2, 0, 3, 1};
    for (int i = 0; i < 5; ++i) {
        const int p = priorities[i];
        // p is captured by value since it changes on each pass of the loop, while the log must be
        // shared and is captured by reference.
        scheduler->schedulePerFrame([&log, p](float) { log.push_back("update" + std::to_string(p)); }, &targets[i],
                                    p, false);
    }
    scheduler->schedule([&](float) { log.push_back("afterUpdate"); }, &targets[5], 0.0f, false, "afterUpdate");
    auto scene = startScene();
    // Drops what was logged while the scene started. Those frames also started the clock of
    // afterUpdate; without them it would miss the single frame checked below.
    log.clear();
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(LoggingAction::create(&log).get());

    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update0", "update1", "update2", "update3", "update4",
                                             "afterUpdate"}));
}

// Lower numbers run first, so c with -5 goes ahead of the two zeros although it was added last.
TEST_F(SchedulerTest, EqualPrioritiesKeepTheirOrderAndNegativeRunsFirst) {
    std::vector<std::string> log;
    Scheduler* scheduler = director()->getScheduler();
    int a, b, c;
    scheduler->schedulePerFrame([&](float) { log.push_back("a"); }, &a, 0, false);
    scheduler->schedulePerFrame([&](float) { log.push_back("b"); }, &b, 0, false);
    scheduler->schedulePerFrame([&](float) { log.push_back("c"); }, &c, -5, false);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));

    // Rescheduling with the same priority keeps the place; another moves it.
    log.clear();
    scheduler->schedulePerFrame([&](float) { log.push_back("a"); }, &a, 0, false);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));
    log.clear();
    scheduler->schedulePerFrame([&](float) { log.push_back("a"); }, &a, 1, false);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

// The first 0.5 only starts the clock and is not made up later. With an interval of 0 each call
// then gets the delta of its own frame.
TEST_F(SchedulerTest, KeyedCallbackStartsCountingTheFrameAfterScheduling) {
    Scheduler* scheduler = director()->getScheduler();
    int target;
    std::vector<float> calls;
    scheduler->schedule([&](float dt) { calls.push_back(dt); }, &target, 0.0f, false, "every");
    scheduler->update(0.5f);
    EXPECT_TRUE(calls.empty());
    scheduler->update(0.5f);
    scheduler->update(0.25f);
    EXPECT_EQ(calls, (std::vector<float>{0.5f, 0.25f}));
}

struct TimerCase {
    const char* name;
    float interval;
    // Counts the runs after the first one, so 2 means three calls and 0 means a single call.
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    std::vector<int> callsAfterFrame;  // cumulative, one per frame
    bool scheduledAtEnd;
};

class TimerTable : public CoreTest, public ::testing::WithParamInterface<TimerCase> {};

// Comparing the count after every frame also catches a call that comes a frame early or late,
// which the total would hide. The last check shows that a finished timer removes itself.
TEST_P(TimerTable, CountsCalls) {
    const TimerCase& c = GetParam();
    Scheduler* scheduler = director()->getScheduler();
    int target;
    int calls = 0;
    scheduler->schedule([&](float) { ++calls; }, &target, c.interval, c.repeat, c.delay, false, "t");
    std::vector<int> seen;
    for (int i = 0; i < c.frames; ++i) {
        scheduler->update(c.dt);
        seen.push_back(calls);
    }
    EXPECT_EQ(seen, c.callsAfterFrame) << c.name;
    EXPECT_EQ(scheduler->isScheduled("t", &target), c.scheduledAtEnd) << c.name;
}

const TimerCase kTimerCases[] = {
    {"every frame", 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, 0.25f, 4, {0, 1, 2, 3}, true},
    {"interval longer than a frame", 0.5f, Scheduler::REPEAT_FOREVER, 0.0f, 0.25f, 6, {0, 0, 1, 1, 2, 2}, true},
    {"catches up several intervals", 0.25f, Scheduler::REPEAT_FOREVER, 0.0f, 0.5f, 3, {0, 2, 4}, true},
    {"repeat 2 runs three times", 0.25f, 2, 0.0f, 0.25f, 5, {0, 1, 2, 3, 3}, false},
    {"once after a delay", 0.0f, 0, 0.5f, 0.25f, 4, {0, 0, 1, 1}, false},
    {"delay then interval", 0.5f, Scheduler::REPEAT_FOREVER, 0.25f, 0.25f, 5, {0, 1, 1, 2, 2}, true},
};

INSTANTIATE_TEST_SUITE_P(Table, TimerTable, ::testing::ValuesIn(kTimerCases));

// The second function is dropped and the first one takes over the interval of 0. Had the interval
// stayed at 1, two updates of 0.1 would not have been enough for any call.
TEST_F(SchedulerTest, ExistingKeyOnlyChangesTheInterval) {
    Scheduler* scheduler = director()->getScheduler();
    int target;
    int first = 0, second = 0;
    scheduler->schedule([&](float) { ++first; }, &target, 1.0f, false, "k");
    scheduler->schedule([&](float) { ++second; }, &target, 0.0f, false, "k");
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// Paused time is not made up: after resuming, one update gives one call of each kind. The keyed
// clock, started before the pause, does not have to start again.
TEST_F(SchedulerTest, PauseTargetStopsBothKinds) {
    Scheduler* scheduler = director()->getScheduler();
    int target;
    int updates = 0, keyed = 0;
    scheduler->schedulePerFrame([&](float) { ++updates; }, &target, 0, false);
    scheduler->schedule([&](float) { ++keyed; }, &target, 0.0f, false, "k");
    scheduler->update(0.1f);
    scheduler->pauseTarget(&target);
    EXPECT_TRUE(scheduler->isTargetPaused(&target));
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(keyed, 0);
    scheduler->resumeTarget(&target);
    scheduler->update(0.1f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(keyed, 1);
}

// The callback sees the scaled delta, 0.25 * 0.5 = 0.125, not the one passed to update.
TEST_F(SchedulerTest, TimeScaleMultipliesEveryDelta) {
    Scheduler* scheduler = director()->getScheduler();
    int target;
    float seen = 0;
    scheduler->schedulePerFrame([&](float dt) { seen = dt; }, &target, 0, false);
    scheduler->setTimeScale(0.5f);
    scheduler->update(0.25f);
    EXPECT_FLOAT_EQ(seen, 0.125f);
}

// a runs in the first update and removes b, whose turn in that same update is still to come, and
// later, whose clock has not started. It also removes itself, so the second update logs only c.
TEST_F(SchedulerTest, RemovalDuringTheUpdateTakesEffectAtOnce) {
    Scheduler* scheduler = director()->getScheduler();
    int a, b, c, d;
    std::vector<std::string> log;
    scheduler->schedulePerFrame(
        [&](float) {
            log.push_back("a");
            scheduler->unscheduleUpdate(&b);
            scheduler->unschedule("later", &d);
            scheduler->unscheduleUpdate(&a);  // itself
        },
        &a, 0, false);
    scheduler->schedulePerFrame([&](float) { log.push_back("b"); }, &b, 1, false);
    scheduler->schedule([&](float) { log.push_back("c"); }, &c, 0.0f, false, "first");
    scheduler->schedule([&](float) { log.push_back("later"); }, &d, 0.0f, false, "later");
    scheduler->update(0.1f);  // keyed callbacks only start their clocks
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(scheduler->isScheduledUpdate(&a));
    EXPECT_FALSE(scheduler->isScheduled("later", &d));
}

// Priority 5 would still have its turn in the running update, but a new entry waits for the next
// one. There a schedules b again with the same priority, which must neither delay it nor run it
// twice.
TEST_F(SchedulerTest, AdditionDuringTheUpdateStartsNextFrame) {
    Scheduler* scheduler = director()->getScheduler();
    int a, b;
    std::vector<std::string> log;
    scheduler->schedulePerFrame(
        [&](float) {
            log.push_back("a");
            scheduler->schedulePerFrame([&](float) { log.push_back("b"); }, &b, 5, false);
        },
        &a, 0, false);
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
}

// Unlike a new entry, b keeps its turn in the running update. If it had to wait for the next one,
// a would put it off each time and the count would stay at 0.
TEST_F(SchedulerTest, UnscheduleAndRescheduleInOneUpdateKeepsItAlive) {
    Scheduler* scheduler = director()->getScheduler();
    int a, b;
    int bCalls = 0;
    scheduler->schedulePerFrame(
        [&](float) {
            scheduler->unscheduleUpdate(&b);
            scheduler->schedulePerFrame([&](float) { ++bCalls; }, &b, 1, false);
        },
        &a, 0, false);
    scheduler->schedulePerFrame([&](float) { ++bCalls; }, &b, 1, false);
    scheduler->update(0.1f);
    scheduler->update(0.1f);
    EXPECT_EQ(bCalls, 2);
}

TEST_F(SchedulerTest, NodeSchedulesFollowItsRunningState) {
    auto scene = startScene();
    std::vector<std::string> log;
    auto node = TracingNode::create("n", &log);
    node->scheduleUpdateWithPriority(2);
    frames(1);
    EXPECT_TRUE(log.empty());  // not running: scheduled paused
    scene->addChild(node);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"n.enter", "n.update"}));
    node->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(log.size(), 2u);

    int once = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.0f, "once");
    // The first frame starts the clock, the second makes the call and the third shows that it is
    // not repeated.
    frames(3);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    // The scene was declared before the log and so is destroyed after it; a node left inside could
    // still write to the log then.
    node->removeFromParent();  // while the log is alive
}

TEST_F(SchedulerTest, FunctionsFromOtherThreadsRunOnTheNextUpdate) {
    Scheduler* scheduler = director()->getScheduler();
    int value = 0;
    std::thread worker([&] { scheduler->performFunctionInMainThread([&] { value = 42; }); });
    // Joining first makes sure the function has been handed over, so the 0 below shows that it
    // waits for update and not that the worker was slow.
    worker.join();
    EXPECT_EQ(value, 0);
    scheduler->update(0.1f);
    EXPECT_EQ(value, 42);
}

}  // namespace
