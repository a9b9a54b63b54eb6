#pragma once

#include <cmath>
#include <limits>

namespace zerv::data {

// The whole part of a stored value as an int: values beyond the int range
// take its nearest end and not-a-number gives 0. Scripts and save files may
// hold any number where the runtime wants a count, an id or a result code;
// a plain conversion of those would be undefined.
inline int saturatedInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace zerv::data
