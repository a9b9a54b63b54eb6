#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementTransSpeed.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 8. The speed changing towards a random end speed.
class FuncParticleElementTransSpeed : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementTransSpeed&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useTransSpeed = true;
        p.endSpeedMin = e.speedMin;
        p.endSpeedRange = e.speedMax - e.speedMin;
    }
};

}  // namespace ss
