#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 8. The speed changes towards an end speed.
class ParticleElementTransSpeed : public SsEffectElementBase {
public:
    static constexpr int TYPE = 8;

    // The values of a behaviour record, from its first value word.
    ParticleElementTransSpeed(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        speedMin = data.readF32(uint64_t(values));
        speedMax = data.readF32(uint64_t(values) + 4);
    }

    float speedMin = 0.0f;
    float speedMax = 0.0f;
};

}  // namespace ss
