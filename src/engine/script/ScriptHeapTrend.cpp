/*
 * Keeps the last few heap censuses and compares neighbouring ones to find owners that grow
 * steadily. add() feeds the history, and verdicts() and lastLeader() both hand growers() the first
 * interval's end to judge, over two intervals or one. An owner's growth is weighed there against
 * growthOver(), which sums the same intervals for the whole heap.
 */
#include "engine/script/ScriptHeapTrend.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace engine {

namespace {

// Signed, so that a part that shrank gives a negative step rather than a huge wrapped one.
int64_t growth(size_t before, size_t after) {
    return static_cast<int64_t>(after) - static_cast<int64_t>(before);
}

size_t grownBy(size_t before, size_t after) {
    return after > before ? after - before : 0;
}

// What every part that grew between two censuses grew by.
size_t heapGrowth(const ScriptHoldings& before, const ScriptHoldings& after) {
    std::set<int> owners;
    for (const auto& entry : before.owners) owners.insert(entry.first);
    for (const auto& entry : after.owners) owners.insert(entry.first);
    size_t grown = grownBy(before.shared, after.shared);
    // Shrinking offsets nothing: one owner up 10 MB and another down 10 MB make 10 MB.
    for (const int owner : owners) grown += grownBy(before.of(owner), after.of(owner));
    return grown;
}

}  // namespace

void ScriptHeapTrend::add(ScriptHoldings holdings) {
    // Kept apart because the census it comes from soon drops off the front of the history.
    if (_history.empty()) _firstShared = holdings.shared;
    _history.push_back(std::move(holdings));
    while (_history.size() > ScriptHeapTuning::TREND_INTERVALS + 1) _history.pop_front();
}

size_t ScriptHeapTrend::sharedGrowth() const {
    if (_history.size() < 2) return 0;
    return grownBy(_firstShared, _history.back().shared);
}

size_t ScriptHeapTrend::growthOver(size_t intervals) const {
    if (intervals == 0 || _history.size() < intervals + 1) return 0;
    size_t grown = 0;
    for (size_t end = _history.size() - intervals; end < _history.size(); ++end)
        grown += heapGrowth(_history[end - 1], _history[end]);
    return grown;
}

std::vector<ScriptHeapTrend::Verdict> ScriptHeapTrend::growers(
    size_t first, const std::function<bool(int owner)>& canBlame) const {
    // Needs first to be at least 1 and within the history, as census first - 1 is read; both
    // callers check the count before.
    std::vector<Verdict> found;
    const size_t last = _history.size() - 1;
    const size_t heap = growthOver(last - first + 1);
    for (const auto& [owner, held] : _history.back().owners) {
        if (!canBlame(owner)) continue;
        size_t grown = 0;
        bool eachInterval = true;
        for (size_t end = first; end <= last && eachInterval; ++end) {
            const int64_t step = growth(_history[end - 1].of(owner), _history[end].of(owner));
            eachInterval = step >= static_cast<int64_t>(ScriptHeapTuning::TREND_MIN_GROWTH);
            if (eachInterval) grown += static_cast<size_t>(step);
        }
        // Multiplied rather than divided, so nothing is rounded: with 40 MB of heap growth, 5 MB
        // is enough (5 * 8 = 40) and 4 MB is not.
        if (eachInterval && grown * ScriptHeapTuning::TREND_SHARE_DIVISOR >= heap)
            found.push_back(Verdict{owner, held, grown});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Verdict& a, const Verdict& b) { return a.grown > b.grown; });
    return found;
}

std::vector<ScriptHeapTrend::Verdict> ScriptHeapTrend::verdicts(
    const std::function<bool(int owner)>& canBlame) const {
    if (_history.size() < ScriptHeapTuning::TREND_INTERVALS + 1) return {};
    // With three censuses this is 1, so the steps 0 to 1 and 1 to 2 are judged.
    return growers(_history.size() - ScriptHeapTuning::TREND_INTERVALS, canBlame);
}

std::optional<int> ScriptHeapTrend::lastLeader(const std::function<bool(int owner)>& canBlame) const {
    if (_history.size() < 2) return std::nullopt;
    const std::vector<Verdict> found = growers(_history.size() - 1, canBlame);
    if (found.empty()) return std::nullopt;
    return found.front().owner;
}

}  // namespace engine
