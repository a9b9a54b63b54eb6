/*
 * Maps a command kind number to the pair of functions that build that kind from JSON or from a
 * script object. The list of kinds is turned at compile time into an array of pointers indexed by
 * kind number, so a lookup is a range check and one array access instead of a search. Custom kinds
 * are answered before that array is consulted, through a single shared entry. The tables are
 * constants with static storage, so lookups need no set-up call and the returned pointers stay
 * valid for the whole run.
 */
#include "data/ObjectCommandFactory.h"

#include <array>
#include <cstddef>

#include <jsapi.h>

#include "data/ObjectCommandActionExecData.h"
#include "data/ObjectCommandAttackSettingData.h"
#include "data/ObjectCommandBulletFireData.h"
#include "data/ObjectCommandCameraAreaChangeData.h"
#include "data/ObjectCommandCustomData.h"
#include "data/ObjectCommandDirectionMoveData.h"
#include "data/ObjectCommandDisableData.h"
#include "data/ObjectCommandDisableObjectEnableData.h"
#include "data/ObjectCommandDisappearData.h"
#include "data/ObjectCommandDisappearObjectRecoverData.h"
#include "data/ObjectCommandDisplayDirectionMoveData.h"
#include "data/ObjectCommandEffectRemoveData.h"
#include "data/ObjectCommandEffectShowData.h"
#include "data/ObjectCommandFileLoadData.h"
#include "data/ObjectCommandForthBackMoveTurnData.h"
#include "data/ObjectCommandGameSpeedChangeData.h"
#include "data/ObjectCommandImageShowData.h"
#include "data/ObjectCommandLayerDisable.h"
#include "data/ObjectCommandLayerEnable.h"
#include "data/ObjectCommandLayerHide.h"
#include "data/ObjectCommandLayerMoveData.h"
#include "data/ObjectCommandLayerShow.h"
#include "data/ObjectCommandMenuHideData.h"
#include "data/ObjectCommandMenuShowData.h"
#include "data/ObjectCommandMessageShowData.h"
#include "data/ObjectCommandMovieShowData.h"
#include "data/ObjectCommandObjectChangeData.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "data/ObjectCommandObjectFilterEffectData.h"
#include "data/ObjectCommandObjectFilterEffectRemoveData.h"
#include "data/ObjectCommandObjectLockData.h"
#include "data/ObjectCommandObjectMoveData.h"
#include "data/ObjectCommandObjectPushPullData.h"
#include "data/ObjectCommandParentChildChangeData.h"
#include "data/ObjectCommandParticleRemoveData.h"
#include "data/ObjectCommandParticleShowData.h"
#include "data/ObjectCommandSceneEffectData.h"
#include "data/ObjectCommandSceneEffectRemoveData.h"
#include "data/ObjectCommandSceneGravityChangeData.h"
#include "data/ObjectCommandSceneRotateFlipData.h"
#include "data/ObjectCommandSceneShakeData.h"
#include "data/ObjectCommandSceneTerminateData.h"
#include "data/ObjectCommandScriptEvaluate.h"
#include "data/ObjectCommandScrollMessageShowData.h"
#include "data/ObjectCommandSoundPlayData.h"
#include "data/ObjectCommandSoundPositionRememberData.h"
#include "data/ObjectCommandSoundStopData.h"
#include "data/ObjectCommandSwitchVariableChangeData.h"
#include "data/ObjectCommandSwitchVariableResetData.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/ObjectCommandTimerData.h"
#include "data/ObjectCommandWaitData.h"

