#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 14. The size changes towards a random end size and scale factor.
class ParticleElementTransSize : public SsEffectElementBase {
public:
    static constexpr int TYPE = 14;

    // The values of a behaviour record, from its first value word.
    ParticleElementTransSize(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        sizeXMin = data.readF32(uint64_t(values));
        sizeXMax = data.readF32(uint64_t(values) + 4);
        sizeYMin = data.readF32(uint64_t(values) + 8);
        sizeYMax = data.readF32(uint64_t(values) + 12);
        scaleFactorMin = data.readF32(uint64_t(values) + 16);
        scaleFactorMax = data.readF32(uint64_t(values) + 20);
    }

    float sizeXMin = 0.0f;
    float sizeXMax = 0.0f;
    float sizeYMin = 0.0f;
    float sizeYMax = 0.0f;
    float scaleFactorMin = 0.0f;
    float scaleFactorMax = 0.0f;
};

}  // namespace ss
