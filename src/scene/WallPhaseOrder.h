#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

namespace zerv {

class Object;
class WallGroupLinks;

// Which thread runs each wall pass of one threaded wall phase, and when.
// A pass whose object can meet no other object through object walls keeps
// its round-robin share (entry i to thread i modulo the thread count). The
// passes of the objects of one set of linked groups all run on one thread,
// one after another in the layer's update order: each finds the others
// exactly as one thread leaves them, and no push, side list or position
// depends on which thread comes first. Threads take whole sets as they
// come free, so sets run side by side and no pass ever waits for another
// thread.
class WallPhaseOrder {
public:
    // Run by the thread that takes a set, before the set's first pass, with
    // the set's name (WallGroupLinks::setOf).
    using SetStart = std::function<void(int)>;

    // entries: the objects of the phase in update order; links: those of
    // every object of the layer, the leading group's included.
    WallPhaseOrder(const std::vector<Object*>& entries, const WallGroupLinks& links, SetStart setStart = {});
    WallPhaseOrder(const WallPhaseOrder&) = delete;
    WallPhaseOrder& operator=(const WallPhaseOrder&) = delete;

    // Runs pass(i) for every entry of the share (i modulo threads equal to
    // share) in no linked set, then, for each set no other thread has taken
    // yet, the set start and every entry of the set, until none is left.
    // Every entry runs once over the shares of all threads.
    void runShare(int share, int threads, const std::function<void(size_t)>& pass);

    // Whether every pass belongs to one linked set: workers could then only
    // run it on one thread while the others wait.
    bool isOneChain() const;
    // Whether some entry belongs to the set of that name.
    bool runsSet(int name) const;

private:
    struct Set {
        int name = -1;
        // In update order.
        std::vector<size_t> entries;
    };

    // Whether entry i belongs to a linked set.
    std::vector<bool> _linked;
    // The largest set first, so that the longest chain starts soonest.
    std::vector<Set> _sets;
    SetStart _setStart;
    std::atomic<size_t> _nextSet{0};
};

}  // namespace zerv
