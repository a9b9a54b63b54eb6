#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <js/Promise.h>
#include <js/RootingAPI.h>
#include <js/TracingAPI.h>

namespace engine {

// The promise job queue of the script host. It holds at most MAX_PENDING_JOBS
// jobs: a script that queues more gets an error it can catch, so an endless
// fan of promises cannot grow the queue without end (and a drain tells only
// the first few of its jobs' errors one by one). The host drains it once
// a frame (runJobs); a drain the host stops over its budget is told so
// (dropAll), and the jobs still waiting are dropped rather than left for the
// next frame, so an endless chain of jobs costs the game one budget.
//
// A job runs as the code it runs (see ScriptCodeOwner): a reaction
// function's own file's owner, whoever registered it or settled its promise;
// an async function's continuation is its function's. Each job is an edge
// of the code that runs, told to the host before and after it runs
// (ScriptingCore::beginJob, endJob). A job of a plugin turned off runs
// nothing of it: its code is silenced.
//
// Tasks the engine's helper threads hand back (asynchronous compilation,
// Atomics.waitAsync) are taken on any thread and run on the main thread at
// the start of the next drain, where the promises they settle queue their
// jobs.
//
// Main thread only but for dispatch. The host traces the jobs at every
// collection.
class ScriptJobQueue final : public JS::JobQueue {
public:
    static constexpr size_t MAX_PENDING_JOBS = 10000;
    // A drain tells this many errors of its jobs one by one, the rest in
    // one line.
    static constexpr size_t MAX_ERROR_LINES = 16;

    ScriptJobQueue() = default;
    ~ScriptJobQueue() override = default;
    ScriptJobQueue(const ScriptJobQueue&) = delete;
    ScriptJobQueue& operator=(const ScriptJobQueue&) = delete;

    JSObject* getIncumbentGlobal(JSContext* cx) override;
    bool enqueuePromiseJob(JSContext* cx, JS::HandleObject promise, JS::HandleObject job,
                           JS::HandleObject allocationSite, JS::HandleObject incumbentGlobal) override;
    // Runs jobs until the queue is empty or dropAll is called. A job that
    // throws is reported through the host like any script error; one that
    // ends without an exception (stopped) is passed over.
    void runJobs(JSContext* cx) override;
    bool empty() const override { return _jobs.empty(); }

    // Drops every waiting job and ends the running drain; gives how many
    // were dropped.
    size_t dropAll();

    // The engine's DispatchToEventLoopCallback (closure: the queue); any
    // thread. False once the queue is shut down.
    static bool dispatchToEventLoop(void* closure, JS::Dispatchable* task);
    // Before the context goes: takes no more tasks and lets those waiting
    // know.
    void shutDown(JSContext* cx);
    size_t size() const { return _jobs.size(); }

    void trace(JSTracer* trc);

private:
    class Saved;
    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override;

    void runDispatched(JSContext* cx);

    struct Job {
        JS::Heap<JSObject*> function;
    };

    std::deque<Job> _jobs;
    std::mutex _dispatchMutex;
    std::vector<JS::Dispatchable*> _dispatched;
    bool _shutDown = false;
    // Queues put aside by the engine while it runs debugger code; traced too.
    std::vector<std::deque<Job>*> _saved;
    bool _draining = false;
    size_t _told = 0;
    bool _dropRequested = false;
};

}  // namespace engine
