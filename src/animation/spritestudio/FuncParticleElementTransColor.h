#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementTransColor.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 11. A random end colour the particle's colour moves to over its life.
class FuncParticleElementTransColor : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementTransColor&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useTransColor = true;
        splitColorRange(e.colorMin, e.colorMax, p.endColorMin, p.endColorRange);
    }
};

}  // namespace ss
