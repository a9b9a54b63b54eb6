#pragma once

#include <cstddef>
#include <map>

namespace engine {

// What the scripts' heap holds, by who holds it: each owner's (a plugin's)
// bytes, and the bytes no owner holds alone (the host's, the manager's, the
// engine's own, or data several owners share).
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
