/*
 * Switches the size feature on and stores the element's limits for width, height and size factor
 * as a minimum plus a span for each.
 */
#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementSize.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 13. A random start size and size factor.
class FuncParticleElementSize : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementSize&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useSize = true;
        p.sizeXMin = e.sizeXMin;
        p.sizeXRange = e.sizeXMax - e.sizeXMin;
        p.sizeYMin = e.sizeYMin;
        p.sizeYRange = e.sizeYMax - e.sizeYMin;
        // The factor is split like the sizes: 0.5 to 2 gives minimum 0.5 and range 1.5, and equal
        // limits give range 0.
        p.scaleFactorMin = e.scaleFactorMin;
        p.scaleFactorRange = e.scaleFactorMax - e.scaleFactorMin;
    }
};

}  // namespace ss
