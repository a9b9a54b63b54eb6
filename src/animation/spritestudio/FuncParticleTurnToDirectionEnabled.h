#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleTurnToDirectionEnabled.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 16. Particles turned towards where they move.
class FuncParticleTurnToDirectionEnabled : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleTurnToDirectionEnabled&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useTurnDirection = true;
        p.directionOffset = e.angleOffset;
    }
};

}  // namespace ss
