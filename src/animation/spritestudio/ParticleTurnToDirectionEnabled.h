#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 16. Particles turn to their direction of motion.
class ParticleTurnToDirectionEnabled : public SsEffectElementBase {
public:
    static constexpr int TYPE = 16;

    // The values of a behaviour record, from its first value word.
    ParticleTurnToDirectionEnabled(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        angleOffset = data.readF32(uint64_t(values));
    }

    float angleOffset = 0.0f;  // degrees
};

}  // namespace ss
