/*
 * Runs jobs on a fixed set of worker threads, each with its own mutex, signals and job slot.
 * postJob() fills the slot and raises startSignal, workerLoop() runs the job and raises
 * doneSignal, and collectJob() waits for that and frees the slot. runPass() builds on these to run
 * one function on several threads, the caller included. Waiting threads poll briefly before they
 * sleep, so short jobs avoid the cost of a wake-up. The thread log is separate from the pool and
 * has its own lock.
 */
#include "app/ThreadManager.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "platform/ThreadPriority.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// How long a thread polls a signal before it sleeps on the condition
// variable: about 20 microseconds of pause instructions.
constexpr int kSpinCount = 2000;

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Polls flag for a short while; true when it came up.
bool spinFor(const std::atomic<bool>& flag) {
    // The callers ignore the result: they take the mutex again and let the condition variable's
    // predicate decide, so a poll that runs out costs only time.
    for (int i = 0; i < kSpinCount; ++i) {
        if (flag.load(std::memory_order_acquire)) return true;
        cpuRelax();
    }
    return false;
}

// Relaxed access is enough for this number, since no other data is published through it.
std::atomic<int> usedThreadCount{ThreadManager::INITIAL_USED_THREAD_COUNT};

engine::RefPtr<ThreadManager>& instanceSlot() {
    static engine::RefPtr<ThreadManager> instance;
    return instance;
}

// The thread log: one file for the whole run, shared by every thread.
struct ThreadLogFile {
    std::mutex mutex;
    std::string folder;  // empty: the engine's writable folder
    FILE* file = nullptr;

    ~ThreadLogFile() { close(); }
    void close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
    std::string path() const {
        std::string base = folder.empty() ? engine::FileUtils::getInstance()->getWritablePath() : folder;
        // A slash is added only where needed: "logs" and "logs/" both give "logs/thread.log". An
        // empty base stays empty, which makes the path relative.
        if (!base.empty() && base.back() != '/') base += '/';
        return base + "thread.log";
    }
};

ThreadLogFile& threadLogFile() {
    static ThreadLogFile log;
    return log;
}

}  // namespace

int ThreadManager::ThreadInfo::getState() const {
    std::lock_guard lock(mutex);
    return state;
}

ThreadManager* ThreadManager::getInstance() {
    auto& instance = instanceSlot();
    // The test and the creation take no lock, so the first call has to be over before other
    // threads call this.
    if (!instance) instance = engine::RefPtr<ThreadManager>(new ThreadManager());
    return instance.get();
}

void ThreadManager::purge() { instanceSlot() = nullptr; }

ThreadManager::ThreadManager() {
    for (int i = 0; i < WORKER_COUNT; ++i) {
        ThreadInfo& info = _threads[i];
        // Set before the thread starts, so the worker can read it without the lock. Workers count
        // from 1 because index 0 stands for the thread that calls runPass().
        info.index = i + 1;
        info.thread = std::thread(&ThreadManager::workerLoop, &info);
        // The worker raises its own priority (a nice value belongs to one
        // thread); wait for the outcome so the log lines keep slot order.
        // The outcome is the pool's business: it goes to the thread log, not
        // to the player's terminal.
        std::unique_lock lock(info.mutex);
        info.doneCondition.wait(lock, [&] { return info.priorityReported; });
        threadLog("SetThreadPriority: %d", info.prioritySet ? 1 : 0);
    }
}

ThreadManager::~ThreadManager() {
    // All workers are told to quit before the first join, so they wind down side by side. A job
    // already running is finished first; one posted but not yet picked up is dropped.
    for (ThreadInfo& info : _threads) {
        {
            std::lock_guard lock(info.mutex);
            info.state = ThreadInfo::Quit;
            info.quit = true;
        }
        info.startCondition.notify_one();
    }
    for (ThreadInfo& info : _threads) {
        if (info.thread.joinable()) info.thread.join();
    }
}

