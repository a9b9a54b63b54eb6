#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include <time.h>

struct JSContext;

namespace engine {

// Keeps a runaway script from stalling the player or taking its memory. The
// host marks each outermost call into script with enter/leave; a thread of
// its own looks at the running call a few times per budget and, once the
// call has taken more processor time than the time budget or the process has
// grown by more than the memory budget since the call began, asks the engine
// for an interrupt. The engine then runs the host's interrupt callback on the
// main thread, which asks isCallOverBudget and ends the script.
//
// The memory a call takes is the growth of the process's resident memory
// from the look before the call was first seen (at most one poll interval
// before it began): whatever it allocates, in the script heap or beside it
// (in natives), which the host's heap limits, weighed at its looks, may
// not have seen yet.
//
// The time a call takes is the processor time of the thread the scripts run
// on (the one that made the watchdog), from the first look that sees the
// call: a call waiting for a busy machine's processor is not running away,
// and what it ran before that look (at most one poll interval) is not
// counted, so a runaway call is stopped at most that late and a sound one
// never early.
//
// A call that waits (on the disk, in a native) takes no processor time; it
// is held to a ceiling on its own time instead: the time on the clock on the
// wall less the time the scripts' thread spent ready to run while other
// programs held the processor (the run queue's delay, which the kernel keeps
// for each thread in /proc/self/task/<tid>/schedstat). A call starved of a
// processor on a busy machine is then never stopped for waiting, however
// long it takes; one blocked past the ceiling is. The ceiling is never below
// the time budget. Where the kernel does not tell the delay, the own time is
// the time on the wall. A native cannot be interrupted while it waits: the
// call is stopped where the native returns.
//
// A call that runs on past one look is interrupted again whenever the
// process has grown by WEIGH_STEP since it was last interrupted, so the host
// can weigh the script heap while the call runs. A call that does not grow
// is not interrupted until it is over a budget: the engine restarts a
// regular expression that is interrupted and, after a few restarts, fails
// it, so interrupts of a sound call would make a long match fail.
//
// The main thread only writes two atomics per call and never waits for the
// watchdog thread. A request that lands after its call ended is ignored by
// the next call: calls are told apart by a sequence number.
class ScriptWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    // Growth of the process between the interrupts made to weigh the heap.
    static constexpr size_t WEIGH_STEP = size_t{4} << 20;
    // A call found past its time runs on for this part of its time budget
    // (its grace) before it is interrupted again: the host notes its frames
    // at the first interrupt and stops it as the owner of the innermost
    // frame that stayed on the stack through the grace (where it loops; a
    // helper it calls again and again comes and goes).
    static constexpr int RUNAWAY_GRACE_DIVISOR = 10;

    // Starts the watchdog thread for the context; the destructor stops and
    // joins it (before the context may go).
    ScriptWatchdog(JSContext* cx, Clock::duration budget, size_t memoryBudget, Clock::duration waitCeiling);
    ~ScriptWatchdog();
    ScriptWatchdog(const ScriptWatchdog&) = delete;
    ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

    void setBudget(Clock::duration budget);
    Clock::duration getBudget() const;
    void setMemoryBudget(size_t bytes);
    size_t getMemoryBudget() const { return _memoryBudget.load(std::memory_order_relaxed); }
    // The ceiling on a call's own time (its time on the wall less its wait
    // for a processor); a call is held to the greater of
    // it and the time budget.
    void setWaitCeiling(Clock::duration ceiling);
    Clock::duration getWaitCeiling() const;

    // Main thread: a call into script begins or ends. Nested calls count as
    // part of the outermost one.
    void enter();
    void leave();
    bool isInCall() const { return _depth > 0; }
    bool isOutermostCall() const { return _depth == 1; }

