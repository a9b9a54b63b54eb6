#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 11. The colour changes towards a random end colour between two colours.
class ParticleElementTransColor : public SsEffectElementBase {
public:
    static constexpr int TYPE = 11;

    // The values of a behaviour record, from its first value word.
    ParticleElementTransColor(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        colorMin = data.readU32(uint64_t(values));
        colorMax = data.readU32(uint64_t(values) + 4);
    }

    uint32_t colorMin = 0;
    uint32_t colorMax = 0;
};

}  // namespace ss
