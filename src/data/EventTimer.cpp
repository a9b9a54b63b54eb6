#include "data/EventTimer.h"

#include <algorithm>

namespace zerv {

namespace {

// Appends func unless it is empty or a callback of the same callable type is
// already in the list.
template <class List, class Func>
void addUniqueByType(List& list, const Func& func) {
    if (!func) return;
    const auto sameType = [&](const Func& f) { return f.target_type() == func.target_type(); };
    if (std::any_of(list.begin(), list.end(), sameType)) return;
    list.push_back(func);
}

}  // namespace

engine::RefPtr<EventTimer> EventTimer::create() {
    engine::RefPtr<EventTimer> timer(new EventTimer());
    if (!timer->init()) return nullptr;
    return timer;
}

EventTimer::EventTimer(const EventTimer& other)
    : engine::Ref(),
      _state(other._state),
      _elapsed(other._elapsed),
      _duration(other._duration),
      _startFuncList(other._startFuncList),
      _processingFuncList(other._processingFuncList),
      _endFuncList(other._endFuncList),
      _endCallbacksDone(other._endCallbacksDone) {}

EventTimer& EventTimer::operator=(const EventTimer& other) {
    if (this == &other) return *this;
    _state = other._state;
    _elapsed = other._elapsed;
    _duration = other._duration;
    _startFuncList = other._startFuncList;
    _processingFuncList = other._processingFuncList;
    _endFuncList = other._endFuncList;
    _endCallbacksDone = other._endCallbacksDone;
    return *this;
}

bool EventTimer::init() {
    _startFuncList.clear();
    _processingFuncList.clear();
    _endFuncList.clear();
    _elapsed = 0.0f;
    _duration = 0.0f;
    _state = EnumState::Idle;
    _endCallbacksDone = false;
    return true;
}

void EventTimer::start(float duration, const Callback& endFunc) {
    setEndFunc(endFunc);
    _state = EnumState::Start;
    _duration = duration;
    _elapsed = 0.0f;
    _endCallbacksDone = false;
}

void EventTimer::end() { _state = EnumState::End; }

void EventTimer::setStartFunc(const Callback& func) { addUniqueByType(_startFuncList, func); }

void EventTimer::setProcessingFunc(const ProcessingCallback& func) {
    addUniqueByType(_processingFuncList, func);
}

void EventTimer::setEndFunc(const Callback& func) { addUniqueByType(_endFuncList, func); }

void EventTimer::update(float dt) {
    if (_state == EnumState::Start) {
        _state = EnumState::Processing;
        runCallbacks(_startFuncList);
        if (_state == EnumState::Processing && _elapsed >= _duration) {
            // Nothing to run: end at once. The state still shows End for
            // one frame, as it does after a timed run, but the end callbacks
            // have had their one call.
            _state = EnumState::End;
            _endCallbacksDone = true;
            runCallbacks(_endFuncList);
            return;
        }
    }
    if (_state == EnumState::Processing) {
        _elapsed = std::min(_elapsed + dt, _duration);
        runProcessingCallbacks(dt);
        if (_state == EnumState::Processing && _elapsed >= _duration) end();
    } else if (_state == EnumState::End) {
        _state = EnumState::Idle;
        const bool alreadyRun = _endCallbacksDone;
        _endCallbacksDone = false;
        if (!alreadyRun) runCallbacks(_endFuncList);
    }
}

// Callbacks may add callbacks or restart the timer while the list is walked:
// walk by index against the live list and call a copy of each entry.
void EventTimer::runCallbacks(const CallbackList& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        const Callback func = list[i];
        if (func) func();
    }
}

void EventTimer::runProcessingCallbacks(float dt) {
    for (size_t i = 0; i < _processingFuncList.size(); ++i) {
        const ProcessingCallback func = _processingFuncList[i];
        if (func) func(dt);
    }
}

}  // namespace zerv
