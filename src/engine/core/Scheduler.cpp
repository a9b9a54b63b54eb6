/*
 * Keeps one per-frame entry per target, sorted by priority, and a list of keyed timers per target,
 * and runs both from update. Each kind has a vector that owns the objects and a map from target to
 * raw pointer, so the two must change together. While _updating is set, removals only mark
 * objects; update purges the marked ones after both passes and then clears the flag. Functions
 * queued from other threads run last. Only that queue is locked, so everything else belongs to the
 * thread that calls update.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

RefPtr<Scheduler> Scheduler::create() { return RefPtr<Scheduler>(new Scheduler()); }

Scheduler::~Scheduler() = default;

// --- per-frame callbacks ---------------------------------------------------------

void Scheduler::schedulePerFrame(const Callback& callback, void* target, int priority, bool paused) {
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) {
        UpdateEntry* entry = found->second;
        // During the update an entry cannot be moved, as removal only marks it, so it is reused in
        // place with its old priority. Clearing the mark also revives an entry unscheduled earlier
        // in the same update.
        if (entry->priority == priority || _updating) {
            if (entry->priority != priority)
                Log::warning("Scheduler: the update priority cannot change during the update; kept %d",
                             entry->priority);
            entry->callback = callback;
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    // The raw pointer is taken before ownership moves to _updates. It stays valid when the vector
    // grows or shifts, because the entry itself lives on the heap.
    _updateIndex[target] = entry.get();
    insertUpdate(std::move(entry));
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
    // After every entry of lower or equal priority: equal priorities keep the
    // order in which they were scheduled.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry->priority,
                                [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    // With priorities -1, 0, 0, 5 a new 0 lands at index 3, just before the 5.
    _updates.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end()) return;
    if (_updating) {
        // The snapshot in update may still hold a pointer to this entry, so it is only marked; the
        // mark also makes update skip it if its turn has not come yet.
        found->second->markedForDeletion = true;
        return;
    }
    UpdateEntry* entry = found->second;
    _updateIndex.erase(found);
    std::erase_if(_updates, [entry](const std::unique_ptr<UpdateEntry>& e) { return e.get() == entry; });
}

bool Scheduler::isScheduledUpdate(const void* target) const {
    auto found = _updateIndex.find(target);
    return found != _updateIndex.end() && !found->second->markedForDeletion;
}

void Scheduler::purgeDeletedUpdates() {
    // The map goes first: its values point to the entries that the erase below frees, and the mark
    // is read through them.
    for (auto it = _updateIndex.begin(); it != _updateIndex.end();) {
        if (it->second->markedForDeletion)
            it = _updateIndex.erase(it);
        else
            ++it;
    }
    std::erase_if(_updates, [](const std::unique_ptr<UpdateEntry>& e) { return e->markedForDeletion; });
}

// --- keyed callbacks -----------------------------------------------------------------

Scheduler::TimerTarget* Scheduler::findTimerTarget(const void* target) const {
    auto found = _timerIndex.find(target);
    return found == _timerIndex.end() ? nullptr : found->second;
}

Scheduler::Timer* Scheduler::findTimer(const TimerTarget& element, const std::string& key) const {
    // Aborted timers are passed over, so a key unscheduled during the update can be scheduled
    // again at once as a new timer beside the old one.
    for (const auto& timer : element.timers)
        if (!timer->aborted && timer->key == key) return timer.get();
    return nullptr;
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (key.empty()) {
        Log::warning("Scheduler: a keyed callback needs a key");
        return;
    }
    TimerTarget* element = findTimerTarget(target);
    if (!element) {
        auto created = std::make_unique<TimerTarget>();
        created->target = target;
        created->paused = paused;
        element = created.get();
        _timerIndex[target] = element;
        _timerTargets.push_back(std::move(created));
    } else if (Timer* existing = findTimer(*element, key)) {
        existing->interval = interval;
        return;
    } else if (std::all_of(element->timers.begin(), element->timers.end(),
                           [](const std::unique_ptr<Timer>& t) { return t->aborted; })) {
        // Only timers unscheduled during this update remain: a fresh start.
        element->paused = paused;
    }
    // For a target that still has live timers the paused argument has no effect, because the pause
    // state belongs to the target and not to the timer.
    auto timer = std::make_unique<Timer>();
    timer->callback = callback;
    timer->key = key;
    timer->interval = interval;
    timer->delay = delay;
    timer->repeat = repeat;
    timer->runForever = repeat == REPEAT_FOREVER;
    timer->useDelay = delay > 0.0f;
    element->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TimerTarget* element = findTimerTarget(target);
    if (!element) return;
    Timer* timer = findTimer(*element, key);
    if (!timer) return;
    if (_updating) {
        // The timer may be the one running now. Erasing it would destroy the callback while it
        // executes and shift the indices that update is walking.
        timer->aborted = true;
        return;
    }
    std::erase_if(element->timers, [timer](const std::unique_ptr<Timer>& t) { return t.get() == timer; });
    if (element->timers.empty()) removeTimerTargetNow(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    TimerTarget* element = findTimerTarget(target);
    return element && findTimer(*element, key) != nullptr;
}

// Frees the target's timers at once, so it must not be called while _updating is set.
void Scheduler::removeTimerTargetNow(const void* target) {
    TimerTarget* element = findTimerTarget(target);
    if (!element) return;
    _timerIndex.erase(target);
    std::erase_if(_timerTargets, [element](const std::unique_ptr<TimerTarget>& e) { return e.get() == element; });
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (TimerTarget* element = findTimerTarget(target)) {
        if (_updating) {
            for (auto& timer : element->timers) timer->aborted = true;
        } else {
            removeTimerTargetNow(target);
        }
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() {
    // The targets are copied first, because outside the update each removal erases from the vector
    // being walked.
    std::vector<void*> targets;
    for (const auto& element : _timerTargets) targets.push_back(element->target);
    for (void* target : targets) unscheduleAllForTarget(target);
    std::vector<void*> updateTargets;
    for (const auto& entry : _updates)
        if (entry->priority != PRIORITY_SYSTEM) updateTargets.push_back(entry->target);
    for (void* target : updateTargets) unscheduleUpdate(target);
}

void Scheduler::purgeAbortedTimers() {
    // The index advances only when nothing was erased, since erasing moves the next target into
    // slot i.
    for (size_t i = 0; i < _timerTargets.size();) {
        auto& timers = _timerTargets[i]->timers;
        std::erase_if(timers, [](const std::unique_ptr<Timer>& t) { return t->aborted; });
        if (timers.empty()) {
            _timerIndex.erase(_timerTargets[i]->target);
            _timerTargets.erase(_timerTargets.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Advances one timer and makes as many calls as the elapsed time covers. Example: delay 1,
// interval 0.5, repeat 2 and a step of 2.0 on a started clock. The delay call leaves 1.0, two
// interval calls leave 0.5 and 0, and the third call exceeds repeat, so the timer is aborted.
void Scheduler::runTimer(Timer& timer, float dt) {
    // A new timer holds -1 as the sign that its clock has not started; the dt of this visit is
    // dropped.
    if (timer.elapsed == -1.0f) {
        timer.elapsed = 0.0f;
        timer.timesExecuted = 0;
        return;
    }
    timer.elapsed += dt;
    if (timer.useDelay) {
        if (timer.elapsed < timer.delay) return;
        timer.callback(timer.delay);
        // The callback may have unscheduled its own timer, so the mark is checked after each call
        // before the timer goes on.
        if (timer.aborted) return;
        timer.elapsed -= timer.delay;
        timer.timesExecuted += 1;
        timer.useDelay = false;
        if (!timer.runForever && timer.timesExecuted > timer.repeat) {
            timer.aborted = true;
            return;
        }
    }
    // Interval 0 means once every frame, with the frame's dt.
    const float interval = timer.interval > 0.0f ? timer.interval : timer.elapsed;
    // The interval was read once, so a callback that reschedules its key with another interval
    // changes the pace from the next update on.
    while (timer.elapsed >= interval) {
        timer.callback(interval);
        if (timer.aborted) return;
        timer.elapsed -= interval;
        timer.timesExecuted += 1;
        if (!timer.runForever && timer.timesExecuted > timer.repeat) {
            timer.aborted = true;
            return;
        }
        // With interval 0 and a dt of 0 both sides of the loop condition are 0 and it would stay
        // true; this ends the loop after one call.
        if (timer.elapsed <= 0.0f) break;
    }
}

// --- pause ------------------------------------------------------------------------------

void Scheduler::pauseTarget(void* target) {
    // Nothing is remembered for a target that has no entry, so a later schedule goes by its own
    // paused argument.
    if (TimerTarget* element = findTimerTarget(target)) element->paused = true;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) found->second->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TimerTarget* element = findTimerTarget(target)) element->paused = false;
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) found->second->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    // When the target has keyed timers their flag decides, and the per-frame entry is not
    // consulted.
    if (TimerTarget* element = findTimerTarget(target)) return element->paused;
    auto found = _updateIndex.find(target);
    return found != _updateIndex.end() && found->second->paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functionsToPerform.push_back(std::move(function));
}

// --- the frame ----------------------------------------------------------------------------

void Scheduler::update(float dt) {
    if (_updating) {
        Log::warning("Scheduler: update called from inside the update; ignored");
        return;
    }
    // A callback may drop the last outside reference to the scheduler; this one keeps the members
    // alive until update returns.
    RefPtr<Scheduler> keepAlive(this);
    _updating = true;
    if (_timeScale != 1.0f) dt *= _timeScale;

    // Entries stay allocated while _updating (removal only marks them), so a
    // snapshot of raw pointers is safe; entries added now start next frame.
    std::vector<UpdateEntry*> snapshot;
    snapshot.reserve(_updates.size());
    for (const auto& entry : _updates) snapshot.push_back(entry.get());
    for (UpdateEntry* entry : snapshot) {
        if (!entry->paused && !entry->markedForDeletion) {
            Callback callback = entry->callback;  // the entry may be rescheduled inside
            callback(dt);
        }
    }

    // Targets and timers added during the pass are visited in the same pass,
    // where their first update only starts their clock.
    for (size_t i = 0; i < _timerTargets.size(); ++i) {
        // The loops go by index because callbacks can append to both vectors and reallocate them.
        // The raw pointers stay valid, as the objects are on the heap and are not freed before the
        // purge.
        TimerTarget* element = _timerTargets[i].get();
        if (element->paused) continue;
        for (size_t j = 0; j < element->timers.size(); ++j) {
            Timer* timer = element->timers[j].get();
            if (timer->aborted) continue;
            runTimer(*timer, dt);
            // A callback that pauses its own target also holds back the target's remaining timers
            // in this pass.
            if (element->paused) break;
        }
    }

    purgeDeletedUpdates();
    purgeAbortedTimers();
    _updating = false;

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_functionsMutex);
        // The queue is swapped out so that the functions run without the lock. One that queues
        // another function does not deadlock, and the new one waits for the next update.
        functions.swap(_functionsToPerform);
    }
    for (auto& function : functions) function();
}

}  // namespace engine
