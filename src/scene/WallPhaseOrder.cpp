#include "scene/WallPhaseOrder.h"

#include <array>

#include "collision/WallGroupLinks.h"

namespace zerv {

WallPhaseOrder::WallPhaseOrder(const std::vector<Object*>& entries, const WallGroupLinks& links)
    : _waitsFor(entries.size(), -1), _done(new std::atomic<bool>[entries.size()]) {
    // The last entry seen of each linked set.
    std::array<int, WallGroupLinks::GROUPS> last;
    last.fill(-1);
    for (size_t i = 0; i < entries.size(); ++i) {
        _done[i].store(false, std::memory_order_relaxed);
        const int set = links.setOf(entries[i]);
        if (set < 0) continue;
        _waitsFor[i] = last[static_cast<size_t>(set)];
        last[static_cast<size_t>(set)] = static_cast<int>(i);
    }
}

bool WallPhaseOrder::ready(size_t i) const {
    const int before = _waitsFor[i];
    return before < 0 || _done[static_cast<size_t>(before)].load(std::memory_order_acquire);
}

void WallPhaseOrder::finish(size_t i) {
    _done[i].store(true, std::memory_order_release);
    _finished.fetch_add(1, std::memory_order_release);
    _finished.notify_all();
}

void WallPhaseOrder::runShare(int share, int threads, const std::function<void(size_t)>& pass) {
    if (share < 0 || threads < 1) return;
    std::vector<size_t> pending;
    for (size_t i = static_cast<size_t>(share); i < _waitsFor.size(); i += static_cast<size_t>(threads))
        pending.push_back(i);
    while (!pending.empty()) {
        // Read before the scan: a finish after it changes the count, and
        // the wait below then returns at once.
        const unsigned seen = _finished.load(std::memory_order_acquire);
        bool ran = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (!ready(*it)) continue;
            pass(*it);
            finish(*it);
            pending.erase(it);
            ran = true;
            break;
        }
        if (!ran) _finished.wait(seen, std::memory_order_acquire);
    }
}

}  // namespace zerv