void ThreadManager::workerLoop(ThreadInfo* info) {
    const bool prioritySet = platform::ThreadPriority::setAboveNormal();
    std::unique_lock lock(info->mutex);
    info->prioritySet = prioritySet;
    info->priorityReported = true;
    info->doneCondition.notify_one();

    for (;;) {
        if (!info->startSignal.load(std::memory_order_relaxed) && !info->quit) {
            // The mutex is released while polling, otherwise postJob() could not get in to raise
            // the signal. The wait below tests both conditions again under the lock, so a quit
            // raised during the poll is not missed.
            lock.unlock();
            spinFor(info->startSignal);
            lock.lock();
        }
        info->startCondition.wait(lock, [&] { return info->startSignal.load() || info->quit; });
        if (info->quit) return;
        info->startSignal = false;
        info->state = ThreadInfo::Running;
        const JobFunc func = info->jobFunc;
        lock.unlock();
        // Runs without the mutex, so getState() and a waiting thread are not held up. A job must
        // not let an exception escape: leaving a thread's function that way ends the process.
        if (func) func(info);
        lock.lock();
        // A quit that arrived during the job keeps its state instead of being overwritten with
        // Finished.
        info->state = info->quit ? ThreadInfo::Quit : ThreadInfo::Finished;
        info->doneSignal = true;
        info->doneCondition.notify_one();
    }
}

ThreadManager::ThreadInfo* ThreadManager::getThreadInfo(int index) {
    if (index < 1 || index > WORKER_COUNT) {
        engine::Log::warning("ThreadManager: no worker %d", index);
        return nullptr;
    }
    // Index 1 is slot 0. Indexes outside the range gave null above, which postJob() and
    // collectJob() accept and ignore.
    return &_threads[index - 1];
}

ThreadManager::ThreadInfo* ThreadManager::getCurrentThreadInfo() {
    const std::thread::id self = std::this_thread::get_id();
    for (ThreadInfo& info : _threads) {
        if (info.thread.get_id() == self) return &info;
    }
    return nullptr;
}

int ThreadManager::getCurrentThreadIndex() {
    const ThreadInfo* info = getCurrentThreadInfo();
    // Gives 0 for every thread outside the pool, not just the main one.
    return info ? info->index : 0;
}

// Expects the lock to be held and a job to be outstanding; without one doneSignal would never
// rise. Only one thread may wait on a worker at a time, because the first to wake clears the
// signal.
void ThreadManager::waitDone(ThreadInfo* info, std::unique_lock<std::mutex>& lock) {
    if (!info->doneSignal.load(std::memory_order_relaxed)) {
        lock.unlock();
        spinFor(info->doneSignal);
        lock.lock();
    }
    info->doneCondition.wait(lock, [&] { return info->doneSignal.load(); });
    info->doneSignal = false;
    info->outstanding = false;
}

void ThreadManager::postJob(ThreadInfo* info, JobFunc func, void* arg) {
    if (!info) return;
    {
        // A finished job stays outstanding until it is collected. Waiting for it here also clears
        // its doneSignal, which would otherwise make the next collectJob() return before the new
        // job has run.
        std::unique_lock lock(info->mutex);
        if (info->state != ThreadInfo::Unused && info->state != ThreadInfo::Finished) {
            engine::Log::warning("not idle not finished: %d", info->state);
        }
        // A job still running would otherwise be overwritten mid-run.
        if (info->outstanding) waitDone(info, lock);
        info->jobFunc = func;
        info->jobArg = arg;
        info->state = ThreadInfo::Posted;
        info->startSignal = true;
        info->outstanding = true;
    }
    // The signal was raised under the mutex, so the worker cannot miss it between its test and its
    // sleep. Notifying after the unlock spares the woken worker a wait for the mutex.
    info->startCondition.notify_one();
}

