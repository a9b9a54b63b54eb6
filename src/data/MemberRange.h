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
// The same as a factor (1 is 100 %).
inline constexpr double FACTOR_LIMIT = PERCENT_LIMIT / 100.0;
// Physics quantities (accelerations, speeds, forces, masses, angles) a
// frame can integrate.
inline constexpr double PHYSICS_LIMIT = 1e6;
// A step of a whole-number quantity such as HP: any the quantity holds.
inline constexpr double WHOLE_CHANGE_LIMIT = 2147483647.0;
// Durations, intervals and waits in 1/300 s: sixty hours, longer than any
// a game sets, and thirty of them still sum within an int.
inline constexpr int DURATION300_LIMIT = 300 * 60 * 60 * 60;
// The same span for members counted in seconds.
inline constexpr double DURATION_SECONDS_LIMIT = 60.0 * 60.0 * 60.0;
// A colour channel or an opacity.
inline constexpr int COLOR_CHANNEL_MAX = 255;

}  // namespace zerv::data
