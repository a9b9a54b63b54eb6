#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 6. A random start rotation and rotation speed.
class ParticleElementRotation : public SsEffectElementBase {
public:
    static constexpr int TYPE = 6;

    // The values of a behaviour record, from its first value word.
    ParticleElementRotation(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        rotationMin = data.readF32(uint64_t(values));
        rotationMax = data.readF32(uint64_t(values) + 4);
        rotationAddMin = data.readF32(uint64_t(values) + 8);
        rotationAddMax = data.readF32(uint64_t(values) + 12);
    }

    float rotationMin = 0.0f;
    float rotationMax = 0.0f;
    float rotationAddMin = 0.0f;
    float rotationAddMax = 0.0f;
};

}  // namespace ss
