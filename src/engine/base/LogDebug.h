#pragma once

namespace engine {

// Detail for whoever debugs (timings and the like): handed to an installed
// log sink as an information line and dropped when none is installed, so it
// never reaches a player's terminal. Thread-safe.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
