#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 9. An acceleration across the direction of motion.
class ParticleElementTangentialAcceleration : public SsEffectElementBase {
public:
    static constexpr int TYPE = 9;

    // The values of a behaviour record, from its first value word.
    ParticleElementTangentialAcceleration(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        accelerationMin = data.readF32(uint64_t(values));
        accelerationMax = data.readF32(uint64_t(values) + 4);
    }

    float accelerationMin = 0.0f;
    float accelerationMax = 0.0f;
};

}  // namespace ss
