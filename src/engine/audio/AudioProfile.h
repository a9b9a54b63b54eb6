#pragma once

#include <string>

namespace engine {

// Limits shared by the sounds played with the same profile: at most
// maxInstances at a time (0: no limit) and at least minDelay seconds
// between two starts.
struct AudioProfile {
    std::string name;
    unsigned int maxInstances = 0;
    double minDelay = 0.0;
};

}  // namespace engine
