#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 1. The basic element: draw priority, particle count and emission, lifetimes, speed
// and direction. Its set-up also switches every optional feature off.
class ParticleElementBasic : public SsEffectElementBase {
public:
    static constexpr int TYPE = 1;

    // The values of a behaviour record, from its first value word.
    ParticleElementBasic(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        priority = data.readS32(uint64_t(values));
        maximumParticles = data.readS32(uint64_t(values) + 4);
        particlesPerEmission = data.readS32(uint64_t(values) + 8);
        interval = data.readS32(uint64_t(values) + 12);
        lifetime = data.readS32(uint64_t(values) + 16);
        speedMin = data.readF32(uint64_t(values) + 20);
        speedMax = data.readF32(uint64_t(values) + 24);
        lifespanMin = data.readS32(uint64_t(values) + 28);
        lifespanMax = data.readS32(uint64_t(values) + 32);
        angle = data.readF32(uint64_t(values) + 36);
        angleVariance = data.readF32(uint64_t(values) + 40);
    }

    int32_t priority = 0;
    int32_t maximumParticles = 0;
    int32_t particlesPerEmission = 0;
    int32_t interval = 0;  // frames between emissions
    int32_t lifetime = 0;  // of the emitter, frames
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    int32_t lifespanMin = 0;  // of a particle, frames
    int32_t lifespanMax = 0;
    float angle = 0.0f;          // degrees
    float angleVariance = 0.0f;  // degrees
};

}  // namespace ss
