#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 2. A seed of the emitter's own.
class ParticleElementRndSeedChange : public SsEffectElementBase {
public:
    static constexpr int TYPE = 2;

    // The values of a behaviour record, from its first value word.
    ParticleElementRndSeedChange(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        seed = data.readS32(uint64_t(values));
    }

    int32_t seed = 0;
};

}  // namespace ss
