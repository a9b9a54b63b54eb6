#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementTangentialAcceleration.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 9. A random sideways acceleration that bends the particle's path.
class FuncParticleElementTangentialAcceleration : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementTangentialAcceleration&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useTangentialAcceleration = true;
        p.tangentialMin = e.accelerationMin;
        p.tangentialRange = e.accelerationMax - e.accelerationMin;
    }
};

}  // namespace ss
