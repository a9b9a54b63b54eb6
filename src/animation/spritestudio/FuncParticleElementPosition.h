/*
 * Turns the element's lowest and highest offsets into the minimum-and-width pairs the emitter's
 * parameters hold, and switches the offset feature on.
 */
#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementPosition.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 5. A random start offset of each particle.
class FuncParticleElementPosition : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementPosition&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useOffset = true;
        p.offsetXMin = e.offsetXMin;
        // A width, not an upper limit: offsets from -10 to 30 give a minimum of -10 and a range of
        // 40.
        p.offsetXRange = e.offsetXMax - e.offsetXMin;
        p.offsetYMin = e.offsetYMin;
        p.offsetYRange = e.offsetYMax - e.offsetYMin;
    }
};

}  // namespace ss