namespace zerv::data {
namespace {

using Builders = ObjectCommandFactory::Builders;
using Type = ObjectCommandData::EnumObjCommandType;

// The builders of kind class T: its create(json) and, when it has one, its
// create(cx, object).
template <class T>
constexpr Builders kind() {
    // Lambdas without captures convert to the plain function pointers that Builders holds. They
    // are needed as wrappers because a create that returns RefPtr of its own class does not have
    // the signature of JsonBuilder; the conversion to RefPtr<ObjectCommandData> happens in the
    // return statement.
    Builders builders{
        T::TYPE,
        [](const rapidjson::Value& json) -> engine::RefPtr<ObjectCommandData> { return T::create(json); },
        nullptr};
    // The requires expression asks only whether the call would compile. For a class without such
    // an overload the branch is discarded and fromScript stays null, so callers have to test it
    // before use. Changing the parameters of a script create therefore gives no compile error
    // here, just a null builder for that kind.
    if constexpr (requires(JSContext * cx, JS::HandleObject object) { T::create(cx, object); }) {
        builders.fromScript = [](JSContext* cx,
                                 JS::HandleObject object) -> engine::RefPtr<ObjectCommandData> {
            return T::create(cx, object);
        };
    }
    return builders;
}

// Every kind this build reads, one line each.
constexpr Builders kKinds[] = {
    kind<ObjectCommandDisappearData>(),
    kind<ObjectCommandDisableData>(),
    kind<ObjectCommandSceneTerminateData>(),
    kind<ObjectCommandCustomData>(),
    kind<ObjectCommandTemplateMoveData>(),
    kind<ObjectCommandObjectLockData>(),
    kind<ObjectCommandObjectCreateData>(),
    kind<ObjectCommandObjectChangeData>(),
    kind<ObjectCommandObjectMoveData>(),
    kind<ObjectCommandObjectPushPullData>(),
    kind<ObjectCommandParentChildChangeData>(),
    kind<ObjectCommandLayerMoveData>(),
    kind<ObjectCommandAttackSettingData>(),
    kind<ObjectCommandBulletFireData>(),
    kind<ObjectCommandDisappearObjectRecoverData>(),
    kind<ObjectCommandDisableObjectEnableData>(),
    kind<ObjectCommandSwitchVariableChangeData>(),
    kind<ObjectCommandSwitchVariableResetData>(),
    kind<ObjectCommandWaitData>(),
    kind<ObjectCommandActionExecData>(),
    kind<ObjectCommandTimerData>(),
    kind<ObjectCommandScriptEvaluate>(),
    kind<ObjectCommandFileLoadData>(),
    kind<ObjectCommandObjectFilterEffectData>(),
    kind<ObjectCommandObjectFilterEffectRemoveData>(),
    kind<ObjectCommandSceneEffectData>(),
    kind<ObjectCommandSceneEffectRemoveData>(),
    kind<ObjectCommandSceneGravityChangeData>(),
    kind<ObjectCommandSceneRotateFlipData>(),
    kind<ObjectCommandCameraAreaChangeData>(),
    kind<ObjectCommandSoundPlayData>(),
    kind<ObjectCommandMessageShowData>(),
    kind<ObjectCommandScrollMessageShowData>(),
    kind<ObjectCommandEffectShowData>(),
    kind<ObjectCommandMovieShowData>(),
    kind<ObjectCommandImageShowData>(),
    kind<ObjectCommandGameSpeedChangeData>(),
    kind<ObjectCommandDirectionMoveData>(),
    kind<ObjectCommandForthBackMoveTurnData>(),
    kind<ObjectCommandParticleShowData>(),
    kind<ObjectCommandSceneShakeData>(),
    kind<ObjectCommandEffectRemoveData>(),
    kind<ObjectCommandParticleRemoveData>(),
    kind<ObjectCommandLayerHide>(),
    kind<ObjectCommandLayerShow>(),
    kind<ObjectCommandLayerDisable>(),
    kind<ObjectCommandLayerEnable>(),
    kind<ObjectCommandSoundStopData>(),
    kind<ObjectCommandMenuShowData>(),
    kind<ObjectCommandMenuHideData>(),
    kind<ObjectCommandDisplayDirectionMoveData>(),
    kind<ObjectCommandSoundPositionRememberData>(),
};

// NOT_SET acts as an exclusive upper bound: if its number were 3, the index would have slots 0, 1
// and 2. A kind numbered at or above it gets no slot.
constexpr size_t kTypeCount = static_cast<size_t>(Type::NOT_SET);

// Kind number to builders, for the numbers below NOT_SET.
constexpr std::array<const Builders*, kTypeCount> makeIndex() {
    // The empty braces set every slot to null, which is how a number without an entry in kKinds is
    // later reported as not readable.
    std::array<const Builders*, kTypeCount> index{};
    for (const Builders& builders : kKinds) {
        const auto number = static_cast<int32_t>(builders.type);
        // Entries numbered outside the array are skipped, because writing past its end during
        // constant evaluation would stop the build. If two entries had the same number, the later
        // one in the list would take the slot.
        if (number >= 0 && static_cast<size_t>(number) < kTypeCount)
            index[static_cast<size_t>(number)] = &builders;
    }
    return index;
}

// The slots point into kKinds itself, which a constexpr array may do because kKinds has static
// storage; a table local to makeIndex could not be used this way.
constexpr std::array<const Builders*, kTypeCount> kIndex = makeIndex();

// Gives the first entry whose type is CUSTOM. Without such an entry in kKinds the result is null,
// and find would then return null for every custom kind.
constexpr const Builders* findCustom() {
    for (const Builders& builders : kKinds) {
        if (builders.type == Type::CUSTOM) return &builders;
    }
    return nullptr;
}

constexpr const Builders* kCustom = findCustom();

}  // namespace

const ObjectCommandFactory::Builders* ObjectCommandFactory::find(ObjectCommandData::EnumObjCommandType type) {
    // This test has to come before the range check, since a plugin number can lie beyond the end
    // of the index and would be turned away there. Kind 1000, for example, gets the custom
    // builders without its number being used as an index.
    if (ObjectCommandData::isCustomType(type)) return kCustom;
    const auto number = static_cast<int32_t>(type);
    // NOT_SET equals kTypeCount, so it fails this test like any larger or negative number. A
    // number that passes can still give null from its empty slot.
    if (number < 0 || static_cast<size_t>(number) >= kTypeCount) return nullptr;
    return kIndex[static_cast<size_t>(number)];
}

}  // namespace zerv::data
