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
// A thread that finishes an entry goes straight on with the next entry of
// the same linked set when no thread has taken it yet: a set then runs on
// one thread without a hand-over (a sleep and a wake) between each two of
// its passes. Which thread runs a pass changes nothing of its outcome.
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
    // share) that no other thread has taken, each once the entry it waits
    // for is done, and goes on along each set as above. A thread takes its
    // entries lowest first and passes over one that must still wait for a
    // later one that need not. Returns when every entry of the share has
    // been taken; a taken entry is done before its thread's share returns.
    void runShare(int share, int threads, const std::function<void(size_t)>& pass);

    // The entry that must be done before entry i runs, -1 for none.
    int waitsFor(size_t i) const { return _waitsFor[i]; }
    // Whether every pass waits for the one before it (all objects in one
    // linked set): workers could then only hand the passes to one another.
    bool isOneChain() const;

private:
    enum State : int { Open = 0, Taken = 1, Done = 2 };

    bool ready(size_t i) const;
    bool take(size_t i);
    // Runs the taken entry, then the set's next entries while no one else
    // has taken them.
    void runFrom(size_t i, const std::function<void(size_t)>& pass);

    std::vector<int> _waitsFor;
    // The entry that waits for entry i, -1 for none.
    std::vector<int> _next;
    std::unique_ptr<std::atomic<int>[]> _state;
    // Counts finished entries: a thread with nothing ready sleeps until it
    // changes.
    std::atomic<unsigned> _finished{0};
};

}  // namespace zerv
