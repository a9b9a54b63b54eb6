#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleInfiniteEmitEnabled.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 17. The emitter emits without end.
class FuncParticleInfiniteEmitEnabled : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        (void)element;
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.infinite = true;
    }
};

}  // namespace ss
