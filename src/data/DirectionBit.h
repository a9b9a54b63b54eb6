#pragma once

#include <cstdint>

#include "data/JsonReader.h"

namespace zerv::data {

// Direction sets of link conditions: bit d stands for numeric-keypad
// direction d (8 up, 2 down, 4 left, 6 right; 5 is no direction).
inline constexpr int ALL_DIRECTION_BITS = 990;  // bits 1 to 4 and 6 to 9

// The bit of one keypad direction; the direction is taken modulo 32.
inline int directionToBit(int direction) {
    return static_cast<int>(1u << (static_cast<uint32_t>(direction) & 31u));
}

// A condition's direction set as the project file gives it: "directionBit"
// when present; else, from older files, the single direction "direction"
// turned into its bit; else fallback.
inline int readDirectionBit(const JsonReader& in, int fallback) {
    if (in.has("directionBit")) return in.getInt(NumberKind::Bits, "directionBit");
    if (in.has("direction")) return directionToBit(in.getInt(NumberKind::Selector, "direction"));
    return fallback;
}

}  // namespace zerv::data
