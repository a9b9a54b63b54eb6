#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 7. The rotation speed changes towards a factor of itself.
class ParticleElementRotationTrans : public SsEffectElementBase {
public:
    static constexpr int TYPE = 7;

    // The values of a behaviour record, from its first value word.
    ParticleElementRotationTrans(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        endRotationFactor = data.readF32(uint64_t(values));
        endLifeTimePercent = data.readF32(uint64_t(values) + 4);
    }

    float endRotationFactor = 0.0f;
    float endLifeTimePercent = 0.0f;  // percent of life
};

}  // namespace ss
