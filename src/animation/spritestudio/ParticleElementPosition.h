#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 5. A random start offset.
class ParticleElementPosition : public SsEffectElementBase {
public:
    static constexpr int TYPE = 5;

    // The values of a behaviour record, from its first value word.
    ParticleElementPosition(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        offsetXMin = data.readF32(uint64_t(values));
        offsetXMax = data.readF32(uint64_t(values) + 4);
        offsetYMin = data.readF32(uint64_t(values) + 8);
        offsetYMax = data.readF32(uint64_t(values) + 12);
    }

    float offsetXMin = 0.0f;
    float offsetXMax = 0.0f;
    float offsetYMin = 0.0f;
    float offsetYMax = 0.0f;
};

}  // namespace ss