    // Main thread, from the interrupt callback: the running call has been
    // found past its budget.
    bool isCallOverBudget() const;
    // The same, for a call stopped for the memory it took rather than its
    // time, and for one stopped at the wait ceiling.
    bool isCallOverMemoryBudget() const;
    bool isCallOverWaitCeiling() const;
    // Main thread: true the first time it is asked during a call that is to
    // be stopped, so the stop is reported once however often it is found.
    bool takeStopReport();
    // Main thread: whether the running call's stop has been reported.
    bool wasStopReported() const;
    // Main thread: looks at the running call now rather than at the next
    // look of the watchdog thread: true (and the call is marked over its
    // budget) when it has taken its time budget of processor time since the
    // watchdog first saw it, its own time has passed its wait ceiling or,
    // with measureMemory (a read of /proc), it has grown the process by more
    // than its memory budget.
    bool checkNow(bool measureMemory);
    // Main thread: how long the running call has run by the clock on the
    // wall (zero outside a call); never less than the processor time it took.
    Clock::duration callTime() const;
    // Main thread: the running call's own time: its time on the wall less
    // what the scripts' thread spent waiting for a processor since the look
    // before the watchdog first saw the call (zero outside a call). What it
    // ran and what it waited for in natives or on the disk.
    Clock::duration callOwnTime() const;
    // Main thread: the processor time the running call has taken since the
    // watchdog first saw it (zero before that, and outside a call).
    Clock::duration callProcessorTime() const;
    // The number of the running call (odd), or an even number outside one.
    uint64_t callSequence() const { return _sequence.load(std::memory_order_acquire); }
    // The grace of a call past its time (see RUNAWAY_GRACE_DIVISOR).
    Clock::duration runawayGrace() const;
    // Main thread: the running call's own time when it was first found past
    // its time budget or wait ceiling (see callOwnTime); zero when it has
    // not been.
    Clock::duration markedOwnTime() const;

private:
    void run();
    Clock::duration pollInterval() const;
    Clock::duration effectiveWaitCeiling() const;
    // Whether the call has been marked to be stopped, for any reason.
    bool isMarked(uint64_t sequence) const;
    // Marks the call past its time budget or wait ceiling (`reason`), its
    // own time then noted.
    void markRunaway(std::atomic<uint64_t>& reason, uint64_t sequence, Clock::duration ownTime);
    // Watchdog thread: the call's growth in resident memory against the
    // memory budget.
    bool isOverMemoryBudget(uint64_t sequence, size_t resident);
    // The processor time the scripts' thread has taken so far (zero when it
    // cannot be read).
    Clock::duration scriptThreadTime() const;
    // The time the scripts' thread has spent ready to run, waiting for a
    // processor, so far (zero when the kernel does not tell). Any thread;
    // reads /proc without allocating.
    Clock::duration scriptThreadRunDelay() const;
    // The call's own time, given the run delay now.
    Clock::duration ownTime(uint64_t sequence, Clock::duration runDelay) const;

    JSContext* _cx;
    // The processor-time clock of the thread that runs the scripts.
    clockid_t _scriptThreadClock;
    bool _hasScriptThreadClock = false;
    int _depth = 0;
    uint64_t _reportedSequence = 0;
    // Odd while an outermost call runs; every enter and leave adds one.
    std::atomic<uint64_t> _sequence{0};
    std::atomic<Clock::rep> _callStart{0};
    std::atomic<uint64_t> _overBudgetSequence{0};
    std::atomic<Clock::rep> _budget;
    std::atomic<size_t> _memoryBudget;
    std::atomic<uint64_t> _overMemorySequence{0};
    std::atomic<Clock::rep> _waitCeiling;
    std::atomic<uint64_t> _overWaitSequence{0};
    // The call's own time when it was marked past its time or wait, and
    // that call (published after).
    std::atomic<Clock::rep> _markedOwnTime{0};
    std::atomic<uint64_t> _markedSequence{0};
    // Written by the watchdog thread: the resident size at the previous
    // look, and the call whose growth is measured from _callResidentStart
    // (published after it). The main thread reads them in checkNow.
    std::atomic<size_t> _lastResident{0};
    std::atomic<uint64_t> _measuredSequence{0};
    std::atomic<size_t> _callResidentStart{0};
    // Written by the watchdog thread at its first look at a call: the
    // scripts' thread's processor time then, and that call (published after).
    std::atomic<Clock::rep> _callCpuStart{0};
    std::atomic<uint64_t> _cpuSequence{0};
    // The scripts' thread's schedstat, open for the watchdog's life (-1 when
    // it cannot be). Written by the watchdog thread at every look: the run
    // delay then; and at its first look at a call, the run delay at the look
    // before (where the call counts its delay from), and that call
    // (published after).
    int _schedstatFd = -1;
    std::atomic<Clock::rep> _lastRunDelay{0};
    std::atomic<Clock::rep> _callRunDelayStart{0};
    std::atomic<uint64_t> _runDelaySequence{0};
    // Watchdog thread only: the call seen at the previous look, and the
    // resident size when it was last interrupted to be weighed.
    uint64_t _seenSequence = 0;
    size_t _weighedResident = 0;

    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace engine
