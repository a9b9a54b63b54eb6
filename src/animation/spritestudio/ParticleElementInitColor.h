#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 10. A random start colour between two colours (alpha 24-31, red 16-23, green 8-15,
// blue 0-7).
class ParticleElementInitColor : public SsEffectElementBase {
public:
    static constexpr int TYPE = 10;

    // The values of a behaviour record, from its first value word.
    ParticleElementInitColor(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        colorMin = data.readU32(uint64_t(values));
        colorMax = data.readU32(uint64_t(values) + 4);
    }

    uint32_t colorMin = 0;
    uint32_t colorMax = 0;
};

}  // namespace ss
