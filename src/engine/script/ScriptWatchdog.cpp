#include "engine/script/ScriptWatchdog.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <js/Interrupt.h>

namespace engine {
namespace {

// The process's resident memory in bytes (0 when it cannot be read), from
// /proc without allocating.
size_t residentBytes() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    // "size resident shared ...", in pages.
    char* end = nullptr;
    std::strtoull(text, &end, 10);
    const unsigned long long pages = std::strtoull(end, nullptr, 10);
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    return static_cast<size_t>(pages) * static_cast<size_t>(pageSize > 0 ? pageSize : 4096);
}

// The schedstat of the calling thread ("run time, run-queue delay, time
// slices", in nanoseconds), opened once: a read at offset 0 gives the
// figures of the moment.
int openThreadSchedstat() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", static_cast<int>(::gettid()));
    return ::open(path, O_RDONLY | O_CLOEXEC);
}

}  // namespace

ScriptWatchdog::ScriptWatchdog(JSContext* cx, Clock::duration budget, size_t memoryBudget,
                               Clock::duration waitCeiling)
    : _cx(cx), _budget(budget.count()), _memoryBudget(memoryBudget), _waitCeiling(waitCeiling.count()) {
    // The context is used on the thread that made it, which makes this.
    _hasScriptThreadClock = ::pthread_getcpuclockid(::pthread_self(), &_scriptThreadClock) == 0;
    _schedstatFd = openThreadSchedstat();
    _lastResident.store(residentBytes(), std::memory_order_relaxed);
    _lastRunDelay.store(scriptThreadRunDelay().count(), std::memory_order_relaxed);
    _thread = std::thread([this] { run(); });
}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
    if (_schedstatFd >= 0) ::close(_schedstatFd);
}

void ScriptWatchdog::setBudget(Clock::duration budget) {
    _budget.store(budget.count(), std::memory_order_relaxed);
    // The poll interval follows the budget.
    _wake.notify_all();
}

void ScriptWatchdog::setMemoryBudget(size_t bytes) {
    _memoryBudget.store(bytes, std::memory_order_relaxed);
}

ScriptWatchdog::Clock::duration ScriptWatchdog::getBudget() const {
    return Clock::duration(_budget.load(std::memory_order_relaxed));
}

void ScriptWatchdog::setWaitCeiling(Clock::duration ceiling) {
    _waitCeiling.store(ceiling.count(), std::memory_order_relaxed);
}

ScriptWatchdog::Clock::duration ScriptWatchdog::getWaitCeiling() const {
    return Clock::duration(_waitCeiling.load(std::memory_order_relaxed));
}

ScriptWatchdog::Clock::duration ScriptWatchdog::effectiveWaitCeiling() const {
    // A call cannot take more processor time than time on the clock: a
    // ceiling below the budget would stop sound calls the budget lets run.
    return std::max(getWaitCeiling(), getBudget());
}

void ScriptWatchdog::enter() {
    if (_depth++ > 0) return;
    // The start is published before the sequence turns odd, so a watchdog
    // that sees the call running reads this call's start or a later one.
    _callStart.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    _sequence.fetch_add(1, std::memory_order_release);
}

void ScriptWatchdog::leave() {
    if (_depth == 0 || --_depth > 0) return;
    _sequence.fetch_add(1, std::memory_order_release);
}

bool ScriptWatchdog::isMarked(uint64_t sequence) const {
    return _overBudgetSequence.load(std::memory_order_acquire) == sequence ||
           _overMemorySequence.load(std::memory_order_acquire) == sequence ||
           _overWaitSequence.load(std::memory_order_acquire) == sequence;
}

void ScriptWatchdog::markRunaway(std::atomic<uint64_t>& reason, uint64_t sequence, Clock::duration ownTime) {
    if (_markedSequence.load(std::memory_order_acquire) != sequence) {
        _markedOwnTime.store(ownTime.count(), std::memory_order_relaxed);
        _markedSequence.store(sequence, std::memory_order_release);
    }
    reason.store(sequence, std::memory_order_release);
}

ScriptWatchdog::Clock::duration ScriptWatchdog::runawayGrace() const {
    return getBudget() / RUNAWAY_GRACE_DIVISOR;
}

ScriptWatchdog::Clock::duration ScriptWatchdog::markedOwnTime() const {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    if ((sequence & 1) == 0 || _markedSequence.load(std::memory_order_acquire) != sequence)
        return Clock::duration::zero();
    return Clock::duration(_markedOwnTime.load(std::memory_order_relaxed));
}

