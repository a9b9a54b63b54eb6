// Naming the owners whose memory keeps growing while the heap nears and
// passes its limit, as numbers: censuses of what each owner's code made that
// the scripts hold, a step of growth apart. An owner is named when it grew
// by a megabyte or more in each of the last two intervals and by an eighth
// of all the heap grew by over them: every leak, at the same rate or not;
// never one that kept much once, nor one filling a cache beside a far
// larger leak.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "engine/script/ScriptHeapTrend.h"

namespace {

using engine::ScriptHeapTrend;
using engine::ScriptHoldings;

constexpr size_t MB = size_t{1} << 20;
constexpr size_t LEAST = engine::ScriptHeapTuning::TREND_MIN_GROWTH;

ScriptHoldings holdings(std::map<int, size_t> owners, size_t shared = 100 * MB) {
    ScriptHoldings out;
    out.owners = std::move(owners);
    out.shared = shared;
    return out;
}

struct Named {
    int owner;
    size_t grown;
};

struct Case {
    const char* name;
    std::vector<ScriptHoldings> censuses;
    // The owners named, the one that grew the most first, and what each
    // grew by over the two intervals.
    std::vector<Named> named;
    // Owners that may not be named (turned off).
    std::vector<int> off = {};
};

TEST(ScriptHeapTrendTest, NamesEveryOwnerThatGrewInEachOfTheLastTwoIntervalsByItsShare) {
    const Case cases[] = {
        {"a leak beside a quiet plugin",
         {holdings({{1, 1 * MB}, {2, 900 * MB}}), holdings({{1, 1 * MB}, {2, 964 * MB}}),
          holdings({{1, 1 * MB}, {2, 1028 * MB}})},
         {{2, 128 * MB}}},
        {"two censuses are not enough", {holdings({{2, 900 * MB}}), holdings({{2, 964 * MB}})}, {}},
        {"a slow leak beside a plugin that loads a level's data once, larger than the leak's step",
         {holdings({{1, 10 * MB}, {2, 900 * MB}}), holdings({{1, 110 * MB}, {2, 920 * MB}}),
          holdings({{1, 110 * MB}, {2, 984 * MB}})},
         {{2, 84 * MB}}},
        {"the level's data loaded in the last interval",
         {holdings({{1, 10 * MB}, {2, 900 * MB}}), holdings({{1, 10 * MB}, {2, 964 * MB}}),
          holdings({{1, 110 * MB}, {2, 1028 * MB}})},
         {{2, 128 * MB}}},
        {"a leak of no plugin's code beside a plugin filling its cache",
         {holdings({{1, 10 * MB}}, 900 * MB), holdings({{1, 12 * MB}}, 964 * MB),
          holdings({{1, 14 * MB}}, 1028 * MB)},
         {}},
        {"two plugins that leak alike",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 32 * MB}, {2, 32 * MB}}),
          holdings({{1, 64 * MB}, {2, 64 * MB}})},
         {{1, 64 * MB}, {2, 64 * MB}}},
        {"three that leak alike",
         {holdings({{1, 0}, {2, 0}, {3, 0}}), holdings({{1, 16 * MB}, {2, 16 * MB}, {3, 16 * MB}}),
          holdings({{1, 32 * MB}, {2, 32 * MB}, {3, 32 * MB}})},
         {{1, 32 * MB}, {2, 32 * MB}, {3, 32 * MB}}},
        {"two that leak at rates of 1 to 4",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 8 * MB}, {2, 32 * MB}}),
          holdings({{1, 16 * MB}, {2, 64 * MB}})},
         {{2, 64 * MB}, {1, 16 * MB}}},
        {"an eighth of the heap's growth is a leak's share",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 4 * MB}, {2, 28 * MB}}),
          holdings({{1, 8 * MB}, {2, 56 * MB}})},
         {{2, 56 * MB}, {1, 8 * MB}}},
        {"a byte less is a cache filling beside it",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 4 * MB}, {2, 28 * MB}}),
          holdings({{1, 8 * MB - 1}, {2, 56 * MB}})},
         {{2, 56 * MB}}},
        {"the least growth",
         {holdings({{2, 0}}), holdings({{2, LEAST}}), holdings({{2, 2 * LEAST}})},
         {{2, 2 * LEAST}}},
        {"a byte less", {holdings({{2, 0}}), holdings({{2, LEAST}}), holdings({{2, 2 * LEAST - 1}})}, {}},
        {"the two intervals grown by two owners in turn",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 64 * MB}, {2, 0}}),
          holdings({{1, 64 * MB}, {2, 64 * MB}})},
         {}},
        {"an owner that lets go in between",
         {holdings({{2, 64 * MB}}), holdings({{2, 128 * MB}}), holdings({{2, 32 * MB}})},
         {}},
        {"an owner that appears with its first census",
         {holdings({}), holdings({{3, 64 * MB}}), holdings({{3, 128 * MB}})},
         {{3, 128 * MB}}},
        {"an owner turned off is never named, and its growth still counts in the heap's",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 64 * MB}, {2, 16 * MB}}),
          holdings({{1, 128 * MB}, {2, 32 * MB}})},
         {{2, 32 * MB}},
         {1}},
        {"the oldest census goes: the last two intervals are judged",
         {holdings({{1, 0}, {2, 0}}), holdings({{1, 64 * MB}, {2, 0}}),
          holdings({{1, 64 * MB}, {2, 64 * MB}}), holdings({{1, 64 * MB}, {2, 128 * MB}})},
         {{2, 128 * MB}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptHeapTrend trend;
        for (const ScriptHoldings& census : c.censuses) trend.add(census);
        const auto canBlame = [&c](int owner) {
            return std::find(c.off.begin(), c.off.end(), owner) == c.off.end();
        };
        const std::vector<ScriptHeapTrend::Verdict> verdicts = trend.verdicts(canBlame);
        ASSERT_EQ(verdicts.size(), c.named.size());
        for (size_t i = 0; i < verdicts.size(); ++i) {
            EXPECT_EQ(verdicts[i].owner, c.named[i].owner) << i;
            EXPECT_EQ(verdicts[i].grown, c.named[i].grown) << i;
            EXPECT_EQ(verdicts[i].held, c.censuses.back().of(c.named[i].owner)) << i;
        }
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
    trend.add(holdings({{1, 16 * MB}, {2, 40 * MB}}));
    EXPECT_EQ(trend.lastLeader(anyone), 2) << "the one that grew the most of those that grew";
    trend.add(holdings({{1, 17 * MB}, {2, 40 * MB}}, 164 * MB));
    EXPECT_FALSE(trend.lastLeader(anyone).has_value()) << "a megabyte beside 64 of no owner's";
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
