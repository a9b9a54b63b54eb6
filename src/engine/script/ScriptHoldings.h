#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace engine {

// What the scripts' heap holds, by owner (see ScriptHeapCensus): each
// owner's (a plugin's) bytes, what its code made or else what it holds, and
// the bytes of no owner's (the host's, the manager's, the engine's own).
struct ScriptHoldings {
    // An object that holds much beside what a maker's objects hold: its own
    // cell, elements and slots (a Map's or Set's table), and the texts in
    // them (a text has no maker). Counted for `owner` (-1: no one's), as
    // its holder.
    struct Container {
        uintptr_t object = 0;
        int owner = -1;
        size_t bytes = 0;
        // Reached first through a function of the owner's (a closure of its
        // file's): only its code writes into it.
        bool closed = false;
    };

    // A function of one owner's file that another owner (or the host, -1)
    // holds: a callback a library keeps and calls in its own code, with no
    // edge between the two (see ScriptWriters).
    struct Callback {
        uintptr_t object = 0;
        int holder = -1;
        int owner = -1;
    };

    std::map<int, size_t> owners;
    size_t shared = 0;
    // The containers that hold at least ScriptHeapTuning::MIN_CONTAINER_BYTES
    // themselves, in no order.
    std::vector<Container> containers;
    // Up to ScriptHeapTuning::MAX_CALLBACKS_HELD of them of each holder,
    // the first met (MAX_CALLBACKS in all); their
    // addresses hold only until anything may move them: the caller roots
    // them right after the count.
    std::vector<Callback> callbacks;

    size_t of(int owner) const {
        const auto found = owners.find(owner);
        return found == owners.end() ? 0 : found->second;
    }
    size_t total() const {
        size_t sum = shared;
        for (const auto& entry : owners) sum += entry.second;
        return sum;
    }
};

}  // namespace engine