bool ScriptWatchdog::isCallOverBudget() const {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    return (sequence & 1) != 0 && isMarked(sequence);
}

bool ScriptWatchdog::isCallOverMemoryBudget() const {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    return (sequence & 1) != 0 && _overMemorySequence.load(std::memory_order_acquire) == sequence;
}

bool ScriptWatchdog::isCallOverWaitCeiling() const {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    return (sequence & 1) != 0 && _overWaitSequence.load(std::memory_order_acquire) == sequence;
}

bool ScriptWatchdog::takeStopReport() {
    const uint64_t sequence = _sequence.load(std::memory_order_relaxed);
    if ((sequence & 1) == 0 || _reportedSequence == sequence) return false;
    _reportedSequence = sequence;
    return true;
}

bool ScriptWatchdog::wasStopReported() const {
    const uint64_t sequence = _sequence.load(std::memory_order_relaxed);
    return (sequence & 1) != 0 && _reportedSequence == sequence;
}

ScriptWatchdog::Clock::duration ScriptWatchdog::callTime() const {
    if ((_sequence.load(std::memory_order_acquire) & 1) == 0) return Clock::duration::zero();
    const Clock::time_point start{Clock::duration(_callStart.load(std::memory_order_relaxed))};
    return Clock::now() - start;
}

ScriptWatchdog::Clock::duration ScriptWatchdog::callProcessorTime() const {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    if ((sequence & 1) == 0 || _cpuSequence.load(std::memory_order_acquire) != sequence)
        return Clock::duration::zero();
    return scriptThreadTime() - Clock::duration(_callCpuStart.load(std::memory_order_relaxed));
}

ScriptWatchdog::Clock::duration ScriptWatchdog::scriptThreadTime() const {
    timespec now{};
    if (!_hasScriptThreadClock || ::clock_gettime(_scriptThreadClock, &now) != 0)
        return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                       std::chrono::nanoseconds(now.tv_nsec));
}

ScriptWatchdog::Clock::duration ScriptWatchdog::scriptThreadRunDelay() const {
    if (_schedstatFd < 0) return Clock::duration::zero();
    char text[96];
    const ssize_t got = ::pread(_schedstatFd, text, sizeof text - 1, 0);
    if (got <= 0) return Clock::duration::zero();
    text[got] = '\0';
    char* end = nullptr;
    std::strtoull(text, &end, 10);
    const unsigned long long delay = std::strtoull(end, nullptr, 10);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(delay));
}

ScriptWatchdog::Clock::duration ScriptWatchdog::ownTime(uint64_t sequence, Clock::duration runDelay) const {
    // Before the watchdog has seen the call, its delay counts from the
    // watchdog's latest look, which was before the call or at most a little
    // into it.
    const Clock::rep start = _runDelaySequence.load(std::memory_order_acquire) == sequence
                                 ? _callRunDelayStart.load(std::memory_order_relaxed)
                                 : _lastRunDelay.load(std::memory_order_relaxed);
    const Clock::duration starved = std::max(runDelay - Clock::duration(start), Clock::duration::zero());
    return std::max(callTime() - starved, Clock::duration::zero());
}

ScriptWatchdog::Clock::duration ScriptWatchdog::callOwnTime() const {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    if ((sequence & 1) == 0) return Clock::duration::zero();
    return ownTime(sequence, scriptThreadRunDelay());
}

bool ScriptWatchdog::checkNow(bool measureMemory) {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    if ((sequence & 1) == 0) return false;
    if (isCallOverBudget()) return true;
    // The clock on the wall runs at least as fast as the processor time, and
    // reading it is far cheaper: the processor time is read only for a call
    // that has been running for its whole budget, the only one that can be
    // past its wait ceiling (never below the budget) as well.
    const Clock::duration ran = callTime();
    const Clock::duration budget = getBudget();
    if (ran >= budget) {
        if (_cpuSequence.load(std::memory_order_acquire) == sequence &&
            scriptThreadTime() - Clock::duration(_callCpuStart.load(std::memory_order_relaxed)) >= budget) {
            markRunaway(_overBudgetSequence, sequence, callOwnTime());
            return true;
        }
        // The delay the watchdog read last is at most what the thread has
        // waited for a processor by now: the own time it gives is an upper
        // bound, and only a call it puts past the ceiling costs a read.
        const Clock::duration ceiling = effectiveWaitCeiling();
        if (ran >= ceiling &&
            ownTime(sequence, Clock::duration(_lastRunDelay.load(std::memory_order_relaxed))) >= ceiling &&
            callOwnTime() >= ceiling) {
            markRunaway(_overWaitSequence, sequence, callOwnTime());
            return true;
        }
    }
    if (!measureMemory) return false;
    // The growth counts from the watchdog's look before the call began, as
    // the watchdog thread counts it.
    const size_t start = _measuredSequence.load(std::memory_order_acquire) == sequence
                             ? _callResidentStart.load(std::memory_order_relaxed)
                             : _lastResident.load(std::memory_order_relaxed);
    const size_t resident = residentBytes();
    if (resident <= start || resident - start <= getMemoryBudget()) return false;
    _overMemorySequence.store(sequence, std::memory_order_release);
    return true;
}

