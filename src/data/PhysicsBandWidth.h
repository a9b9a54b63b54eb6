#pragma once

namespace zerv::data {

// The widest band of an explosion or attraction field that casts rays, in
// pixels (one ray per pixel): a wider band keeps each ray's share of the
// strength but casts only its middle part, as a fan never casts more than a
// full circle.
inline constexpr int MAX_BAND_WIDTH = 2048;

}  // namespace zerv::data
