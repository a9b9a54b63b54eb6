#pragma once

#include <string>

namespace platform {

// The scheduling priority (nice value) of the calling thread alone. Raising
// it usually needs a privilege the player lacks; failure is returned so the
// caller can log it and go on.
class ThreadPriority {
public:
    // One step above the normal priority, for the worker threads.
    static constexpr int ABOVE_NORMAL = -1;

    // Sets the calling thread's nice value (-20 highest to 19 lowest).
    static bool set(int nice, std::string* error = nullptr);
    static bool setAboveNormal(std::string* error = nullptr) { return set(ABOVE_NORMAL, error); }
    // The calling thread's nice value.
    static int get();
};

}  // namespace platform
