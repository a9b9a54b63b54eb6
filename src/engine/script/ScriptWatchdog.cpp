#include "engine/script/ScriptWatchdog.h"

#include <algorithm>

#include <js/Interrupt.h>

namespace engine {

ScriptWatchdog::ScriptWatchdog(JSContext* cx, Clock::duration budget) : _cx(cx), _budget(budget.count()) {
    _thread = std::thread([this] { run(); });
}

ScriptWatchdog::~ScriptWatchdog() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void ScriptWatchdog::setBudget(Clock::duration budget) {
    _budget.store(budget.count(), std::memory_order_relaxed);
    // The poll interval follows the budget.
    _wake.notify_all();
}

ScriptWatchdog::Clock::duration ScriptWatchdog::getBudget() const {
    return Clock::duration(_budget.load(std::memory_order_relaxed));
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

bool ScriptWatchdog::isCallOverBudget() const {
    const uint64_t sequence = _sequence.load(std::memory_order_acquire);
    return (sequence & 1) != 0 && _overBudgetSequence.load(std::memory_order_acquire) == sequence;
}

bool ScriptWatchdog::takeStopReport() {
    if (!isCallOverBudget()) return false;
    const uint64_t sequence = _sequence.load(std::memory_order_relaxed);
    if (_reportedSequence == sequence) return false;
    _reportedSequence = sequence;
    return true;
}

ScriptWatchdog::Clock::duration ScriptWatchdog::pollInterval() const {
    using std::chrono::milliseconds;
    const Clock::duration eighth = getBudget() / 8;
    return std::clamp<Clock::duration>(eighth, milliseconds(5), milliseconds(250));
}

void ScriptWatchdog::run() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        _wake.wait_for(lock, pollInterval());
        if (_stopping) break;
        const uint64_t sequence = _sequence.load(std::memory_order_acquire);
        if ((sequence & 1) == 0) continue;
        const Clock::time_point start{Clock::duration(_callStart.load(std::memory_order_relaxed))};
        if (Clock::now() - start < getBudget()) continue;
        // Asked again at every poll while the same call runs on, in case a
        // native swallowed the first stop and the script went on.
        _overBudgetSequence.store(sequence, std::memory_order_release);
        JS_RequestInterruptCallback(_cx);
    }
}

}  // namespace engine
