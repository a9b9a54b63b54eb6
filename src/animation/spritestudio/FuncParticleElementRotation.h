/*
 * Hands the element's limits for start rotation and turning speed to the emitter's parameters,
 * each pair stored as a minimum and a width.
 */
#pragma once

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementRotation.h"
#include "animation/spritestudio/SsEffectEmitter.h"

namespace ss {

// Emitter set-up of behaviour type 6. A random start rotation and turning speed.
class FuncParticleElementRotation : public EffectFuncBase {
public:
    void setupEmitter(const SsEffectElementBase& element, SsEffectEmitter& emitter) const override {
        const auto& e = static_cast<const ParticleElementRotation&>(element);
        SsEffectEmitter::Parameters& p = emitter.getParameters();
        p.useRotation = true;
        p.rotationMin = e.rotationMin;
        p.rotationRange = e.rotationMax - e.rotationMin;
        // The element's "add" pair is the turning speed: limits of -2 and 3 become minimum -2 and
        // range 5.
        p.rotationSpeedMin = e.rotationAddMin;
        p.rotationSpeedRange = e.rotationAddMax - e.rotationAddMin;
    }
};

}  // namespace ss
