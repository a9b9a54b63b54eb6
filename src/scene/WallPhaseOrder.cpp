#include "scene/WallPhaseOrder.h"

#include <algorithm>
#include <array>

#include "collision/WallGroupLinks.h"

namespace zerv {

WallPhaseOrder::WallPhaseOrder(const std::vector<Object*>& entries, const WallGroupLinks& links)
    : _linked(entries.size(), false) {
    std::array<std::vector<size_t>, WallGroupLinks::GROUPS> bySet;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int set = links.setOf(entries[i]);
        if (set < 0) continue;
        _linked[i] = true;
        bySet[static_cast<size_t>(set)].push_back(i);
    }
    for (std::vector<size_t>& set : bySet) {
        if (!set.empty()) _sets.push_back(std::move(set));
    }
    // Largest first; sets of one size by their first entry, so the order
    // does not depend on how the groups are numbered.
    std::sort(_sets.begin(), _sets.end(), [](const std::vector<size_t>& a, const std::vector<size_t>& b) {
        return a.size() != b.size() ? a.size() > b.size() : a.front() < b.front();
    });
}

bool WallPhaseOrder::isOneChain() const {
    return _sets.size() == 1 && _sets.front().size() == _linked.size();
}

void WallPhaseOrder::runShare(int share, int threads, const std::function<void(size_t)>& pass) {
    if (share < 0 || threads < 1) return;
    for (size_t i = static_cast<size_t>(share); i < _linked.size(); i += static_cast<size_t>(threads)) {
        if (!_linked[i]) pass(i);
    }
    for (size_t set = _nextSet.fetch_add(1, std::memory_order_relaxed); set < _sets.size();
         set = _nextSet.fetch_add(1, std::memory_order_relaxed)) {
        for (size_t i : _sets[set]) pass(i);
    }
}

}  // namespace zerv
