#pragma once

#include <cstdint>

#include "animation/spritestudio/SsEffectElementBase.h"

namespace ss {

// Effect behaviour type 17. The emitter emits without end.
class ParticleInfiniteEmitEnabled : public SsEffectElementBase {
public:
    static constexpr int TYPE = 17;

    ParticleInfiniteEmitEnabled() : SsEffectElementBase(TYPE) {}
};

}  // namespace ss
