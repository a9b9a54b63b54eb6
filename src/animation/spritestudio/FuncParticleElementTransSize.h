#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementTransSize.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 14. A random end size and size factor the particle grows or shrinks to.
class FuncParticleElementTransSize : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementTransSize&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useTransSize = true;
        p.endSizeXMin = e.sizeXMin;
        p.endSizeXRange = e.sizeXMax - e.sizeXMin;
        p.endSizeYMin = e.sizeYMin;
        p.endSizeYRange = e.sizeYMax - e.sizeYMin;
        p.endScaleFactorMin = e.scaleFactorMin;
        p.endScaleFactorRange = e.scaleFactorMax - e.scaleFactorMin;
    }
};

}  // namespace ss
