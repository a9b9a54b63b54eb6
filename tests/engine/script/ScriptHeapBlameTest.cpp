// The heap's blame as numbers: parts of the scripts that begin and end with
// the bytes held then, and weighs that tell what the scripts retain. Only a
// part that certainly kept MIN_BLAME is blamed, the one that kept the most:
// never one that made garbage, nor one that ran when another's memory was
// found.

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
const size_t LEAST = ScriptHeapBlame::MIN_BLAME;
// A running part is blamed once it grew this much past what it kept when a
// weigh first found it keeping this much.
const size_t LEAST_RUNNING = 16 * MB;

TEST(ScriptHeapBlameTest, BlamesThePartThatCertainlyKeptTheMostAndNoOther) {
    const Case cases[] = {
        {"a plugin that kept 8 MB beside a quiet one, found as the quiet one ends",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB), begin(1, BASE + 8 * MB),
          end(BASE + 8 * MB + 1024), weigh(BASE + 8 * MB + 1024, BASE + 8 * MB)},
         Kind::Ended, 2, 8 * MB - 1024},
        {"the quiet one first, found as the plugin that kept ends",
         {begin(NO_OWNER, BASE), begin(1, BASE), end(BASE + 1024), begin(2, BASE + 1024),
          end(BASE + 8 * MB + 1024), weigh(BASE + 8 * MB + 1024, BASE + 8 * MB)},
         Kind::Ended, 2, 8 * MB - 1024},
        {"garbage of 8 MB in the same window hides the 8 MB kept: nobody is certain",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB), begin(3, BASE + 8 * MB),
          end(BASE + 16 * MB), weigh(BASE + 16 * MB, BASE + 8 * MB)},
         Kind::None, NO_OWNER, 0},
        {"garbage alone in its window",
         {begin(NO_OWNER, BASE), begin(3, BASE), end(BASE + 8 * MB), weigh(BASE + 8 * MB, BASE)},
         Kind::None, NO_OWNER, 0},
        {"a plugin still running that keeps, grown past its first finding",
         {begin(NO_OWNER, BASE), begin(1, BASE), end(BASE + 1024), begin(2, BASE + 1024),
          weigh(BASE + 32 * MB, BASE + 32 * MB), weigh(BASE + 64 * MB, BASE + 64 * MB, 2)},
         Kind::Running, 2, 64 * MB - 1024},
        {"found once, a running plugin is not yet blamed",
         {begin(NO_OWNER, BASE), begin(1, BASE), end(BASE + 1024), begin(2, BASE + 1024),
          weigh(BASE + 64 * MB, BASE + 64 * MB)},
         Kind::None, NO_OWNER, 0},
        {"grown by a byte less than the least for a running part",
         {begin(NO_OWNER, BASE), begin(2, BASE), weigh(BASE + 32 * MB, BASE + 32 * MB),
          weigh(BASE + 48 * MB - 1, BASE + 48 * MB - 1, 2)},
         Kind::None, NO_OWNER, 0},
        {"a plugin making a value as large as the least for a running part, weighed twice as it makes it, "
         "beside one that kept less",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB), begin(3, BASE + 8 * MB),
          weigh(BASE + 8 * MB + LEAST_RUNNING, BASE + 8 * MB + LEAST_RUNNING),
          weigh(BASE + 8 * MB + LEAST_RUNNING, BASE + 8 * MB + LEAST_RUNNING, 2)},
         Kind::None, NO_OWNER, 0},
        {"a call that has returned keeping the least for a running part is blamed at once",
         {begin(NO_OWNER, BASE), weighReturned(BASE + LEAST_RUNNING, BASE + LEAST_RUNNING)},
         Kind::Running, NO_OWNER, LEAST_RUNNING},
        {"a byte less",
         {begin(NO_OWNER, BASE), weighReturned(BASE + LEAST_RUNNING - 1, BASE + LEAST_RUNNING - 1)},
         Kind::None, NO_OWNER, 0},
        {"a running plugin that let go of what it was first found keeping",
         {begin(NO_OWNER, BASE), begin(2, BASE), weigh(BASE + 32 * MB, BASE + 32 * MB),
          weigh(BASE + 32 * MB, BASE + 8 * MB, 2)},
         Kind::None, NO_OWNER, 0},
        {"a running plugin that holds less than the least for a running part: what it replaces, say",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB), begin(3, BASE + 8 * MB),
          weigh(BASE + 16 * MB, BASE + 16 * MB)},
         Kind::Ended, 2, 8 * MB},
        {"a running call's own growth, past the plugin that ran inside it",
         {begin(NO_OWNER, BASE), begin(1, BASE), end(BASE + 1024), weigh(BASE + 20 * MB, BASE + 20 * MB),
          weigh(BASE + 40 * MB, BASE + 40 * MB, 2)},
         Kind::Running, NO_OWNER, 40 * MB - 1024},
        {"the call that holds a plugin's span is not blamed for it",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB), weigh(BASE + 8 * MB, BASE + 8 * MB)},
         Kind::Ended, 2, 8 * MB},
        {"exactly the least that is blamed",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + LEAST), weigh(BASE + LEAST, BASE + LEAST)},
         Kind::Ended, 2, LEAST},
        {"a byte less",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + LEAST - 1), weigh(BASE + LEAST - 1, BASE + LEAST - 1)},
         Kind::None, NO_OWNER, 0},
        {"a part across a collection is not counted",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB, 2), weigh(BASE + 8 * MB, BASE + 8 * MB, 2)},
         Kind::None, NO_OWNER, 0},
        {"parts that ended before the engine collected are forgotten",
         {begin(NO_OWNER, BASE, 1), begin(2, BASE, 1), end(BASE + 8 * MB, 1), begin(1, BASE + 8 * MB, 2),
          end(BASE + 8 * MB, 2), weigh(BASE + 8 * MB, BASE + 8 * MB, 2)},
         Kind::None, NO_OWNER, 0},
        {"what two spans of one plugin kept adds up",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + LEAST / 2), begin(2, BASE + LEAST / 2),
          end(BASE + LEAST), weigh(BASE + LEAST, BASE + LEAST)},
         Kind::Ended, 2, LEAST},
        {"two that kept alike in one window are not told apart",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB), begin(3, BASE + 8 * MB),
          end(BASE + 16 * MB), weigh(BASE + 16 * MB, BASE + 16 * MB)},
         Kind::None, NO_OWNER, 0},
        {"one that kept a least more than the other",
         {begin(NO_OWNER, BASE), begin(2, BASE), end(BASE + 8 * MB + LEAST), begin(3, BASE + 8 * MB + LEAST),
          end(BASE + 16 * MB + LEAST), weigh(BASE + 16 * MB + LEAST, BASE + 16 * MB + LEAST)},
         Kind::Ended, 2, 8 * MB + LEAST},
        {"an owner inside another's span keeps its own",
         {begin(NO_OWNER, BASE), begin(1, BASE), begin(2, BASE), end(BASE + 8 * MB), end(BASE + 8 * MB),
          weigh(BASE + 8 * MB, BASE + 8 * MB)},
         Kind::Ended, 2, 8 * MB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptHeapBlame blame;
        ScriptHeapBlame::Verdict verdict;
        for (const Step& step : c.steps) {
            switch (step.op) {
                case Step::Op::Begin:
                    blame.begin(step.owner, step.owner == NO_OWNER ? "Zerv.plugins.updatePlugins" : "", step.held,
                                step.collections);
                    break;
                case Step::Op::End:
                    blame.end(step.held, step.collections);
                    break;
                case Step::Op::Weigh:
                    verdict = blame.weighed(step.held, step.retained, step.collections, step.collections + 1,
                                            LEAST_RUNNING, true, step.returned);
                    break;
            }
        }
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_EQ(verdict.owner, c.owner);
        EXPECT_EQ(verdict.kept, c.kept);
    }
}

