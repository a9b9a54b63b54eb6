/*
 * Splits a pass over the entries between threads so that entries of one linked set run in order on
 * a single thread. The constructor sorts entries into linked sets and loose ones; runShare then
 * deals out the loose ones by stride and lets threads claim whole sets from a shared counter.
 */
#include "scene/WallPhaseOrder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "collision/WallGroupLinks.h"

namespace zerv {

WallPhaseOrder::WallPhaseOrder(const std::vector<Object*>& entries, const WallGroupLinks& links,
                               SetStart setStart)
    : _linked(entries.size(), false), _setStart(std::move(setStart)) {
    std::array<std::vector<size_t>, WallGroupLinks::GROUPS> bySet;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int set = links.setOf(entries[i]);
        if (set < 0) continue;
        _linked[i] = true;
        bySet[static_cast<size_t>(set)].push_back(i);
    }
    for (size_t name = 0; name < bySet.size(); ++name) {
        if (!bySet[name].empty()) _sets.push_back(Set{static_cast<int>(name), std::move(bySet[name])});
    }
    // Largest first; sets of one size by their first entry, so the order
    // does not depend on how the groups are numbered.
    std::sort(_sets.begin(), _sets.end(), [](const Set& a, const Set& b) {
        return a.entries.size() != b.entries.size() ? a.entries.size() > b.entries.size()
                                                    : a.entries.front() < b.entries.front();
    });
}

// True only when a single set holds every entry, so no loose ones remain; an empty list gives
// false.
bool WallPhaseOrder::isOneChain() const {
    return _sets.size() == 1 && _sets.front().entries.size() == _linked.size();
}

bool WallPhaseOrder::runsSet(int name) const {
    return std::any_of(_sets.begin(), _sets.end(), [name](const Set& set) { return set.name == name; });
}

void WallPhaseOrder::runShare(int share, int threads, const std::function<void(size_t)>& pass) {
    // A step of 0 would never leave the loop below. With 4 threads, share 1 visits entries 1, 5, 9
    // and so on, so each share from 0 to 3 should be run once.
    if (share < 0 || threads < 1) return;
    for (size_t i = static_cast<size_t>(share); i < _linked.size(); i += static_cast<size_t>(threads)) {
        if (!_linked[i]) pass(i);
    }
    // fetch_add gives each caller a different index, so no set is run twice.
    for (size_t set = _nextSet.fetch_add(1, std::memory_order_relaxed); set < _sets.size();
         set = _nextSet.fetch_add(1, std::memory_order_relaxed)) {
        if (_setStart) _setStart(_sets[set].name);
        for (size_t i : _sets[set].entries) pass(i);
    }
}

}  // namespace zerv
