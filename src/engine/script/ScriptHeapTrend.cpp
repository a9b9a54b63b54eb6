#include "engine/script/ScriptHeapTrend.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace engine {

namespace {

int64_t growth(size_t before, size_t after) {
    return static_cast<int64_t>(after) - static_cast<int64_t>(before);
}

}  // namespace

void ScriptHeapTrend::add(ScriptHoldings holdings) {
    if (_history.empty()) _firstShared = holdings.shared;
    _history.push_back(std::move(holdings));
    while (_history.size() > INTERVALS + 1) _history.pop_front();
}

size_t ScriptHeapTrend::sharedGrowth() const {
    if (_history.size() < 2) return 0;
    const int64_t grown = growth(_firstShared, _history.back().shared);
    return grown > 0 ? static_cast<size_t>(grown) : 0;
}

std::optional<ScriptHeapTrend::Verdict> ScriptHeapTrend::leader(
    size_t end, const std::function<bool(int owner)>& canBlame) const {
    const ScriptHoldings& before = _history[end - 1];
    const ScriptHoldings& after = _history[end];
    std::set<int> owners;
    for (const auto& entry : before.owners) owners.insert(entry.first);
    for (const auto& entry : after.owners) owners.insert(entry.first);
    int best = -1;
    int64_t bestGrowth = 0;
    // What no owner holds competes too: a leak there makes no owner certain.
    int64_t second = growth(before.shared, after.shared);
    for (const int owner : owners) {
        const int64_t grown = growth(before.of(owner), after.of(owner));
        if (!canBlame(owner) || grown <= bestGrowth) {
            second = std::max(second, grown);
            continue;
        }
        if (best >= 0) second = std::max(second, bestGrowth);
        best = owner;
        bestGrowth = grown;
    }
    const auto least = static_cast<int64_t>(MIN_GROWTH);
    if (best < 0 || bestGrowth < least || bestGrowth < second + least) return std::nullopt;
    return Verdict{best, after.of(best), static_cast<size_t>(bestGrowth)};
}

std::optional<ScriptHeapTrend::Verdict> ScriptHeapTrend::verdict(
    const std::function<bool(int owner)>& canBlame) const {
    if (_history.size() < INTERVALS + 1) return std::nullopt;
    std::optional<Verdict> found;
    size_t grown = 0;
    for (size_t end = _history.size() - INTERVALS; end < _history.size(); ++end) {
        const std::optional<Verdict> lead = leader(end, canBlame);
        if (!lead || (found && found->owner != lead->owner)) return std::nullopt;
        found = lead;
        grown += lead->grown;
    }
    found->grown = grown;
    return found;
}

std::optional<int> ScriptHeapTrend::lastLeader(const std::function<bool(int owner)>& canBlame) const {
    if (_history.size() < 2) return std::nullopt;
    const std::optional<Verdict> lead = leader(_history.size() - 1, canBlame);
    if (!lead) return std::nullopt;
    return lead->owner;
}

}  // namespace engine
