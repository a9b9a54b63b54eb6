#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementInitColor.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 10. A random start colour between two colours, channel by channel.
class FuncParticleElementInitColor : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementInitColor&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useColor = true;
        splitColorRange(e.colorMin, e.colorMax, p.colorMin, p.colorRange);
    }
};

}  // namespace ss
