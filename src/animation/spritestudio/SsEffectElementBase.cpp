/*
 * Turns a behaviour record into the element object for its type number. The switch picks the
 * class, and the constructor gets the data set and the offset of the record's values. The finished
 * elements are what SsEffectEmitter later walks in list order to set up its parameters.
 */
#include "animation/spritestudio/SsEffectElementBase.h"

#include "animation/spritestudio/ParticleElementAlphaFade.h"
#include "animation/spritestudio/ParticleElementBasic.h"
#include "animation/spritestudio/ParticleElementDelay.h"
#include "animation/spritestudio/ParticleElementGravity.h"
#include "animation/spritestudio/ParticleElementInitColor.h"
#include "animation/spritestudio/ParticleElementPosition.h"
#include "animation/spritestudio/ParticleElementRndSeedChange.h"
#include "animation/spritestudio/ParticleElementRotation.h"
#include "animation/spritestudio/ParticleElementRotationTrans.h"
#include "animation/spritestudio/ParticleElementSize.h"
#include "animation/spritestudio/ParticleElementTangentialAcceleration.h"
#include "animation/spritestudio/ParticleElementTransColor.h"
#include "animation/spritestudio/ParticleElementTransSize.h"
#include "animation/spritestudio/ParticleElementTransSpeed.h"
#include "animation/spritestudio/ParticleInfiniteEmitEnabled.h"
#include "animation/spritestudio/ParticlePointGravity.h"
#include "animation/spritestudio/ParticleTurnToDirectionEnabled.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// The caller owns the result and must test it for null before storing it in a behaviour's list:
// SsEffectEmitter calls getType on each element without a check.
std::unique_ptr<SsEffectElementBase> SsEffectElementBase::create(const SsbpData& data,
                                                                 const SsBehaviourRecord& behaviour) {
    const uint32_t values = behaviour.valuesOffset;
    switch (behaviour.type) {
        // Each case must build the class whose TYPE labels it, because the emitter casts an
        // element to ParticleElementBasic on its type number alone. The labels are compile-time
        // constants, so two classes with the same number would not compile. A new type also needs
        // a function from EffectFuncBase::get, or the emitter's set-up passes over it.
        case ParticleElementBasic::TYPE:
            return std::make_unique<ParticleElementBasic>(data, values);
        case ParticleElementRndSeedChange::TYPE:
            return std::make_unique<ParticleElementRndSeedChange>(data, values);
        case ParticleElementDelay::TYPE:
            return std::make_unique<ParticleElementDelay>(data, values);
        case ParticleElementGravity::TYPE:
            return std::make_unique<ParticleElementGravity>(data, values);
        case ParticleElementPosition::TYPE:
            return std::make_unique<ParticleElementPosition>(data, values);
        case ParticleElementRotation::TYPE:
            return std::make_unique<ParticleElementRotation>(data, values);
        case ParticleElementRotationTrans::TYPE:
            return std::make_unique<ParticleElementRotationTrans>(data, values);
        case ParticleElementTransSpeed::TYPE:
            return std::make_unique<ParticleElementTransSpeed>(data, values);
        case ParticleElementTangentialAcceleration::TYPE:
            return std::make_unique<ParticleElementTangentialAcceleration>(data, values);
        case ParticleElementInitColor::TYPE:
            return std::make_unique<ParticleElementInitColor>(data, values);
        case ParticleElementTransColor::TYPE:
            return std::make_unique<ParticleElementTransColor>(data, values);
        case ParticleElementAlphaFade::TYPE:
            return std::make_unique<ParticleElementAlphaFade>(data, values);
        case ParticleElementSize::TYPE:
            return std::make_unique<ParticleElementSize>(data, values);
        case ParticleElementTransSize::TYPE:
            return std::make_unique<ParticleElementTransSize>(data, values);
        case ParticlePointGravity::TYPE:
            return std::make_unique<ParticlePointGravity>(data, values);
        case ParticleTurnToDirectionEnabled::TYPE:
            return std::make_unique<ParticleTurnToDirectionEnabled>(data, values);
        // Takes neither the data nor the offset: no values are read for this type, and its
        // presence in the list is all it tells.
        case ParticleInfiniteEmitEnabled::TYPE:
            return std::make_unique<ParticleInfiniteEmitEnabled>();
        // An unknown type is reported by the null result alone; nothing is logged or thrown here.
        default:
            return nullptr;
    }
}

}  // namespace ss
