#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <jsapi.h>

#include "engine/script/ScriptHoldings.h"

namespace engine {

// Tells who writes into the containers whose own memory grows while the
// host looks for a leak, and counts that growth for the writers.
//
// A text has no maker (the engine notes makers for objects only), and
// neither have an array's elements nor an object's slots: texts or numbers
// pushed into an array that another owner (or the host) made would be
// counted for the array's holder. So the containers whose own memory grew
// between two counts are watched: as each owner's part begins and ends,
// the host asks whether one of them changed (its length, its shape, the
// cells its slots hold, its size), and the owner whose part changed it
// wrote into it, as much as the scripts' heap grew during the part (a
// part that only sets a number or a small record weighs next to nothing).
// At the next count, what the container grew by is shared among its
// writers by those weights; the holder keeps its own share and the share
// of what ran between parts. The shares stay moved while the look lasts
// (a container that shrinks gives them back in proportion).
//
// A change is seen only at the edges of parts: code of one owner's that
// another's part calls writes as that part's owner, except into what a
// closure of the owner's keeps (a callback a library calls each frame):
// only the closure's code reaches that, and it stays the owner's.
//
// Main thread only; at most MAX_WATCHED containers at once, held weakly.
class ScriptWriters {
public:
    static constexpr size_t MAX_WATCHED = 16;
    // What a container must grow by between counts to be watched.
    static constexpr size_t MIN_GROWTH = size_t{256} << 10;

    explicit ScriptWriters(JSContext* cx);
    ~ScriptWriters();
    ScriptWriters(const ScriptWriters&) = delete;
    ScriptWriters& operator=(const ScriptWriters&) = delete;

    // Forgets every container and every share (a look begins or ends).
    void reset();
    bool isWatching() const { return !_watched.empty(); }
    // A part of `owner` (-1: no owner's) ran since the last note, and the
    // scripts now hold `held` bytes: the containers that changed since are
    // written by it.
    void note(int owner, size_t held);
    // Counts the containers' growth for their writers in `holdings`, and
    // chooses the containers to watch until the next count.
    void settle(ScriptHoldings& holdings);

private:
    struct Watched {
        JS::Heap<JSObject*> object;
        uint64_t signature = 0;
        size_t bytes = 0;
        // Writes since the last count by owner (weighed by what the heap
        // grew by meanwhile), and bytes moved so far.
        std::map<int, uint64_t> writes;
        std::map<int, size_t> moved;
    };

    static void sweep(JSTracer* trc, void* data);
    uint64_t signatureOf(JSObject* object) const;
    void share(Watched& watched, const ScriptHoldings::Container& now);
    static void move(ScriptHoldings& holdings, int from, int to, size_t bytes);
    void choose(const ScriptHoldings& holdings);

    JSContext* _cx;
    std::vector<std::unique_ptr<Watched>> _watched;
    // Each container's bytes at the last count.
    std::unordered_map<uintptr_t, size_t> _lastBytes;
    size_t _heldAtNote = 0;
};

}  // namespace engine
