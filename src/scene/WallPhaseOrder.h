#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace zerv {

class Object;
class WallGroupLinks;

// When each wall pass of one threaded wall phase may run. The passes are
// shared out round robin (entry i to thread i modulo the thread count); a
// pass whose object can meet, through object walls, the object of an
// earlier entry waits until the last such entry is done. Within a set of
// linked groups the passes thus run one after another in the layer's update
// order, each finding the others exactly as one thread leaves them, and no
// push, side list or position depends on which thread comes first. Passes
// of objects that cannot meet run side by side.
//
// No pass waits on a later entry, so the lowest entry not done can always
// run: the phase ends on any number of threads.
class WallPhaseOrder {
public:
    // entries: the objects of the phase in update order; links: those of
    // every object of the layer, the leading group's included.
    WallPhaseOrder(const std::vector<Object*>& entries, const WallGroupLinks& links);
    WallPhaseOrder(const WallPhaseOrder&) = delete;
    WallPhaseOrder& operator=(const WallPhaseOrder&) = delete;

    // Runs pass(i) for every entry i of the share (i modulo threads equal to
    // share), each once the entry it waits for is done; returns when the
    // whole share is done. A thread takes its entries lowest first and
    // passes over one that must still wait for a later one that need not.
    void runShare(int share, int threads, const std::function<void(size_t)>& pass);

    // The entry that must be done before entry i runs, -1 for none.
    int waitsFor(size_t i) const { return _waitsFor[i]; }

private:
    bool ready(size_t i) const;
    void finish(size_t i);

    std::vector<int> _waitsFor;
    std::unique_ptr<std::atomic<bool>[]> _done;
    // Counts finished entries: a thread with nothing ready sleeps until it
    // changes.
    std::atomic<unsigned> _finished{0};
};

}  // namespace zerv
