/*
 * The tests change a thread's priority and check who is affected and what a refusal reports. They
 * do so on short-lived worker threads, because an unprivileged process may be unable to raise a
 * lowered priority again, which would leave the test's main thread slowed.
 */
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using platform::ThreadPriority;

TEST(ThreadPriority, ChangesOnlyTheCallingThread) {
    // Read before the worker starts, to be compared once it has finished.
    const int mainBefore = ThreadPriority::get();
    int workerBefore = 0;
    int workerAfter = 0;
    bool lowered = false;
    std::string error;
    std::thread worker([&] {
        workerBefore = ThreadPriority::get();
        // Lowering the priority needs no privilege.
        lowered = ThreadPriority::set(workerBefore + 1, &error);
        workerAfter = ThreadPriority::get();
    });
    // After the join the captured variables can be read without a lock.
    worker.join();
    ASSERT_TRUE(lowered) << error;
    EXPECT_EQ(workerAfter, workerBefore + 1);
    EXPECT_EQ(ThreadPriority::get(), mainBefore);
}

TEST(ThreadPriority, ReportsARefusedRaise) {
    bool raised = false;
    int before = 0;
    int after = 0;
    std::string error;
    std::thread worker([&] {
        before = ThreadPriority::get();
        raised = ThreadPriority::set(-20, &error);
        after = ThreadPriority::get();
    });
    worker.join();
    if (raised) {  // privileged: the value took effect
        EXPECT_EQ(after, -20);
        EXPECT_TRUE(error.empty());
    } else {  // unprivileged: a reason and no change
        EXPECT_NE(error.find("setpriority"), std::string::npos) << error;
        EXPECT_EQ(after, before);
    }
}

}  // namespace
