#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementBasic.h"
#include "animation/spritestudio/SsEffectEmitter.h"
#include "animation/spritestudio/SsMath.h"

namespace ss {

// Emitter set-up of behaviour type 1. The basic element: draw priority, particle count and emission,
// lifetimes, speed and direction (the angle measured from straight up). It switches every optional feature
// off first, so elements listed before it do nothing.
class FuncParticleElementBasic : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementBasic&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p = SsEffectEmitter::Parameters{p.cell, p.blendType};
        p.priority = e.priority;
        p.maximumParticles = e.maximumParticles;
        p.particlesPerEmission = e.particlesPerEmission;
        p.interval = e.interval;
        p.lifetime = e.lifetime;
        p.speedMin = e.speedMin;
        p.speedRange = e.speedMax - e.speedMin;
        p.lifespanMin = e.lifespanMin;
        p.lifespanRange = e.lifespanMax - e.lifespanMin;
        p.angle = ssRadians(e.angle + 90.0f);
        p.angleSpread = ssRadians(e.angleVariance);
    }
};

}  // namespace ss