// Where the engine may have freed memory between its collections, parts that
// ended are not weighed; one still running is.
TEST(ScriptHeapBlameTest, PartsThatEndedAreWeighedOnlyWhenTheirAllocationIsCounted) {
    for (const bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "counted" : "not counted");
        ScriptHeapBlame blame;
        blame.begin(NO_OWNER, "call", BASE, 1);
        blame.begin(2, "", BASE, 1);
        blame.end(BASE + 8 * MB, 1);
        const ScriptHeapBlame::Verdict ended = blame.weighed(BASE + 8 * MB, BASE + 8 * MB, 1, 2, LEAST_RUNNING, counted);
        EXPECT_EQ(ended.kind, counted ? Kind::Ended : Kind::None);
        blame.begin(3, "", BASE + 8 * MB, 2);
        EXPECT_EQ(blame.weighed(BASE + 24 * MB, BASE + 24 * MB, 2, 3, LEAST_RUNNING, counted).kind, Kind::None);
        const ScriptHeapBlame::Verdict running =
            blame.weighed(BASE + 40 * MB, BASE + 40 * MB, 3, 4, LEAST_RUNNING, counted);
        EXPECT_EQ(running.kind, Kind::Running);
        EXPECT_EQ(running.owner, 3);
        EXPECT_EQ(running.kept, 32 * MB);
    }
}

// An outermost call of no owner that kept memory after it ended is named by
// its label, with the owners that ran in it; its parts are forgotten by the
// weigh, so a second weigh blames nobody.
TEST(ScriptHeapBlameTest, ACallOfNoOwnerIsNamedByItsLabelAndTheOwnersThatRanInIt) {
    ScriptHeapBlame blame;
    blame.begin(NO_OWNER, "Zerv.plugins.updatePlugins", BASE, 1);
    blame.begin(1, "", BASE, 1);
    EXPECT_EQ(blame.runningOwner(), 1);
    EXPECT_EQ(blame.end(BASE + 1024, 1), 1024u);
    EXPECT_EQ(blame.runningOwner(), NO_OWNER);
    blame.begin(2, "", BASE + 1024, 1);
    blame.end(BASE + 2048, 1);
    // The call's own code keeps 16 MB after its plugins ran.
    EXPECT_EQ(blame.end(BASE + 2048 + 16 * MB, 1), 16 * MB);
    EXPECT_FALSE(blame.isRunning());
    const ScriptHeapBlame::Verdict verdict = blame.weighed(BASE + 2048 + 16 * MB, BASE + 16 * MB, 1, 2);
    EXPECT_EQ(verdict.kind, Kind::Ended);
    EXPECT_EQ(verdict.owner, NO_OWNER);
    EXPECT_EQ(verdict.kept, 16 * MB - 2048);
    EXPECT_EQ(verdict.label, "Zerv.plugins.updatePlugins");
    EXPECT_EQ(verdict.owners, (std::vector<int>{1, 2}));
    EXPECT_EQ(blame.weighed(BASE + 16 * MB, BASE + 16 * MB, 2, 3).kind, Kind::None);
}

}  // namespace
