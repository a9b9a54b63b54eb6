#pragma once

#include <string_view>

#include "data/JsonReader.h"

namespace zerv::data {

// Numbers of project.json that the runtime can hold only within a range
// (finite sizes, counts and coordinates it can allocate, grid and draw).
// A member present but outside [lo, hi] is refused with one warning that
// names project.json, the record and the member, and reads as fallback:
// what the record takes when the member is absent. An absent member, or
// one that is not a number, reads as fallback without a word, as
// JsonReader reads it.
int readIntWithin(const JsonReader& in, std::string_view record, std::string_view key, int lo, int hi,
                  int fallback);
double readDoubleWithin(const JsonReader& in, std::string_view record, std::string_view key, double lo,
                        double hi, double fallback);

// A required member outside [lo, hi] refuses its whole record, as a missing
// one does: false, with one warning naming project.json, the record and the
// member. True when the member is absent (the caller's read reports that),
// not a number, or within.
bool requiredWithin(const JsonReader& in, std::string_view record, std::string_view key, double lo,
                    double hi);

// Coordinates stay where a float still tells whole pixels apart (2^24).
inline constexpr double COORDINATE_LIMIT = 16777216.0;
// Sizes (widths, heights, lengths) fit in the largest scene (2^20 pixels).
inline constexpr double EXTENT_LIMIT = 1048576.0;
// Percentages of size or speed: a thousandfold either way.
inline constexpr double PERCENT_LIMIT = 100000.0;
// Physics quantities (accelerations, speeds, forces, masses, angles) a
// frame can integrate.
inline constexpr double PHYSICS_LIMIT = 1e6;

}  // namespace zerv::data
