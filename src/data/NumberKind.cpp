/*
 * Gathers the kinds into one static array, so the returned span stays valid after the call. A kind
 * added to the header must be added here by hand.
 */
#include "data/NumberKind.h"

namespace zerv::data {

std::span<const NumberKind> NumberKind::all() {
    static constexpr NumberKind kinds[] = {Id,           Selector,     Bits,        Count,       Extent,
                                           SignedExtent, Coordinate,   Speed,       Physics,     Angle,
                                           Percent,      Scaling,      ScaleFactor, Duration300, Seconds,
                                           Frames,       ColorChannel, Whole,       Real};
    return kinds;
}

}  // namespace zerv::data
