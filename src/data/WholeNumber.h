#pragma once

#include <span>

#include "data/JsonReader.h"

namespace zerv::data {

// The whole numbers of a record that must not be read in place of their
// fallback: the ids and counters of a save, which a hand-edited file may set
// to NaN, an infinity or 1e300. A record holding one that is no whole number
// of its kind is refused instead, so that it cannot take the place of
// another entry or run a counter past its end.
// The id of a switch, variable or object state in a save: a whole number
// within int range.
inline constexpr NumberKind SAVED_RECORD_ID{"saved record id", 0.0, 2147483647.0};

class WholeNumber {
public:
    // A whole-number member and the kind it must be of.
    struct Member {
        const char* name;
        const NumberKind& kind;
    };

    // The name of the first member present that holds a number but no whole
    // number of its kind; null when there is none. Absent members and
    // members of another type pass: they read as their fallbacks.
    static const char* firstOutOfRange(const JsonReader& record, std::span<const Member> members);
};

}  // namespace zerv::data
