/*
 * Tests a pool of seven worker threads that, with the calling thread as index 0, runs a pass on up
 * to eight threads. The cases cover the start and end of the workers, how a pass spreads its work,
 * the post and collect steps beneath it, the limits of the used thread count, and the thread log.
 * The fixture redirects the engine log into a vector and the thread log into a temporary folder,
 * so each case can check exactly what was written where. The used thread count is static and
 * outlives a purge of the pool, so cases that depend on it set it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/ThreadManager.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;
using Info = ThreadManager::ThreadInfo;

// The count is process-wide and other cases change it: a fresh process of
// this binary (the thread-safe death-test style runs one) tells the start.
TEST(ThreadManagerCount, StartsWithTwoThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child hands the count over as its exit code, which is compared with 2. _Exit ends the
    // process without running static destructors or atexit handlers, and the empty pattern accepts
    // whatever the child printed.
    EXPECT_EXIT(std::_Exit(ThreadManager::getUsedThreadCount()), ::testing::ExitedWithCode(2), "");
}

// Binary mode keeps the \r\n line ends that the log tests compare. A file that cannot be opened
// gives an empty string, so a missing log shows up as a failed comparison.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Kernel ids of the threads that run each index of an 8-thread pass.
std::vector<pid_t> passThreadIds(ThreadManager* pool) {
    // Each index writes only its own element, so no lock is needed. The vector may be returned
    // right away because runPass comes back only when all indices are done.
    std::vector<pid_t> tids(8, 0);
    pool->runPass(8, [&](int index) { tids[index] = static_cast<pid_t>(::gettid()); });
    return tids;
}

// Linux lists each living thread of the process as a folder under /proc/self/task; the folder goes
// away when the thread ends.
bool threadAlive(pid_t tid) { return fs::exists("/proc/self/task/" + std::to_string(tid)); }

// Captures the engine log and gives every test a fresh pool and log folder.
class ThreadPool : public ::testing::Test {
protected:
    void SetUp() override {
        // Worker threads may log too, hence the lock. The sink captures this fixture, so it must
        // be replaced before the fixture is destroyed.
        previousSink_ = engine::Log::setSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard lock(mutex_);
            log_.push_back(line);
        });
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("zerv-pool-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ThreadManager::setThreadLogFolder(folder_.string());
    }
    void TearDown() override {
        // The purge comes first because it joins the workers: after it none of them can call the
        // sink or write to the folder, which are taken away next.
        ThreadManager::purge();
        engine::Log::setSink(previousSink_);
        ThreadManager::setThreadLogFolder("");
        fs::remove_all(folder_);
    }
    // Returns a copy made under the lock, so the caller can look through it while other threads go
    // on logging.
    std::vector<std::string> log() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    void clearLog() {
        std::lock_guard lock(mutex_);
        log_.clear();
    }
    // Brings the count to n, whatever it was.
    static void setCount(int n) {
        // The count never goes below 1, so a step of -100 lands on 1 from any allowed value; n - 1
        // more gives n. For setCount(2) that is 1 + 1.
        ThreadManager::changeUsedThreadCount(-100);
        ThreadManager::changeUsedThreadCount(n - 1);
    }

    fs::path folder_;

private:
    std::mutex mutex_;
    std::vector<std::string> log_;
    engine::Log::Sink previousSink_;
};

TEST_F(ThreadPool, MakesSevenIdleWorkersAndLogsTheirPriorityToTheThreadLog) {
    ThreadManager* pool = ThreadManager::getInstance();
    EXPECT_EQ(pool, ThreadManager::getInstance());

    // One line per worker in the thread log, nothing on the engine's log (a
    // player's terminal).
    std::istringstream lines(readFile(folder_ / "thread.log"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // getline cuts at \n only, so the \r of each line end is still there.
        EXPECT_TRUE(line == "SetThreadPriority: 1\r" || line == "SetThreadPriority: 0\r") << line;
        ++count;
    }
    EXPECT_EQ(count, 7);
    EXPECT_TRUE(log().empty());

    std::set<std::thread::id> ids;
    for (int i = 1; i <= 7; ++i) {
        Info* info = pool->getThreadInfo(i);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->index, i);
        EXPECT_EQ(info->getState(), Info::Unused);
        EXPECT_EQ(info->jobFunc, nullptr);
        ids.insert(info->getThreadId());
    }
    // Seven different ids show that each slot has a thread of its own.
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_FALSE(ids.count(std::this_thread::get_id()));
    EXPECT_EQ(pool->getCurrentThreadInfo(), nullptr);
    EXPECT_EQ(pool->getCurrentThreadIndex(), 0);
    // Slots run from 1 to 7. Index 0 is the calling thread, which has no slot, and 8 is past the
    // end; both give null.
    EXPECT_EQ(pool->getThreadInfo(0), nullptr);
    EXPECT_EQ(pool->getThreadInfo(8), nullptr);
}

TEST_F(ThreadPool, ShutdownJoinsEveryWorker) {
    const std::vector<pid_t> tids = passThreadIds(ThreadManager::getInstance());
    EXPECT_EQ(tids[0], ::gettid());
    // Eight different kernel ids mean that no thread ran two indices of the pass.
    EXPECT_EQ(std::set<pid_t>(tids.begin(), tids.end()).size(), 8u);
    for (int w = 1; w <= 7; ++w) EXPECT_TRUE(threadAlive(tids[w])) << w;
    ThreadManager::purge();
    for (int w = 1; w <= 7; ++w) EXPECT_FALSE(threadAlive(tids[w])) << w;
    // A new pool after a purge works again.
    std::atomic<int> ran{0};
    // The old pool pointer is no longer valid after the purge, so the instance is fetched again.
    ThreadManager::getInstance()->runPass(8, [&](int) { ++ran; });
    EXPECT_EQ(ran.load(), 8);
}

// The wall pass's rule: object i goes to thread i mod T, the main thread
// taking remainder 0; the result equals a run on one thread.
TEST_F(ThreadPool, PassSpreadsObjectsByRemainderAndMatchesOneThread) {
    ThreadManager* pool = ThreadManager::getInstance();
    std::vector<std::thread::id> workerIds(8);
    workerIds[0] = std::this_thread::get_id();
    for (int i = 1; i <= 7; ++i) workerIds[i] = pool->getThreadInfo(i)->getThreadId();

    // Unsigned arithmetic wraps around, so the result depends on i alone and can be compared
    // between any two runs.
    const auto work = [](uint64_t i) {
        uint64_t x = i * 2654435761u + 1;
        for (int k = 0; k < 50; ++k) x = x * 6364136223846793005u + 1442695040888963407u;
        return x;
    };
    // The counts cover no objects, fewer objects than threads, numbers that do not divide evenly
    // among the threads, and a large one.
    for (int objects : {0, 1, 9, 10, 1000}) {
        std::vector<uint64_t> expected(objects);
        for (int i = 0; i < objects; ++i) expected[i] = work(i);
        for (int threads = 1; threads <= 8; ++threads) {
            SCOPED_TRACE(::testing::Message() << objects << " objects, " << threads << " threads");
            std::vector<uint64_t> result(objects, 0);
            std::vector<int> ranOn(objects, -1);
            std::vector<std::thread::id> thread(objects);
            std::vector<int> calls(8, 0);
            // The callback writes without a lock because no two indices share an object. With 10
            // objects and 3 threads, index 0 takes 0, 3, 6, 9, index 1 takes 1, 4, 7 and index 2
            // takes 2, 5, 8.
            pool->runPass(threads, [&](int index) {
                calls[index]++;
                EXPECT_EQ(pool->getCurrentThreadIndex(), index);
                for (int i = index; i < objects; i += threads) {
                    result[i] = work(i);
                    ranOn[i] = index;
                    thread[i] = std::this_thread::get_id();
                }
            });
            EXPECT_EQ(result, expected);
            for (int i = 0; i < objects; ++i) {
                EXPECT_EQ(ranOn[i], i % threads);
                EXPECT_EQ(thread[i], workerIds[i % threads]);
            }
            // Every index below the thread count is called exactly once, even when there are no
            // objects for it.
            for (int w = 0; w < 8; ++w) EXPECT_EQ(calls[w], w < threads ? 1 : 0) << w;
            // Workers that took part finished; the others were never posted.
            for (int w = 1; w < threads; ++w) EXPECT_EQ(pool->getThreadInfo(w)->getState(), Info::Finished);
        }
    }
    EXPECT_TRUE(log().empty()) << "no warning is expected";
}

TEST_F(ThreadPool, OneThreadPassRunsOnTheMainThreadAlone) {
    ThreadManager* pool = ThreadManager::getInstance();
    std::vector<std::thread::id> ran;
    // The unguarded push_back relies on the pass staying on this thread.
    pool->runPass(1, [&](int index) {
        EXPECT_EQ(index, 0);
        ran.push_back(std::this_thread::get_id());
    });
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], std::this_thread::get_id());
    for (int w = 1; w <= 7; ++w) EXPECT_EQ(pool->getThreadInfo(w)->getState(), Info::Unused);

    clearLog();
    std::atomic<int> calls{0};
    pool->runPass(0, [&](int) { ++calls; });  // clamped to 1
    pool->runPass(12, [&](int) { ++calls; });  // clamped to 8
    // One call from the pass clamped to 1 and eight from the pass clamped to 8. Each clamped pass
    // also logs one line, hence the two lines expected below.
    EXPECT_EQ(calls.load(), 9);
    const auto lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ThreadManager: 0 threads asked, 1 used");
}

// The slot protocol used directly: states and the messages for a misuse.
TEST_F(ThreadPool, PostAndCollectFollowTheSlotStates) {
    ThreadManager* pool = ThreadManager::getInstance();
    Info* info = pool->getThreadInfo(3);
    struct Job {
        int runs = 0;
        int sawState = -1;
        int sawIndex = 0;
    } job;
    // The job finds its data through the slot's jobArg. The data lives on this test's stack, so
    // every posted job has to be collected before the test returns.
    const ThreadManager::JobFunc func = [](Info* slot) {
        auto* j = static_cast<Job*>(slot->jobArg);
        j->runs++;
        j->sawIndex = ThreadManager::getInstance()->getCurrentThreadIndex();
    };
    clearLog();
    pool->postJob(info, func, &job);
    // Waits for the worker, which is why job can be read afterwards without a lock.
    pool->collectJob(info);
    EXPECT_EQ(info->getState(), Info::Finished);
    EXPECT_EQ(job.runs, 1);
    EXPECT_EQ(job.sawIndex, 3);
    pool->postJob(info, func, &job);  // from Finished: no message
    pool->collectJob(info);
    EXPECT_EQ(job.runs, 2);
    EXPECT_TRUE(log().empty());

    // Posting again before collecting: logged, the first job is waited for,
    // and both run.
    static std::atomic<bool> go;
    // The flag is static, so it keeps its value when the test is repeated in one process and must
    // be reset here.
    go = false;
    const ThreadManager::JobFunc blocking = [](Info* slot) {
        while (!go) std::this_thread::yield();
        static_cast<Job*>(slot->jobArg)->runs++;
    };
    // The second postJob below blocks until the first job ends, so this thread could not set the
    // flag itself; without the helper thread both sides would wait forever.
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        go = true;
    });
    pool->postJob(info, blocking, &job);
    pool->postJob(info, func, &job);
    pool->collectJob(info);
    releaser.join();
    // Two runs from above, plus the blocking job and the one posted behind it.
    EXPECT_EQ(job.runs, 4);
    ASSERT_FALSE(log().empty());
    EXPECT_EQ(log()[0].rfind("not idle not finished: ", 0), 0u);

    // Collecting a worker that never had a job returns at once.
    clearLog();
    pool->collectJob(pool->getThreadInfo(7));
    EXPECT_EQ(log(), (std::vector<std::string>{"not finished: 0"}));
}

TEST_F(ThreadPool, ManyPassesInARowStayConsistent) {
    ThreadManager* pool = ThreadManager::getInstance();
    std::vector<int> counters(64, 0);
    for (int pass = 0; pass < 2000; ++pass) {
        // The thread count cycles through 1 to 8, so a counter moves between threads from pass to
        // pass. Counter 5 belongs to index 1 with 4 threads and to index 5 with 8. The plain
        // increments are correct only if each pass has fully ended before the next begins.
        const int threads = 1 + pass % 8;
        pool->runPass(threads, [&](int index) {
            for (size_t i = index; i < counters.size(); i += threads) counters[i]++;
        });
    }
    for (int c : counters) EXPECT_EQ(c, 2000);
}

TEST_F(ThreadPool, UsedThreadCountStaysInBoundsAndLogsEachChange) {
    // Anything already in the log folder is replaced by this run's first line.
    std::ofstream(folder_ / "thread.log") << "old run\r\n";
    // setCount may log changes of its own, so the folder is set again afterwards to drop those
    // lines.
    setCount(2);
    ThreadManager::setThreadLogFolder(folder_.string());  // start the file afresh

    ThreadManager::changeUsedThreadCount(-1);
    EXPECT_EQ(ThreadManager::getUsedThreadCount(), 1);
    ThreadManager::changeUsedThreadCount(-1);  // '-' at 1: nothing
    EXPECT_EQ(ThreadManager::getUsedThreadCount(), 1);
    // From 1, seven of the eight steps change the count, to 2 up to 8; the last one changes
    // nothing and logs nothing.
    for (int i = 0; i < 8; ++i) ThreadManager::changeUsedThreadCount(+1);  // '+' up to 8 and beyond
    EXPECT_EQ(ThreadManager::getUsedThreadCount(), 8);
    // At 8 this changes nothing, and the extreme steps must be limited without the sum overflowing
    // an int.
    ThreadManager::changeUsedThreadCount(INT32_MAX);
    ThreadManager::changeUsedThreadCount(INT32_MIN);
    EXPECT_EQ(ThreadManager::getUsedThreadCount(), 1);
    ThreadManager::changeUsedThreadCount(+1);

    // Only real changes leave a line: down to 1, up through 2 to 8, down to 1 by the huge negative
    // step, and up to 2.
    std::string expected = "#usedThreadCount: 1\r\n";
    for (int n = 2; n <= 8; ++n) expected += "#usedThreadCount: " + std::to_string(n) + "\r\n";
    expected += "#usedThreadCount: 1\r\n#usedThreadCount: 2\r\n";
    EXPECT_EQ(readFile(folder_ / "thread.log"), expected);
    EXPECT_EQ(ThreadManager::getThreadLogPath(), (folder_ / "thread.log").string());
    EXPECT_TRUE(log().empty());  // the count's messages go to the thread log only
}

TEST_F(ThreadPool, ThreadLogEndsLinesAndStartsEachRunEmpty) {
    ThreadManager::threadLog("_gameManager: 0x%x", 0x1234u);
    ThreadManager::threadLog("own end\n");
    ThreadManager::threadLog("%s", "");
    // A line end is added where the text has none, a text that already ends in \n is kept as it
    // is, and an empty text still gives an empty line.
    EXPECT_EQ(readFile(folder_ / "thread.log"), "_gameManager: 0x1234\r\nown end\n\r\n");

    // Lines from several threads stay whole.
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value, since the loop goes on changing it while the thread runs.
        writers.emplace_back([t] {
            for (int i = 0; i < 50; ++i) ThreadManager::threadLog("writer %d line %d", t, i);
        });
    }
    for (auto& w : writers) w.join();
    std::istringstream lines(readFile(folder_ / "thread.log"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Skips the three lines written above, leaving 4 writers times 50 lines.
        if (line.rfind("writer ", 0) == 0) {
            EXPECT_EQ(line.back(), '\r');
            ++count;
        }
    }
    EXPECT_EQ(count, 200);

    // A folder that cannot be written is skipped silently and retried.
    ThreadManager::setThreadLogFolder((folder_ / "missing" / "deeper").string());
    ThreadManager::threadLog("lost");
    fs::create_directories(folder_ / "missing" / "deeper");
    ThreadManager::threadLog("kept");
    // Only the second text is there: a line that could not be written is dropped, not held back
    // for later.
    EXPECT_EQ(readFile(folder_ / "missing" / "deeper" / "thread.log"), "kept\r\n");
}

}  // namespace
