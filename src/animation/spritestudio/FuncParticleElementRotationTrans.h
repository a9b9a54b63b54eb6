#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementRotationTrans.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 7. The turning speed changing towards a factor of itself by a point of the
// particle's life.
class FuncParticleElementRotationTrans : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementRotationTrans&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useRotationTrans = true;
        p.endRotationFactor = e.endRotationFactor;
        p.endRotationPoint = e.endLifeTimePercent / 100.0f;
    }
};

}  // namespace ss
