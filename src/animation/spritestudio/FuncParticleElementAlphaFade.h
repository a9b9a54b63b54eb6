#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementAlphaFade.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 12. Fading in and out over the particle's life.
class FuncParticleElementAlphaFade : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementAlphaFade&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useAlphaFade = true;
        p.fadeInEnd = e.fadeInEnd;
        p.fadeOutStart = e.fadeOutStart;
    }
};

}  // namespace ss
