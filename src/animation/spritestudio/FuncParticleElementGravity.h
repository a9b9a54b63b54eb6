#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementGravity.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 4. A constant pull on the particles.
class FuncParticleElementGravity : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementGravity&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useGravity = true;
        p.gravityX = e.gravityX;
        p.gravityY = e.gravityY;
    }
};

}  // namespace ss
