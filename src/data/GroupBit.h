#pragma once

#include <cstdint>

namespace zerv::data {

// Object and tile groups are named in 32-bit masks (what an object collides
// with, hits, or a tile reacts to): groups 0 to 31 each have one bit.
inline constexpr int GROUP_BIT_COUNT = 32;

// Whether some mask can name the group.
constexpr bool hasGroupBit(int group) { return group >= 0 && group < GROUP_BIT_COUNT; }

// The bit of an object or tile group; 0 for a group no mask can name (-1,
// or past 31). Such a group is in no mask: nothing collides with it, hits
// it or reacts to it by group, and no shift ever leaves the int.
constexpr int groupBit(int group) {
    return hasGroupBit(group) ? static_cast<int>(uint32_t{1} << static_cast<uint32_t>(group)) : 0;
}

// Whether the mask names the group.
constexpr bool namesGroup(int bits, int group) { return (bits & groupBit(group)) != 0; }

}  // namespace zerv::data
