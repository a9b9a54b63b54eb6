/*
 * Checks a frame-driven timer with callbacks and a stopwatch that measures real time. The first
 * advances by the frame time passed to update() and goes from Idle through Start and Processing to
 * End and back to Idle. A recorder turns its callbacks into strings, so tests can compare what
 * fired, and in which order, between two points. The stopwatch test sleeps briefly and swaps the
 * log sink to read the dumped lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "data/EventTimer.h"
#include "data/Timer.h"
#include "engine/base/Log.h"

namespace {

using zerv::EventTimer;
using State = EventTimer::EnumState;

// Records every callback of a timer as a short event string.
struct Recorder {
    std::vector<std::string> events;
    engine::RefPtr<EventTimer> timer = EventTimer::create();

    // The callbacks capture this, so a recorder must stay at the same address for as long as its
    // timer is updated.
    Recorder() {
        timer->setStartFunc([this] { events.push_back("start"); });
        timer->setProcessingFunc([this](float dt) {
            // Cutting to three characters leaves one decimal: 0.4f prints as "0.400000" and
            // becomes "0.4". This hides the small float errors that build up in the elapsed time.
            events.push_back("proc " + std::to_string(dt).substr(0, 3) + " e=" +
                             std::to_string(timer->getElapsed()).substr(0, 3));
        });
        timer->setEndFunc([this] { events.push_back("end"); });
    }
    // Returns the events and leaves the list empty, so each check covers just what happened since
    // the previous one.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

TEST(EventTimer, TimedRunCallsStartProcessingThenEndInTheFollowingUpdate) {
    Recorder r;
    EXPECT_EQ(r.timer->getState(), State::Idle);
    r.timer->start(1.0f);
    EXPECT_EQ(r.timer->getState(), State::Start);
    EXPECT_TRUE(r.timer->isProcessing());

    // The first update already counts its frame time: the start callback is followed by processing
    // with 0.4 elapsed, not 0.
    r.timer->update(0.4f);
    EXPECT_EQ(r.take(), (Events{"start", "proc 0.4 e=0.4"}));
    EXPECT_EQ(r.timer->getState(), State::Processing);
    r.timer->update(0.4f);
    EXPECT_EQ(r.take(), (Events{"proc 0.4 e=0.8"}));
    r.timer->update(0.4f);  // time runs out: elapsed clamped to the duration, end() called
    // The elapsed time would be 1.2 and is cut to 1.0, but the callback still receives the full
    // frame time of 0.4.
    EXPECT_EQ(r.take(), (Events{"proc 0.4 e=1.0"}));
    EXPECT_FLOAT_EQ(r.timer->getElapsed(), 1.0f);
    EXPECT_EQ(r.timer->getState(), State::End);
    // The end callbacks come one update after time ran out, so End can be seen from outside for a
    // frame before the timer turns Idle.
    r.timer->update(0.4f);
    EXPECT_EQ(r.take(), (Events{"end"}));
    EXPECT_EQ(r.timer->getState(), State::Idle);
    EXPECT_FALSE(r.timer->isProcessing());
    r.timer->update(0.4f);
    EXPECT_TRUE(r.take().empty());
}

TEST(EventTimer, ZeroOrNegativeRunEndsInFirstUpdateAndRunsEndCallbacksOnce) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        Recorder r;
        r.timer->start(duration);
        r.timer->update(1.0f / 60);
        // With no time to run, the processing callback is skipped, and the end callback fires in
        // the same update as the start.
        EXPECT_EQ(r.take(), (Events{"start", "end"}));
        // The End state stays visible for one frame, as after a timed run.
        EXPECT_EQ(r.timer->getState(), State::End);
        // This update merely leaves the End state. Firing the end callbacks again here is the
        // mistake the empty list guards against.
        r.timer->update(1.0f / 60);
        EXPECT_TRUE(r.take().empty());
        EXPECT_EQ(r.timer->getState(), State::Idle);

        // A second run behaves the same; a timed run afterwards ends normally.
        r.timer->start(0.0f);
        r.timer->update(1.0f / 60);
        r.timer->update(1.0f / 60);
        EXPECT_EQ(r.take(), (Events{"start", "end"}));
        r.timer->start(0.5f);
        r.timer->update(0.5f);
        r.timer->update(0.5f);
        // The first update of 0.5 uses up the whole run and the second delivers the end, so no
        // leftover from the zero-length run changes the usual order.
        EXPECT_EQ(r.take(), (Events{"start", "proc 0.5 e=0.5", "end"}));
    }
}

TEST(EventTimer, ExplicitEndRunsEndCallbacksAtNextUpdate) {
    Recorder r;
    r.timer->start(10.0f);
    r.timer->update(0.1f);
    r.take();
    r.timer->end();
    EXPECT_EQ(r.timer->getState(), State::End);
    r.timer->update(0.1f);
    // No processing event precedes the end, although most of the 10 seconds were left.
    EXPECT_EQ(r.take(), (Events{"end"}));
    EXPECT_EQ(r.timer->getState(), State::Idle);
}

TEST(EventTimer, RestartWhileRunningBeginsAgainFromZero) {
    Recorder r;
    r.timer->start(1.0f);
    r.timer->update(0.6f);
    // Starting again abandons the first run without an end event. The elapsed time is back at zero
    // at once, and the second run fires its start callback again.
    r.timer->start(1.0f);
    EXPECT_EQ(r.timer->getElapsed(), 0.0f);
    r.timer->update(0.6f);
    EXPECT_EQ(r.take(), (Events{"start", "proc 0.6 e=0.6", "start", "proc 0.6 e=0.6"}));
}

TEST(EventTimer, CallbacksAreKeptOncePerCallableType) {
    auto timer = EventTimer::create();
    int ends = 0;
    for (int i = 0; i < 5; ++i) {
        // Same lambda expression each time, different capture: added once.
        timer->start(0.1f, [&ends, i] { ends += 1 + i * 0; });
    }
    // A lambda expression has one closure type however often it is evaluated, so the five calls
    // leave one entry. The captured values play no part in the comparison.
    EXPECT_EQ(timer->getEndFuncList().size(), 1u);
    timer->setEndFunc([&ends] { ends += 100; });  // another lambda: kept
    timer->setEndFunc({});                        // empty: ignored
    EXPECT_EQ(timer->getEndFuncList().size(), 2u);
    timer->update(0.1f);
    timer->update(0.1f);
    // The kept lambda adds 1 and the second one 100. Had all five registrations been kept, the sum
    // would be 105.
    EXPECT_EQ(ends, 101);

    std::vector<int> order;
    timer->setProcessingFunc([&order](float) { order.push_back(1); });
    timer->setProcessingFunc([&order](float) { order.push_back(2); });
    timer->start(1.0f);
    timer->update(0.5f);
    // Two different processing callbacks both run, in the order they were registered.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(EventTimer, CallbackMayRegisterCallbacksAndRestartDuringItsOwnRun) {
    auto timer = EventTimer::create();
    int runs = 0;
    // The first end registers another callback and starts a new run from inside the callback. The
    // counter stops the second end from doing so again, otherwise the timer would restart forever.
    timer->setEndFunc([&] {
        if (++runs == 1) {
            timer->setEndFunc([] {});  // grows the list while it is walked
            timer->start(0.2f);
        }
    });
    timer->start(0.1f);
    // Ten updates are more than enough for both runs, 0.1 and then 0.2 seconds, including the
    // extra update each needs to deliver its end.
    for (int i = 0; i < 10; ++i) timer->update(0.1f);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(timer->getEndFuncList().size(), 2u);
    EXPECT_EQ(timer->getState(), State::Idle);
}

TEST(EventTimer, InitClearsCallbacksAndTime) {
    auto timer = EventTimer::create();
    timer->setStartFunc([] {});
    timer->start(3.0f);
    timer->update(1.0f);
    // Called in the middle of a run: it must drop the callbacks as well as the state and times,
    // leaving the timer as if new.
    ASSERT_TRUE(timer->init());
    EXPECT_TRUE(timer->getStartFuncList().empty());
    EXPECT_EQ(timer->getState(), State::Idle);
    EXPECT_EQ(timer->getDuration(), 0.0f);
    EXPECT_EQ(timer->getElapsed(), 0.0f);
}

class TimerLog : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::Log::setSink([this](engine::LogLevel, const std::string& s) { lines_.push_back(s); });
    }
    // The sink captures this fixture, so the previous one has to be put back before the fixture is
    // destroyed, or later log lines would reach a dead object.
    void TearDown() override { engine::Log::setSink(previous_); }
    std::vector<std::string> lines_;
    engine::Log::Sink previous_;
};

TEST_F(TimerLog, StopwatchRecordsLapsAndDumps) {
    auto timer = zerv::Timer::create();
    EXPECT_EQ(timer->getState(), zerv::Timer::EnumState::Idle);
    // With no laps recorded the minimum starts at a huge value, so that the first real lap
    // replaces it.
    EXPECT_FLOAT_EQ(timer->getMinSeconds(), 9223372036854.775807f);

    timer->stop();  // not running: nothing
    timer->laptime();
    EXPECT_EQ(timer->getCount(), 0u);

    timer->start();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timer->stop();
    EXPECT_EQ(timer->getState(), zerv::Timer::EnumState::Stopped);
    EXPECT_EQ(timer->getCount(), 1u);
    // Sleeping takes at least the time asked for but may take longer, so just a lower bound can be
    // checked.
    EXPECT_GE(timer->getLastSeconds(), 0.005f);
    // A second stop in a row is ignored and adds no lap.
    timer->stop();
    EXPECT_EQ(timer->getCount(), 1u);

    // A lap after stop counts from the last start and keeps the state.
    timer->laptime();
    EXPECT_EQ(timer->getState(), zerv::Timer::EnumState::Stopped);
    EXPECT_EQ(timer->getCount(), 2u);
    EXPECT_GE(timer->getLastSeconds(), 0.005f);
    EXPECT_LE(timer->getMinSeconds(), timer->getMaxSeconds());
    // Total and average must agree for the two laps recorded: the one from stop() and the one from
    // laptime().
    EXPECT_NEAR(timer->getSeconds(), timer->getAverageSeconds() * 2, 1e-6);

    timer->dump();
    ASSERT_EQ(lines_.size(), 5u);
    EXPECT_EQ(lines_[0], "------------------------------");
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The measured times after it differ from run to run.
    EXPECT_EQ(lines_[1].rfind("Total Sec: ", 0), 0u);
    EXPECT_EQ(lines_[3].rfind("MinMax Sec: ", 0), 0u);
    // The number in brackets is the lap count, 2 here.
    EXPECT_EQ(lines_[4].rfind("Average Sec(2): ", 0), 0u);

    timer->reset();
    EXPECT_EQ(timer->getCount(), 0u);
    EXPECT_EQ(timer->getSeconds(), 0.0f);
    EXPECT_EQ(timer->getState(), zerv::Timer::EnumState::Idle);
}

}  // namespace