ScriptWatchdog::Clock::duration ScriptWatchdog::pollInterval() const {
    using std::chrono::milliseconds;
    const Clock::duration eighth = getBudget() / 8;
    // Often enough that a call allocating at full speed is caught within
    // a few tens of megabytes past the memory budget.
    return std::clamp<Clock::duration>(eighth, milliseconds(5), milliseconds(50));
}

bool ScriptWatchdog::isOverMemoryBudget(uint64_t sequence, size_t resident) {
    if ((sequence & 1) == 0) {
        _measuredSequence.store(0, std::memory_order_relaxed);
        return false;
    }
    if (sequence != _measuredSequence.load(std::memory_order_relaxed)) {
        // A call not seen before began after the previous look.
        _callResidentStart.store(_lastResident.load(std::memory_order_relaxed), std::memory_order_relaxed);
        _measuredSequence.store(sequence, std::memory_order_release);
    }
    const size_t start = _callResidentStart.load(std::memory_order_relaxed);
    return resident > start && resident - start > getMemoryBudget();
}

void ScriptWatchdog::run() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        _wake.wait_for(lock, pollInterval());
        if (_stopping) break;
        const uint64_t sequence = _sequence.load(std::memory_order_acquire);
        const size_t resident = residentBytes();
        const bool overMemory = isOverMemoryBudget(sequence, resident);
        _lastResident.store(resident, std::memory_order_relaxed);
        const bool seenBefore = sequence == _seenSequence;
        _seenSequence = sequence;
        // Read at every look, in a call or not: a call counts its delay from
        // the look before the watchdog first saw it.
        const Clock::duration runDelay = scriptThreadRunDelay();
        if ((sequence & 1) == 0) {
            _lastRunDelay.store(runDelay.count(), std::memory_order_relaxed);
            continue;
        }
        const Clock::duration cpu = scriptThreadTime();
        if (!seenBefore) {
            _callCpuStart.store(cpu.count(), std::memory_order_relaxed);
            _cpuSequence.store(sequence, std::memory_order_release);
            _callRunDelayStart.store(_lastRunDelay.load(std::memory_order_relaxed),
                                     std::memory_order_relaxed);
            _runDelaySequence.store(sequence, std::memory_order_release);
            _weighedResident = resident;
        }
        _lastRunDelay.store(runDelay.count(), std::memory_order_relaxed);
        const bool overTime =
            cpu - Clock::duration(_callCpuStart.load(std::memory_order_relaxed)) >= getBudget();
        // The start read may be a later call's, which has run less.
        const bool overWait = ownTime(sequence, runDelay) >= effectiveWaitCeiling();
        if (!overTime && !overMemory && !overWait) {
            // A long call that grows: the host weighs the script heap at the
            // interrupt.
            if (resident < _weighedResident) {
                _weighedResident = resident;
            } else if (seenBefore && resident - _weighedResident >= WEIGH_STEP) {
                _weighedResident = resident;
                JS_RequestInterruptCallback(_cx);
            }
            continue;
        }
        // Asked again at every poll while the same call runs on, in case a
        // native swallowed the first stop and the script went on; a runaway
        // not before its grace is over (each interrupt restarts a regular
        // expression the call runs, and too many fail it). The first reason
        // found is the one told.
        const bool fresh = !isMarked(sequence);
        if (fresh) {
            if (overMemory) {
                _overMemorySequence.store(sequence, std::memory_order_release);
            } else {
                markRunaway(overTime ? _overBudgetSequence : _overWaitSequence, sequence,
                            ownTime(sequence, runDelay));
            }
        }
        const bool runaway = _overMemorySequence.load(std::memory_order_acquire) != sequence;
        if (fresh || !runaway ||
            ownTime(sequence, runDelay) - Clock::duration(_markedOwnTime.load(std::memory_order_relaxed)) >=
                runawayGrace())
            JS_RequestInterruptCallback(_cx);
    }
}

}  // namespace engine
