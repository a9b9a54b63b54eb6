#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Drives time: once a frame, update(dt) calls
//   1. the per-frame callbacks in ascending priority (equal priorities in the
//      order they were scheduled; the action manager runs first at
//      PRIORITY_SYSTEM),
//   2. the keyed callbacks, target by target in the order the targets were
//      first scheduled, each target's callbacks in the order scheduled,
//   3. the functions queued from other threads.
// Callbacks may schedule and unschedule anything during the update: removals
// take effect at once (a removed callback is not called again), per-frame
// callbacks added during the update start next frame.
//
// A keyed callback starts counting on the frame after it is scheduled (its
// first update only resets its clock); with interval 0 it then runs every
// frame with that frame's dt.
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;

    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;
    static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

    static RefPtr<Scheduler> create();
    ~Scheduler() override;

    void update(float dt);

    // Multiplies every dt given to the callbacks (slow motion, fast forward).
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getTimeScale() const { return _timeScale; }

    // --- per-frame callbacks (one per target) ------------------------------
    // Scheduling a target again with the same priority only updates its
    // paused state (and revives it when it was just unscheduled); with
    // another priority it is moved.
    void schedulePerFrame(const Callback& callback, void* target, int priority, bool paused);
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void unscheduleUpdate(void* target);
    bool isScheduledUpdate(const void* target) const;

    // --- keyed callbacks --------------------------------------------------------
    // Runs every interval seconds (0: every frame), repeat + 1 times
    // (REPEAT_FOREVER: until unscheduled), the first time after delay.
    // Scheduling an existing key of the target only changes its interval.
    void schedule(const Callback& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void unscheduleAllForTarget(void* target);
    // Everything except the system callbacks (the action manager).
    void unscheduleAll();

    // --- pause -------------------------------------------------------------------
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: runs the function on the main thread at the end of the
    // next update.
    void performFunctionInMainThread(std::function<void()> function);

private:
    struct UpdateEntry {
        Callback callback;
        void* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };
    struct Timer {
        Callback callback;
        std::string key;
        float interval = 0.0f;
        float delay = 0.0f;
        float elapsed = -1.0f;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool runForever = false;
        bool useDelay = false;
        bool aborted = false;
    };
    struct TimerTarget {
        void* target = nullptr;
        std::vector<std::unique_ptr<Timer>> timers;
        bool paused = false;
    };

    Scheduler() = default;
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    void purgeDeletedUpdates();
    void purgeAbortedTimers();
    void runTimer(Timer& timer, float dt);
    Timer* findTimer(const TimerTarget& element, const std::string& key) const;
    TimerTarget* findTimerTarget(const void* target) const;
    void removeTimerTargetNow(const void* target);

    float _timeScale = 1.0f;
    bool _updating = false;

    std::vector<std::unique_ptr<UpdateEntry>> _updates;  // sorted by priority, stable
    std::unordered_map<const void*, UpdateEntry*> _updateIndex;

    std::vector<std::unique_ptr<TimerTarget>> _timerTargets;  // in order of first scheduling
    std::unordered_map<const void*, TimerTarget*> _timerIndex;

    std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functionsToPerform;
};

}  // namespace engine
