#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// The worker pool of the wall-collision pass: seven threads that sleep
// between passes. In one pass the main thread posts a job to workers 1..T-1,
// does its own share, and waits for every posted worker before it goes on.
// T, the used-thread count, is process-wide (1 to 8, 2 at start) and changes
// only on the main thread between passes.
//
// Each worker has one mutex and two condition variables: the main thread
// posts under the mutex and signals "start"; the worker runs the job outside
// the lock, then marks it finished and signals "done". The mutex orders every
// access to the slot, so jobs see what was posted and the main thread sees
// what the job wrote. Both sides spin a few microseconds on the signal before
// they block, since passes come in quick runs within a frame.
class ThreadManager : public engine::Ref {
public:
    static constexpr int WORKER_COUNT = 7;
    static constexpr int MIN_USED_THREAD_COUNT = 1;
    static constexpr int MAX_USED_THREAD_COUNT = 8;
    static constexpr int INITIAL_USED_THREAD_COUNT = 2;

    struct ThreadInfo;
    using JobFunc = void (*)(ThreadInfo*);

    // One worker. The job reads its record from jobArg and its remainder
    // class from index.
    struct ThreadInfo {
        enum State : int { Unused = 0, Posted = 1, Running = 2, Finished = 3, Quit = 4 };

        int index = 0;  // 1..7
        JobFunc jobFunc = nullptr;
        void* jobArg = nullptr;

        int getState() const;
        std::thread::id getThreadId() const { return thread.get_id(); }

    private:
        friend class ThreadManager;
        int state = Unused;
        std::thread thread;
        mutable std::mutex mutex;
        std::condition_variable startCondition;
        std::condition_variable doneCondition;
        // Set under the mutex; also read without it while a thread spins
        // briefly before it blocks, which saves a sleep and wake per pass.
        std::atomic<bool> startSignal{false};
        std::atomic<bool> doneSignal{false};
        bool outstanding = false;  // posted and not collected yet
        bool quit = false;
        bool priorityReported = false;
        bool prioritySet = false;
    };

    // The pool, made (with its seven threads) on first use.
    static ThreadManager* getInstance();
    // Releases the pool: every worker is told to quit and joined.
    static void purge();

    ~ThreadManager() override;

    // Slot 1..7, or null (with a log line) for any other index.
    ThreadInfo* getThreadInfo(int index);
    // The calling thread's slot, or null on the main thread or any other
    // thread that is no worker of this pool.
    ThreadInfo* getCurrentThreadInfo();
    // 1..7 on a worker, 0 elsewhere.
    int getCurrentThreadIndex();

    // Hands a job to a worker, which starts at once. A worker whose last job
    // was not collected is waited for first (and logged).
    void postJob(ThreadInfo* info, JobFunc func, void* arg);
    // Waits until the worker has finished its posted job.
    void collectJob(ThreadInfo* info);

    // One pass over threadCount threads (clamped to 1..8): job(i) runs on
    // worker i for i = 1..threadCount-1 and job(0) on the calling thread;
    // returns when all have finished.
    void runPass(int threadCount, const std::function<void(int threadIndex)>& job);

    static int getUsedThreadCount();
    // Adds delta to the used-thread count, kept within 1..8; a change is
    // written to the thread log as "#usedThreadCount: %d".
    static void changeUsedThreadCount(int delta);

    // Appends one line to "thread.log" in the log folder; the first line of a
    // run empties the file. "\r\n" ends every line whose format does not end
    // with "\n".
    static void threadLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The folder of "thread.log" (the application folder, set by the shell at
    // start-up; the engine's writable folder until then). A change closes
    // the open log, so the next line starts the file in the new folder.
    static void setThreadLogFolder(const std::string& folder);
    static std::string getThreadLogPath();

private:
    ThreadManager();
    static void workerLoop(ThreadInfo* info);
    static void runPassJob(ThreadInfo* info);
    // Under info->mutex: waits for the outstanding job of the slot.
    static void waitDone(ThreadInfo* info, std::unique_lock<std::mutex>& lock);

    ThreadInfo _threads[WORKER_COUNT];
};
