#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <jsapi.h>

#include "engine/script/ScriptContainerProbe.h"
#include "engine/script/ScriptHeapTuning.h"
#include "engine/script/ScriptHoldings.h"

namespace engine {

class ScriptChildLister;

// Tells who writes into the containers whose own memory grows while the
// host looks for a leak, and counts that growth for the writers.
//
// A text has no maker (the engine notes makers for objects only), and
// neither have an array's elements nor an object's slots: texts or numbers
// put into a container that another owner (or the host) made would be
// counted for its holder. So the containers that grew between two counts
// are watched: as each owner's part begins and ends, the host asks what it
// wrote into each (see ScriptContainerProbe: the growth of the texts it put
// where a slot, element or entry changed, and of the container's own
// memory; what it made and let go weighs nothing). At the next count, what
// the container grew by is shared among its writers by what each wrote; the
// holder keeps its own share and the share of what ran between parts. So a
// part that writes a small record into a container beside another's large
// texts takes next to none of it, however much garbage it makes.
//
// The shares stay moved while the look lasts, also once the container is no
// longer watched (a container that shrinks gives them back in proportion):
// a text an owner's code wrote stays its own wherever it is kept. Those of
// an owner turned off stay moved after the look too, at every count: what
// it left in the others' containers is counted against it alone. A watched
// container that did not grow between two counts is watched no more, so
// that new growing ones can be: its shares are kept (up to ScriptHeapTuning::MAX_SETTLED
// containers; past that the oldest go back to their holder, a one-off step
// the trend of the counts never names anyone for).
//
// A change is seen only at the edges of the code that runs (see
// ScriptHeapWatch::writesBy): a part's beginning and end (a call the host
// makes for an owner, a function of an owner's file it calls back) and a
// promise job's beginning, each naming the owner whose code runs after it.
// Code of one owner's that another's calls in script (a callback a library
// keeps and calls in its own update) has edges of its own while a container
// its holder holds is watched: the host marks them as the callbacks the
// count found the holders keeping are called (watchedHolders). What a
// closure of the owner's keeps needs none: only the closure's code reaches
// that, and it stays the owner's.
//
// Main thread only; at most ScriptHeapTuning::MAX_WATCHED containers watched at once, and
// every container held weakly.
class ScriptWriters {
public:
    explicit ScriptWriters(JSContext* cx);
    ~ScriptWriters();
    ScriptWriters(const ScriptWriters&) = delete;
    ScriptWriters& operator=(const ScriptWriters&) = delete;

    // Forgets every container and every share (a look begins or ends), but
    // the shares of the owners `keep` names (those turned off): what their
    // code wrote stays theirs at every later count.
    void reset(const std::function<bool(int owner)>& keep = {});
    // Outside a look: moves the shares kept into `holdings`, watching
    // nothing.
    void applyShares(ScriptHoldings& holdings);
    bool isWatching() const { return watchedCount() > 0; }
    // The containers watched now.
    size_t watchedCount() const;
    // The holders of the containers watched now (-1: the host), each once.
    std::vector<int> watchedHolders() const;
    // A part of `owner` (-1: no owner's) ran since the last note: what it
    // wrote into the containers watched is noted for it.
    void note(int owner);
    // Counts the containers' growth for their writers in `holdings`, and
    // chooses the containers to watch until the next count.
    void settle(ScriptHoldings& holdings);

private:
    struct Watched {
        JS::Heap<JSObject*> object;
        bool active = false;
        // Its holder at the last count.
        int holder = -1;
        // The count at which it last grew, for the oldest to go first.
        uint64_t grewAt = 0;
        size_t bytes = 0;
        // What each owner wrote into it since the last count (each change
        // weighs at least a byte), and the bytes moved to each so far.
        std::map<int, uint64_t> writes;
        std::map<int, size_t> moved;
        ScriptContainerProbe probe;
    };

    static void sweep(JSTracer* trc, void* data);
    static uintptr_t addressOf(const Watched& watched);
    void share(Watched& watched, const ScriptHoldings::Container& now);
    static void move(ScriptHoldings& holdings, int from, int to, size_t bytes);
    void choose(const ScriptHoldings& holdings);
    void dropOldestSettled();

    JSContext* _cx;
    std::unique_ptr<ScriptChildLister> _lister;
    std::vector<std::unique_ptr<Watched>> _watched;
    // Each container's bytes at the last count, and the counts so far.
    std::unordered_map<uintptr_t, size_t> _lastBytes;
    uint64_t _counts = 0;
};

}  // namespace engine
