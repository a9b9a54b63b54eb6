// The heap's blame of running parts as numbers: parts of the scripts that
// begin and end with the bytes held then, and weighs that tell what the
// scripts retain. Only a running part that certainly kept MIN_BLAME and kept
// growing is blamed, the one that kept the most: never one that holds a
// value in the making, nor one whose plugin inside it kept the memory.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/ScriptHeapBlame.h"

namespace {

using engine::ScriptHeapBlame;
using Kind = ScriptHeapBlame::Verdict::Kind;

constexpr size_t MB = size_t{1} << 20;
constexpr int NO_OWNER = ScriptHeapBlame::NO_OWNER;

// One step of a case: a part begins or ends with the scripts holding
// `held`, or a weigh finds them retaining `retained` of the `held` they held
// before it; the engine's count of collections is `collections` (a weigh
// adds one).
struct Step {
    enum class Op { Begin, End, Weigh } op;
    int owner = NO_OWNER;
    size_t held = 0;
    uint64_t collections = 0;
    size_t retained = 0;
    // The outermost call has returned (its part not yet ended).
    bool returned = false;
};

Step begin(int owner, size_t held, uint64_t collections = 1) {
    return {Step::Op::Begin, owner, held, collections};
}
Step end(size_t held, uint64_t collections = 1) {
    return {Step::Op::End, NO_OWNER, held, collections};
}
Step weigh(size_t held, size_t retained, uint64_t collections = 1) {
    return {Step::Op::Weigh, NO_OWNER, held, collections, retained};
}
Step weighReturned(size_t held, size_t retained, uint64_t collections = 1) {
    return {Step::Op::Weigh, NO_OWNER, held, collections, retained, true};
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    Kind kind;
    int owner;
    size_t kept;  // what the verdict says was certainly kept
};

const size_t BASE = 900 * MB;
// A running part is blamed once it grew this much past what it kept when a
// weigh first found it keeping this much.
const size_t LEAST_RUNNING = 16 * MB;

TEST(ScriptHeapBlameTest, BlamesTheRunningPartThatKeepsGrowingAndNoOther) {
    const Case cases[] = {
        {"a plugin still running that keeps, grown past its first finding",
         {begin(NO_OWNER, BASE), begin(1, BASE), end(BASE + 1024), begin(2, BASE + 1024),
          weigh(BASE + 32 * MB, BASE + 32 * MB), weigh(BASE + 64 * MB, BASE + 64 * MB, 2)},
         Kind::Running,
         2,
         64 * MB - 1024},
        {"found once, a running plugin is not yet blamed",
         {begin(NO_OWNER, BASE), begin(1, BASE), end(BASE + 1024), begin(2, BASE + 1024),
          weigh(BASE + 64 * MB, BASE + 64 * MB)},
         Kind::None,
         NO_OWNER,
         0},
        {"grown by a byte less than the least for a running part",
         {begin(NO_OWNER, BASE), begin(2, BASE), weigh(BASE + 32 * MB, BASE + 32 * MB),
          weigh(BASE + 48 * MB - 1, BASE + 48 * MB - 1, 2)},
         Kind::None,
         NO_OWNER,
         0},
        {"a plugin making a value as large as the least for a running part, weighed twice as it makes it, "
         "beside one that kept less",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB), begin(3, BASE + 8 * MB),
          weigh(BASE + 8 * MB + LEAST_RUNNING, BASE + 8 * MB + LEAST_RUNNING),
          weigh(BASE + 8 * MB + LEAST_RUNNING, BASE + 8 * MB + LEAST_RUNNING, 2)},
         Kind::None,
         NO_OWNER,
         0},
        {"a call that has returned keeping the least for a running part is blamed at once",
         {begin(NO_OWNER, BASE), weighReturned(BASE + LEAST_RUNNING, BASE + LEAST_RUNNING)},
         Kind::Running,
         NO_OWNER,
         LEAST_RUNNING},
        {"a byte less",
         {begin(NO_OWNER, BASE), weighReturned(BASE + LEAST_RUNNING - 1, BASE + LEAST_RUNNING - 1)},
         Kind::None,
         NO_OWNER,
         0},
        {"a running plugin that let go of what it was first found keeping",
         {begin(NO_OWNER, BASE), begin(2, BASE), weigh(BASE + 32 * MB, BASE + 32 * MB),
          weigh(BASE + 32 * MB, BASE + 8 * MB, 2)},
         Kind::None,
         NO_OWNER,
         0},
        {"a running call's own growth, past the plugin that ran inside it",
         {begin(NO_OWNER, BASE), begin(1, BASE), end(BASE + 1024), weigh(BASE + 20 * MB, BASE + 20 * MB),
          weigh(BASE + 40 * MB, BASE + 40 * MB, 2)},
         Kind::Running,
         NO_OWNER,
         40 * MB - 1024},
        {"a plugin that keeps inside another's running span is the one blamed",
         {begin(NO_OWNER, BASE), begin(1, BASE), begin(2, BASE), weigh(BASE + 20 * MB, BASE + 20 * MB),
          weigh(BASE + 40 * MB, BASE + 40 * MB, 2)},
         Kind::Running,
         2,
         40 * MB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptHeapBlame blame;
        ScriptHeapBlame::Verdict verdict;
        for (const Step& step : c.steps) {
            switch (step.op) {
                case Step::Op::Begin:
                    blame.begin(step.owner, step.owner == NO_OWNER ? "Zerv.plugins.updatePlugins" : "",
                                step.held, step.collections);
                    break;
                case Step::Op::End:
                    blame.end(step.held, step.collections);
                    break;
                case Step::Op::Weigh:
                    verdict = blame.weighed(step.held, step.retained, step.collections, LEAST_RUNNING,
                                            step.returned);
                    break;
            }
        }
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.owner, c.owner);
        EXPECT_EQ(verdict.kept, c.kept);
    }
}

