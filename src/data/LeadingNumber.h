#pragma once

#include <optional>
#include <string_view>

namespace zerv::data {

// Decimal numbers at the start of member names and keys ("12,3" of a placed
// tile, the action ids and object ids that name members): leading white
// space, an optional sign, then digits up to the first other character.
class LeadingNumber {
public:
    // The number; nothing when there is no digit or it lies outside the int
    // range.
    static std::optional<int> parse(std::string_view text);
    // The number as the C library's atoi reads one: 0 when there is no digit;
    // beyond the int range the nearest int.
    static int toInt(std::string_view text);
};

}  // namespace zerv::data
