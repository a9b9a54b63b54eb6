/*
 * Maps a behaviour type number to the one shared object that writes that kind of effect element
 * into an emitter's parameters. The objects keep no state, so one instance can serve any number of
 * emitters. The order in which a caller applies them matters: type 1 resets the parameters except
 * cell and blend type, so it has to run before the elements whose settings should survive.
 */
#include "animation/spritestudio/EffectFuncBase.h"

#include <array>

#include "animation/spritestudio/FuncParticleElementAlphaFade.h"
#include "animation/spritestudio/FuncParticleElementBasic.h"
#include "animation/spritestudio/FuncParticleElementDelay.h"
#include "animation/spritestudio/FuncParticleElementGravity.h"
#include "animation/spritestudio/FuncParticleElementInitColor.h"
#include "animation/spritestudio/FuncParticleElementPosition.h"
#include "animation/spritestudio/FuncParticleElementRndSeedChange.h"
#include "animation/spritestudio/FuncParticleElementRotation.h"
#include "animation/spritestudio/FuncParticleElementRotationTrans.h"
#include "animation/spritestudio/FuncParticleElementSize.h"
#include "animation/spritestudio/FuncParticleElementTangentialAcceleration.h"
#include "animation/spritestudio/FuncParticleElementTransColor.h"
#include "animation/spritestudio/FuncParticleElementTransSize.h"
#include "animation/spritestudio/FuncParticleElementTransSpeed.h"
#include "animation/spritestudio/FuncParticleInfiniteEmitEnabled.h"
#include "animation/spritestudio/FuncParticlePointGravity.h"
#include "animation/spritestudio/FuncParticleTurnToDirectionEnabled.h"
#include "animation/spritestudio/SsbpRecords.h"

namespace ss {

const EffectFuncBase* EffectFuncBase::get(int type) {
    // Indexed by behaviour type; index 0 is empty.
    static const FuncParticleElementBasic basic;
    static const FuncParticleElementRndSeedChange seedChange;
    static const FuncParticleElementDelay delay;
    static const FuncParticleElementGravity gravity;
    static const FuncParticleElementPosition position;
    static const FuncParticleElementRotation rotation;
    static const FuncParticleElementRotationTrans rotationTrans;
    static const FuncParticleElementTransSpeed transSpeed;
    static const FuncParticleElementTangentialAcceleration tangential;
    static const FuncParticleElementInitColor initColor;
    static const FuncParticleElementTransColor transColor;
    static const FuncParticleElementAlphaFade alphaFade;
    static const FuncParticleElementSize size;
    static const FuncParticleElementTransSize transSize;
    static const FuncParticlePointGravity pointGravity;
    static const FuncParticleTurnToDirectionEnabled turnToDirection;
    static const FuncParticleInfiniteEmitEnabled infinite;
    // The position in this list is the type number, so 12 gives alphaFade and 17 gives infinite. A
    // swapped entry would still compile, but functions such as those of types 1 and 12 cast the
    // element to their own class unchecked and would read the wrong fields.
    static const std::array<const EffectFuncBase*, SS_BEHAVIOUR_TYPE_COUNT + 1> table = {
        nullptr,    &basic,         &seedChange, &delay,        &gravity,         &position,
        &rotation,  &rotationTrans, &transSpeed, &tangential,   &initColor,       &transColor,
        &alphaFade, &size,          &transSize,  &pointGravity, &turnToDirection, &infinite};
    // Tested while still signed: a negative type cast to size_t would become a huge index. Types 0
    // and 18 both give null.
    return type >= 1 && type <= SS_BEHAVIOUR_TYPE_COUNT ? table[static_cast<size_t>(type)] : nullptr;
}

}  // namespace ss
