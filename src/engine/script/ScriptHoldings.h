#pragma once

#include <cstddef>
#include <map>

namespace engine {

// What the scripts' heap holds, by owner (see ScriptHeapCensus): each
// owner's (a plugin's) bytes, what its code made or else what it holds, and
// the bytes of no owner's (the host's, the manager's, the engine's own).
struct ScriptHoldings {
    std::map<int, size_t> owners;
    size_t shared = 0;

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
