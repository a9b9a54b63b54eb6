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

// Coordinates stay where a float still tells whole pixels apart (2^24).
inline constexpr double COORDINATE_LIMIT = 16777216.0;

}  // namespace zerv::data
