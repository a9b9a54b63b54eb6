#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 3. Emission starts this many frames late.
class ParticleElementDelay : public SsEffectElementBase {
public:
    static constexpr int TYPE = 3;

    // The values of a behaviour record, from its first value word.
    ParticleElementDelay(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        delayTime = data.readS32(uint64_t(values));
    }

    int32_t delayTime = 0;  // frames
};

}  // namespace ss
