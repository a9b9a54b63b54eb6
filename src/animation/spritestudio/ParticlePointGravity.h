#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 15. Particles are pulled towards a point.
class ParticlePointGravity : public SsEffectElementBase {
public:
    static constexpr int TYPE = 15;

    // The values of a behaviour record, from its first value word.
    ParticlePointGravity(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        positionX = data.readF32(uint64_t(values));
        positionY = data.readF32(uint64_t(values) + 4);
        power = data.readF32(uint64_t(values) + 8);
    }

    float positionX = 0.0f;
    float positionY = 0.0f;
    float power = 0.0f;
};

}  // namespace ss
