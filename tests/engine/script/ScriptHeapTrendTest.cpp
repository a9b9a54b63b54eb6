// Naming the owner whose holdings keep growing while the heap is past its
// limit, as numbers: censuses of what each owner holds, a step of growth
// apart. Only an owner that grew the most in each of the last two intervals,
// by a megabyte more than anyone (what no owner holds counted too), is
// named: never one that kept much once, nor one beside a leak no owner holds.

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "engine/script/ScriptHeapTrend.h"

namespace {

using engine::ScriptHeapTrend;
using engine::ScriptHoldings;

constexpr size_t MB = size_t{1} << 20;
constexpr size_t LEAST = ScriptHeapTrend::MIN_GROWTH;

ScriptHoldings holdings(std::map<int, size_t> owners, size_t shared = 100 * MB) {
    return ScriptHoldings{std::move(owners), shared};
}

struct Case {
    const char* name;
    std::vector<ScriptHoldings> censuses;
    // The owner named (-1: none) and what it grew by over the two intervals.
    int owner;
    size_t grown;
    // Owners that may not be named (turned off).
    std::vector<int> off = {};
};

TEST(ScriptHeapTrendTest, NamesOnlyTheOwnerThatGrewTheMostInEachOfTheLastTwoIntervals) {
    const Case cases[] = {
        {"a leak beside a quiet plugin",
         {holdings({{1, 1 * MB}, {2, 900 * MB}}), holdings({{1, 1 * MB}, {2, 964 * MB}}),
          holdings({{1, 1 * MB}, {2, 1028 * MB}})},
         2,
         128 * MB},
        {"two censuses are not enough", {holdings({{2, 900 * MB}}), holdings({{2, 964 * MB}})}, -1, 0},
        {"a slow leak beside a plugin that loads a level's data once, larger than the leak's step",
         {holdings({{1, 10 * MB}, {2, 900 * MB}}), holdings({{1, 110 * MB}, {2, 920 * MB}}),
          holdings({{1, 110 * MB}, {2, 984 * MB}})},
         -1,
         0},
        {"the same, a census later: the leak grew the most twice",
         {holdings({{1, 110 * MB}, {2, 920 * MB}}), holdings({{1, 110 * MB}, {2, 984 * MB}}),
          holdings({{1, 110 * MB}, {2, 1048 * MB}})},
         2,
         128 * MB},
        {"a leak where no plugin's objects hold it, beside a plugin filling its cache",
         {holdings({{1, 10 * MB}}, 900 * MB), holdings({{1, 12 * MB}}, 964 * MB),
          holdings({{1, 14 * MB}}, 1028 * MB)},
         -1,
         0},
        {"two plugins that grow alike",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 32 * MB}, {2, 32 * MB}}),
          holdings({{1, 64 * MB}, {2, 64 * MB}})},
         -1,
         0},
        {"one grows a least more than the other in each interval",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 32 * MB}, {2, 32 * MB + LEAST}}),
          holdings({{1, 64 * MB}, {2, 64 * MB + 2 * LEAST}})},
         2,
         64 * MB + 2 * LEAST},
        {"a byte less in the last interval",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 32 * MB}, {2, 32 * MB + LEAST}}),
          holdings({{1, 64 * MB}, {2, 64 * MB + 2 * LEAST - 1}})},
         -1,
         0},
        {"the least growth",
         {holdings({{2, 0}}), holdings({{2, LEAST}}), holdings({{2, 2 * LEAST}})},
         2,
         2 * LEAST},
        {"a byte less", {holdings({{2, 0}}), holdings({{2, LEAST}}), holdings({{2, 2 * LEAST - 1}})}, -1, 0},
        {"different owners lead the two intervals",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 64 * MB}, {2, 0}}),
          holdings({{1, 64 * MB}, {2, 64 * MB}})},
         -1,
         0},
        {"an owner that lets go in between",
         {holdings({{2, 64 * MB}}), holdings({{2, 128 * MB}}), holdings({{2, 32 * MB}})},
         -1,
         0},
        {"an owner that appears with its first census",
         {holdings({}), holdings({{3, 64 * MB}}), holdings({{3, 128 * MB}})},
         3,
         128 * MB},
        {"an owner turned off is never named, and its growth makes no other certain",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 64 * MB}, {2, 16 * MB}}),
          holdings({{1, 128 * MB}, {2, 32 * MB}})},
         -1,
         0,
         {1}},
        {"the oldest census goes: the last two intervals are judged",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 64 * MB}, {2, 0}}),
          holdings({{1, 64 * MB}, {2, 64 * MB}}), holdings({{1, 64 * MB}, {2, 128 * MB}})},
         2,
         128 * MB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptHeapTrend trend;
        for (const ScriptHoldings& census : c.censuses) trend.add(census);
        const auto canBlame = [&c](int owner) {
            return std::find(c.off.begin(), c.off.end(), owner) == c.off.end();
        };
        const std::optional<ScriptHeapTrend::Verdict> verdict = trend.verdict(canBlame);
        if (c.owner < 0) {
            EXPECT_FALSE(verdict.has_value()) << verdict->owner;
            continue;
        }
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(verdict->owner, c.owner);
        EXPECT_EQ(verdict->grown, c.grown);
        EXPECT_EQ(verdict->held, c.censuses.back().of(c.owner));
    }
}

// The owner that led the last interval, which a running part beside it is
// not taken for.
TEST(ScriptHeapTrendTest, TellsTheOwnerThatGrewTheMostInTheLastInterval) {
    const auto anyone = [](int) { return true; };
    ScriptHeapTrend trend;
    trend.add(holdings({{1, 0}, {2, 0}}));
    EXPECT_FALSE(trend.lastLeader(anyone).has_value());
    trend.add(holdings({{1, 0}, {2, 16 * MB}}));
    EXPECT_EQ(trend.lastLeader(anyone), 2);
    trend.add(holdings({{1, 16 * MB}, {2, 32 * MB}}));
    EXPECT_FALSE(trend.lastLeader(anyone).has_value()) << "alike";
    trend.add(holdings({{1, 16 * MB}, {2, 32 * MB}}, 164 * MB));
    EXPECT_FALSE(trend.lastLeader(anyone).has_value()) << "what no owner holds grew";
}

TEST(ScriptHeapTrendTest, TellsWhatNoOwnerHoldsGrewByAndForgets) {
    ScriptHeapTrend trend;
    EXPECT_EQ(trend.sharedGrowth(), 0u);
    trend.add(holdings({{1, 0}}, 100 * MB));
    trend.add(holdings({{1, 0}}, 164 * MB));
    trend.add(holdings({{1, 0}}, 228 * MB));
    EXPECT_EQ(trend.sharedGrowth(), 128 * MB);
    // Since the first census, though only the last three are judged.
    trend.add(holdings({{1, 0}}, 292 * MB));
    EXPECT_EQ(trend.sharedGrowth(), 192 * MB);
    EXPECT_EQ(trend.censuses(), 3u);
    trend.reset();
    EXPECT_EQ(trend.censuses(), 0u);
    EXPECT_EQ(trend.sharedGrowth(), 0u);
}

}  // namespace
