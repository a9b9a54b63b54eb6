#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 4. A constant acceleration.
class ParticleElementGravity : public SsEffectElementBase {
public:
    static constexpr int TYPE = 4;

    // The values of a behaviour record, from its first value word.
    ParticleElementGravity(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        gravityX = data.readF32(uint64_t(values));
        gravityY = data.readF32(uint64_t(values) + 4);
    }

    float gravityX = 0.0f;
    float gravityY = 0.0f;
};

}  // namespace ss