void ThreadManager::collectJob(ThreadInfo* info) {
    if (!info) return;
    std::unique_lock lock(info->mutex);
    // Nothing posted: there is nothing to wait for (waiting would never end).
    if (info->outstanding) waitDone(info, lock);
    // After a wait the state is normally Finished. A worker that was never given a job is still
    // Unused and gets the warning, while collecting the same job twice passes silently.
    if (info->state != ThreadInfo::Finished) engine::Log::warning("not finished: %d", info->state);
}

void ThreadManager::runPassJob(ThreadInfo* info) {
    const auto& job = *static_cast<const std::function<void(int)>*>(info->jobArg);
    job(info->index);
}

// With a count of 4, workers 1 to 3 get indexes 1 to 3 and the caller runs index 0; with 1 no
// worker is used. The job learns only its index, so one that splits work by threadCount needs a
// count already within the limits.
void ThreadManager::runPass(int threadCount, const std::function<void(int threadIndex)>& job) {
    const int count = std::clamp(threadCount, MIN_USED_THREAD_COUNT, MAX_USED_THREAD_COUNT);
    if (count != threadCount) engine::Log::warning("ThreadManager: %d threads asked, %d used", threadCount, count);
    // Workers receive a pointer to the caller's function, not a copy, which holds because
    // runPass() does not return before they are collected. runPassJob() restores the const.
    void* arg = const_cast<std::function<void(int)>*>(&job);
    for (int i = 1; i < count; ++i) postJob(&_threads[i - 1], &ThreadManager::runPassJob, arg);
    // Collect the workers even when the main thread's share throws, so that
    // no worker still uses the job afterwards.
    struct Collect {
        ThreadManager* pool;
        int count;
        ~Collect() {
            for (int i = 1; i < count; ++i) pool->collectJob(&pool->_threads[i - 1]);
        }
    } collect{this, count};
    job(0);
}

int ThreadManager::getUsedThreadCount() { return usedThreadCount.load(std::memory_order_relaxed); }

void ThreadManager::changeUsedThreadCount(int delta) {
    const int old = getUsedThreadCount();
    // Added in a wider type, so a large delta cannot overflow before the clamp brings the result
    // into range.
    const long long wanted = static_cast<long long>(old) + delta;
    const int count = static_cast<int>(std::clamp<long long>(wanted, MIN_USED_THREAD_COUNT, MAX_USED_THREAD_COUNT));
    if (count == old) return;
    usedThreadCount.store(count, std::memory_order_relaxed);
    threadLog("#usedThreadCount: %d", count);
}

void ThreadManager::threadLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatted before the lock is taken, so threads wait for each other only while writing to the
    // file.
    const std::string text = engine::Log::formatV(format, args);
    va_end(args);
    const size_t length = std::strlen(format);
    const bool endsWithNewline = length > 0 && format[length - 1] == '\n';

    ThreadLogFile& log = threadLogFile();
    std::lock_guard lock(log.mutex);
    if (!log.file) {
        // First line of the run (or a retry after a failed open): start afresh.
        log.file = std::fopen(log.path().c_str(), "wb");
        if (!log.file) return;
    }
    std::fwrite(text.data(), 1, text.size(), log.file);
    if (!endsWithNewline) std::fwrite("\r\n", 1, 2, log.file);
    // Flushed after each line, so what was logged is not left in the process's buffer if it
    // crashes.
    std::fflush(log.file);
}

void ThreadManager::setThreadLogFolder(const std::string& folder) {
    ThreadLogFile& log = threadLogFile();
    std::lock_guard lock(log.mutex);
    // The next line opens the file anew and empties it, even in the same folder. Set the folder
    // before getInstance() first creates the pool, whose constructor already logs.
    log.close();
    log.folder = folder;
}

std::string ThreadManager::getThreadLogPath() {
    ThreadLogFile& log = threadLogFile();
    std::lock_guard lock(log.mutex);
    // Tells where the log goes, whether or not the file has been opened yet.
    return log.path();
}
