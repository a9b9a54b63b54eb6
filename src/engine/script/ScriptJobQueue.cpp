/*
 * Keeps promise jobs in first-in, first-out order. runJobs first runs the tasks dispatched from
 * other threads, then pops jobs until none is left or dropAll has asked it to stop. The mutex
 * guards just the dispatched tasks and the shutdown flag; the job deque has no lock. trace visits
 * both the live queue and those put aside, so a collection finds their functions.
 */
#include "engine/script/ScriptJobQueue.h"

#include <algorithm>
#include <string>
#include <utility>

#include <js/CallAndConstruct.h>
#include <js/ErrorReport.h>
#include <js/Realm.h>
#include <js/Utility.h>
#include <jsapi.h>

#include "engine/script/ScriptingCore.h"

namespace engine {

// Holds a queue put aside and gives it back when it goes.
class ScriptJobQueue::Saved final : public JS::JobQueue::SavedJobQueue {
public:
    explicit Saved(ScriptJobQueue& owner) : _owner(owner), _jobs(std::exchange(owner._jobs, {})) {
        // Once moved out of the owner's queue, the jobs are reached by trace through this pointer
        // alone.
        _owner._saved.push_back(&_jobs);
    }
    ~Saved() override {
        std::erase(_owner._saved, &_jobs);
        _owner._jobs = std::move(_jobs);
    }

private:
    ScriptJobQueue& _owner;
    std::deque<Job> _jobs;
};

JSObject* ScriptJobQueue::getIncumbentGlobal(JSContext* cx) {
    return JS::CurrentGlobalOrNull(cx);
}

bool ScriptJobQueue::enqueuePromiseJob(JSContext* cx, JS::HandleObject, JS::HandleObject job,
                                       JS::HandleObject, JS::HandleObject) {
    if (_jobs.size() >= MAX_PENDING_JOBS) {
        JS_ReportErrorUTF8(cx, "more than %zu promise jobs are waiting; no more are taken", MAX_PENDING_JOBS);
        return false;
    }
    _jobs.push_back(Job{JS::Heap<JSObject*>(job.get())});
    return true;
}

void ScriptJobQueue::runJobs(JSContext* cx) {
    if (_draining) return;
    _draining = true;
    // A dropAll made between drains must not end this one.
    _dropRequested = false;
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    JS::RootedObject job(cx);
    JS::RootedValue result(cx);
    size_t untold = 0;
    runDispatched(cx);
    while (!_jobs.empty() && !_dropRequested) {
        // Rooted before the pop, since trace no longer reaches the job once it has left the queue.
        job = _jobs.front().function.get();
        _jobs.pop_front();
        JSAutoRealm realm(cx, job);
        const int owner = core ? core->beginJob(job) : -1;
        // A stopped job ends without an exception; the host has told it. Of
        // the errors, the first few of a drain are told one by one.
        const bool ok = JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &result);
        if (!ok && JS_IsExceptionPending(cx)) {
            // With 20 failing jobs, 16 are reported here and the closing line counts 4 more.
            if (core && ++_told <= MAX_ERROR_LINES) {
                core->reportPendingException();
            } else {
                JS_ClearPendingException(cx);
                ++untold;
            }
        }
        if (core) core->endJob(owner);
    }
    _draining = false;
    _told = 0;
    if (untold > 0)
        ScriptingCore::reportError(nullptr, 0,
                                   "and " + std::to_string(untold) + " more errors of promise jobs");
}

bool ScriptJobQueue::dispatchToEventLoop(void* closure, JS::Dispatchable* task) {
    auto* queue = static_cast<ScriptJobQueue*>(closure);
    std::lock_guard lock(queue->_dispatchMutex);
    if (queue->_shutDown) return false;
    queue->_dispatched.push_back(task);
    return true;
}

// The tasks are the script engine's own classes, and its library is built
// without type information: the sanitizer's dynamic-type check cannot read
// theirs, so it is left out where they are called.
__attribute__((no_sanitize("vptr"))) void ScriptJobQueue::runDispatched(JSContext* cx) {
    std::vector<JS::Dispatchable*> tasks;
    {
        std::lock_guard lock(_dispatchMutex);
        // Swapped out so the tasks run without the lock: one that dispatches again would otherwise
        // block on it. Such a task waits for the next drain.
        tasks.swap(_dispatched);
    }
    for (JS::Dispatchable* task : tasks) task->run(cx, JS::Dispatchable::NotShuttingDown);
}

__attribute__((no_sanitize("vptr"))) void ScriptJobQueue::shutDown(JSContext* cx) {
    std::vector<JS::Dispatchable*> tasks;
    {
        std::lock_guard lock(_dispatchMutex);
        // Set under the same lock as the swap, so a task is either in this batch or refused by
        // dispatchToEventLoop, never left behind.
        _shutDown = true;
        tasks.swap(_dispatched);
    }
    for (JS::Dispatchable* task : tasks) task->run(cx, JS::Dispatchable::ShuttingDown);
}

size_t ScriptJobQueue::dropAll() {
    const size_t dropped = _jobs.size();
    _jobs.clear();
    // Clearing is not enough: the running job may still queue more, which then wait for the next
    // drain. That job is already popped, so it is not in the count.
    _dropRequested = true;
    return dropped;
}

void ScriptJobQueue::trace(JSTracer* trc) {
    for (Job& job : _jobs) JS::TraceEdge(trc, &job.function, "promise job");
    for (auto* saved : _saved) {
        for (Job& job : *saved) JS::TraceEdge(trc, &job.function, "saved promise job");
    }
}

js::UniquePtr<JS::JobQueue::SavedJobQueue> ScriptJobQueue::saveJobQueue(JSContext* cx) {
    auto saved = js::MakeUnique<Saved>(*this);
    // When the allocation fails no Saved was built, so the jobs are still in the queue.
    if (!saved) JS_ReportOutOfMemory(cx);
    return saved;
}

}  // namespace engine