// The calls of no owner are remembered by label with what they allocated
// beside their owners' spans and the owners that ran in them, to name them
// where no owner can be; the busiest is named, the running one while none
// that ended allocated.
TEST(ScriptHeapBlameTest, TheCallThatAllocatedTheMostIsNamedWithTheOwnersThatRanInIt) {
    ScriptHeapBlame blame;
    blame.begin(NO_OWNER, "Zerv.plugins.updatePlugins", BASE, 1);
    EXPECT_EQ(blame.busiestCall().label, "Zerv.plugins.updatePlugins");
    blame.begin(1, "", BASE, 1);
    EXPECT_EQ(blame.runningOwner(), 1);
    EXPECT_EQ(blame.end(BASE + 1024, 1), 1024u);
    EXPECT_EQ(blame.runningOwner(), NO_OWNER);
    blame.begin(2, "", BASE + 1024, 1);
    blame.end(BASE + 2048, 1);
    // The call's own code keeps 16 MB after its plugins ran.
    EXPECT_EQ(blame.end(BASE + 2048 + 16 * MB, 1), 16 * MB);
    EXPECT_FALSE(blame.isRunning());
    // Another call allocates less, and one across a collection counts what
    // it kept.
    blame.begin(NO_OWNER, "Zerv.plugins.setPluginInternals", BASE + 16 * MB, 1);
    blame.end(BASE + 20 * MB, 1);
    blame.begin(NO_OWNER, "Zerv.plugins.getPluginInternals", BASE + 20 * MB, 1);
    blame.end(BASE + 8 * MB, 2);
    const ScriptHeapBlame::Call call = blame.busiestCall();
    EXPECT_EQ(call.label, "Zerv.plugins.updatePlugins");
    // The plugins' spans in it included.
    EXPECT_EQ(call.allocated, 16 * MB + 2048);
    EXPECT_EQ(call.owners, (std::vector<int>{1, 2}));
    blame.forgetCalls();
    EXPECT_EQ(blame.busiestCall().label, "");
    // Where no call kept anything across its collection, the one that ran
    // owners, over one running that ran none.
    blame.begin(NO_OWNER, "Zerv.plugins.updatePlugins", BASE, 1);
    blame.begin(1, "", BASE, 1);
    blame.end(BASE + MB, 1);
    blame.end(BASE, 2);
    blame.begin(NO_OWNER, "", BASE, 2);
    const ScriptHeapBlame::Call ran = blame.busiestCall();
    EXPECT_EQ(ran.label, "Zerv.plugins.updatePlugins");
    EXPECT_EQ(ran.owners, (std::vector<int>{1}));
}

// Where the heap is found full as an allocation fails, no running part can
// grow further: the one whose own keep took the heap past its limit is the
// keeper (a call of no owner so found names no owner); one that met a heap
// others had filled is not.
TEST(ScriptHeapBlameTest, TheKeeperOfAFullHeapIsTheRunningPartWhoseOwnKeepTookItPast) {
    const size_t limit = BASE + 32 * MB;
    {
        ScriptHeapBlame blame;
        blame.begin(NO_OWNER, "call", BASE, 1);
        blame.begin(2, "", BASE, 1);
        blame.weighed(BASE + 40 * MB, BASE + 40 * MB, 1, LEAST_RUNNING);
        const ScriptHeapBlame::Verdict keeper = blame.keeperPast(BASE + 40 * MB, limit, LEAST_RUNNING);
        EXPECT_EQ(keeper.kind, Kind::Running);
        EXPECT_EQ(keeper.owner, 2);
        EXPECT_EQ(keeper.kept, 40 * MB);
        EXPECT_FALSE(keeper.unnamed);
    }
    {
        SCOPED_TRACE("the heap was past its limit before the part began");
        ScriptHeapBlame blame;
        blame.begin(NO_OWNER, "call", limit + 8 * MB, 1);
        blame.begin(2, "", limit + 8 * MB, 1);
        blame.weighed(limit + 28 * MB, limit + 28 * MB, 1, LEAST_RUNNING);
        EXPECT_EQ(blame.keeperPast(limit + 28 * MB, limit, LEAST_RUNNING).kind, Kind::None);
    }
    {
        SCOPED_TRACE("a call of no owner");
        ScriptHeapBlame blame;
        blame.begin(NO_OWNER, "Zerv.plugins.updatePlugins", BASE, 1);
        blame.weighed(BASE + 40 * MB, BASE + 40 * MB, 1, LEAST_RUNNING);
        const ScriptHeapBlame::Verdict keeper = blame.keeperPast(BASE + 40 * MB, limit, LEAST_RUNNING);
        EXPECT_EQ(keeper.kind, Kind::Running);
        EXPECT_EQ(keeper.label, "Zerv.plugins.updatePlugins");
        EXPECT_TRUE(keeper.unnamed);
    }
}

}  // namespace
