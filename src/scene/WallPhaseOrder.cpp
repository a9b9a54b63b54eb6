#include "scene/WallPhaseOrder.h"

#include <array>

#include "collision/WallGroupLinks.h"

namespace zerv {

WallPhaseOrder::WallPhaseOrder(const std::vector<Object*>& entries, const WallGroupLinks& links)
    : _waitsFor(entries.size(), -1), _next(entries.size(), -1), _state(new std::atomic<int>[entries.size()]) {
    // The last entry seen of each linked set.
    std::array<int, WallGroupLinks::GROUPS> last;
    last.fill(-1);
    for (size_t i = 0; i < entries.size(); ++i) {
        _state[i].store(Open, std::memory_order_relaxed);
        const int set = links.setOf(entries[i]);
        if (set < 0) continue;
        const int before = last[static_cast<size_t>(set)];
        _waitsFor[i] = before;
        if (before >= 0) _next[static_cast<size_t>(before)] = static_cast<int>(i);
        last[static_cast<size_t>(set)] = static_cast<int>(i);
    }
}

bool WallPhaseOrder::isOneChain() const {
    if (_waitsFor.empty()) return false;
    for (size_t i = 1; i < _waitsFor.size(); ++i) {
        if (_waitsFor[i] != static_cast<int>(i) - 1) return false;
    }
    return true;
}

bool WallPhaseOrder::ready(size_t i) const {
    const int before = _waitsFor[i];
    return before < 0 || _state[static_cast<size_t>(before)].load(std::memory_order_acquire) == Done;
}

bool WallPhaseOrder::take(size_t i) {
    int open = Open;
    return _state[i].compare_exchange_strong(open, Taken, std::memory_order_acq_rel);
}

void WallPhaseOrder::runFrom(size_t i, const std::function<void(size_t)>& pass) {
    for (;;) {
        pass(i);
        _state[i].store(Done, std::memory_order_release);
        _finished.fetch_add(1, std::memory_order_release);
        _finished.notify_all();
        // The set's next entry is ready now that this one is done.
        const int next = _next[i];
        if (next < 0 || !take(static_cast<size_t>(next))) return;
        i = static_cast<size_t>(next);
    }
}

void WallPhaseOrder::runShare(int share, int threads, const std::function<void(size_t)>& pass) {
    if (share < 0 || threads < 1) return;
    std::vector<size_t> open;
    for (size_t i = static_cast<size_t>(share); i < _waitsFor.size(); i += static_cast<size_t>(threads))
        open.push_back(i);
    while (!open.empty()) {
        // Read before the scan: a finish after it changes the count, and
        // the wait below then returns at once.
        const unsigned seen = _finished.load(std::memory_order_acquire);
        bool progressed = false;
        for (auto it = open.begin(); it != open.end();) {
            const size_t i = *it;
            if (_state[i].load(std::memory_order_acquire) != Open) {
                // Another thread went on to it along its set.
                it = open.erase(it);
                progressed = true;
                continue;
            }
            if (!ready(i)) {
                ++it;
                continue;
            }
            open.erase(it);
            if (take(i)) runFrom(i, pass);
            progressed = true;
            break;
        }
        if (!progressed) _finished.wait(seen, std::memory_order_acquire);
    }
}

}  // namespace zerv
