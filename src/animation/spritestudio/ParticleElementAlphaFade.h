#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// Effect behaviour type 12. Fading in and out over the particle's life.
class ParticleElementAlphaFade : public SsEffectElementBase {
public:
    static constexpr int TYPE = 12;

    // The values of a behaviour record, from its first value word.
    ParticleElementAlphaFade(const SsbpData& data, uint32_t values) : SsEffectElementBase(TYPE) {
        fadeInEnd = data.readF32(uint64_t(values));
        fadeOutStart = data.readF32(uint64_t(values) + 4);
    }

    float fadeInEnd = 0.0f;     // percent of life
    float fadeOutStart = 0.0f;  // percent of life
};

}  // namespace ss
