#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticlePointGravity.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 15. A point that draws the particles towards it.
class FuncParticlePointGravity : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticlePointGravity&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.usePointGravity = true;
        p.pointGravityX = e.positionX;
        p.pointGravityY = e.positionY;
        p.pointGravityPower = e.power;
    }
};

}  // namespace ss
