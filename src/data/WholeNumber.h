#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <span>

#include "data/JsonReader.h"

namespace zerv::data {

// The whole numbers of a record that must not be read clamped: the ids and
// counters of a save, which a hand-edited file may set to NaN, an infinity
// or 1e300. JsonReader clamps such numbers (or, for NaN, gives the
// fallback); a record holding one is refused instead, so that it cannot
// take the place of another entry or run a counter past its end.
class WholeNumber {
public:
    // A whole-number member and the range it must lie in.
    struct Member {
        const char* name;
        int64_t lo;
        int64_t hi;
    };

    // The number as a whole number (a fraction truncated toward zero) when
    // it is one within [lo, hi]; nothing when absent, not a number, not
    // finite or out of range.
    static std::optional<int64_t> in(const rapidjson::Value* v, int64_t lo, int64_t hi);
    // The name of the first member present that holds a number but no whole
    // number within its range; null when there is none. Absent members and
    // members of another type pass: they read as their fallbacks.
    static const char* firstOutOfRange(const JsonReader& record, std::span<const Member> members);
};

}  // namespace zerv::data
