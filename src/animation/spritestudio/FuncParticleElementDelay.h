#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementDelay.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 3. Frames before the first emission.
class FuncParticleElementDelay : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementDelay&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.delay = e.delayTime;
    }
};

}  // namespace ss
