#pragma once

#include <cstdint>

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementRndSeedChange.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 2. The emitter's own seed instead of the effect's.
class FuncParticleElementRndSeedChange : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementRndSeedChange&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useOwnSeed = true;
        p.ownSeed = static_cast<uint32_t>(e.seed) + 7573u;
    }
};

}  // namespace ss
