#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// A small state machine that runs for a duration in game seconds. The owner
// calls update(dt) once per frame; the timer calls its start callbacks once,
// its processing callbacks every frame while it runs, and its end callbacks
// once when the run is over. Callbacks stay registered for every later run.
//
// One run: idle -> start() -> Start -> Processing ... -> End -> Idle, one step
// per update. A run of 0 seconds (or less) goes Start -> End in its first
// update, running the start and then the end callbacks there, and returns to
// Idle in the next update without running the end callbacks again.
class EventTimer : public engine::Ref {
public:
    enum class EnumState : int32_t { Idle = 0, Start = 1, Processing = 2, End = 3 };

    using Callback = std::function<void()>;
    using ProcessingCallback = std::function<void(float)>;
    using CallbackList = std::vector<Callback>;
    using ProcessingCallbackList = std::vector<ProcessingCallback>;

    static engine::RefPtr<EventTimer> create();

    EventTimer() = default;
    EventTimer(const EventTimer& other);
    EventTimer& operator=(const EventTimer& other);
    ~EventTimer() override = default;

    virtual void update(float dt);
    // Adds endFunc to the end callbacks (as setEndFunc does), then (re)starts
    // a run of the given seconds.
    virtual void start(float duration, const Callback& endFunc = {});
    // Marks the run as ended; its end callbacks run at the next update.
    virtual void end();
    // Empties the callback lists and returns to idle with no time.
    virtual bool init();
    virtual EnumState getState() const { return _state; }

    virtual const CallbackList& getStartFuncList() const { return _startFuncList; }
    virtual void setStartFuncList(CallbackList list) { _startFuncList = std::move(list); }
    virtual const ProcessingCallbackList& getProcessingFuncList() const { return _processingFuncList; }
    virtual void setProcessingFuncList(ProcessingCallbackList list) { _processingFuncList = std::move(list); }
    virtual const CallbackList& getEndFuncList() const { return _endFuncList; }
    virtual void setEndFuncList(CallbackList list) { _endFuncList = std::move(list); }

    // Each adds a callback unless it is empty or the list already holds one
    // of the same callable type (so registering from the same lambda
    // expression again is ignored, whatever it captures).
    void setStartFunc(const Callback& func);
    void setProcessingFunc(const ProcessingCallback& func);
    void setEndFunc(const Callback& func);

    bool isProcessing() const { return _state != EnumState::Idle; }
    float getElapsed() const { return _elapsed; }
    float getDuration() const { return _duration; }

protected:
    void setState(EnumState state) { _state = state; }

    // Points the callbacks of type Functor (a struct with a `timer` member)
    // at self; a copied timer uses this so its own callbacks act on the copy.
    template <class Functor, class List, class Self>
    static void rebindCallbacks(List& list, Self* self) {
        for (auto& func : list) {
            if (auto* target = func.template target<Functor>()) target->timer = self;
        }
    }
    CallbackList& startFuncs() { return _startFuncList; }
    ProcessingCallbackList& processingFuncs() { return _processingFuncList; }
    CallbackList& endFuncs() { return _endFuncList; }

private:
    void runCallbacks(const CallbackList& list);
    void runProcessingCallbacks(float dt);

    EnumState _state = EnumState::Idle;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    CallbackList _startFuncList;
    ProcessingCallbackList _processingFuncList;
    CallbackList _endFuncList;
    // Set when a zero-length run has already run its end callbacks on its
    // first update, so the return to idle does not run them again.
    bool _endCallbacksDone = false;
};

}  // namespace zerv
