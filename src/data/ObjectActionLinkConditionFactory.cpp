/*
 * Maps a kind number to the functions that build its class, with all tables worked out at compile
 * time. kind() derives the builders from a class, kKinds collects them, and makeIndex() arranges
 * pointers to them by number, so that find() needs only a range check and one array access. The
 * custom kind's number lies far outside that array, so its entry is kept separately in kCustom.
 * The pointers find() returns refer to kKinds, which lasts as long as the program, so callers must
 * not free them.
 */
#include "data/ObjectActionLinkConditionFactory.h"

#include <array>
#include <cstddef>

#include <jsapi.h>

#include "data/ObjectActionLinkConditionAnimationFinishedData.h"
#include "data/ObjectActionLinkConditionAttackAreaNearData.h"
#include "data/ObjectActionLinkConditionAttackAreaTouchedData.h"
#include "data/ObjectActionLinkConditionBuriedInWallData.h"
#include "data/ObjectActionLinkConditionCameraOutOfRangeData.h"
#include "data/ObjectActionLinkConditionCustomData.h"
#include "data/ObjectActionLinkConditionHpZeroData.h"
#include "data/ObjectActionLinkConditionJumpTopData.h"
#include "data/ObjectActionLinkConditionLockedData.h"
#include "data/ObjectActionLinkConditionNoObjectWallTouchedData.h"
#include "data/ObjectActionLinkConditionNoWallAheadData.h"
#include "data/ObjectActionLinkConditionNoWallData.h"
#include "data/ObjectActionLinkConditionObjectActionChangedData.h"
#include "data/ObjectActionLinkConditionObjectFacingData.h"
#include "data/ObjectActionLinkConditionObjectFacingDirectionData.h"
#include "data/ObjectActionLinkConditionObjectFacingEachOtherData.h"
#include "data/ObjectActionLinkConditionObjectFoundData.h"
#include "data/ObjectActionLinkConditionObjectHitData.h"
#include "data/ObjectActionLinkConditionObjectNearData.h"
#include "data/ObjectActionLinkConditionObjectWallTouchedData.h"
#include "data/ObjectActionLinkConditionProbabilityData.h"
#include "data/ObjectActionLinkConditionScriptData.h"
#include "data/ObjectActionLinkConditionSlopeTouchedData.h"
#include "data/ObjectActionLinkConditionSwitchVariableChangedData.h"
#include "data/ObjectActionLinkConditionWaitTimeData.h"
#include "data/ObjectActionLinkConditionWallAheadData.h"
#include "data/ObjectActionLinkConditionWallTouchedData.h"

namespace zerv::data {
namespace {

using Builders = ObjectActionLinkConditionFactory::Builders;
using Type = ObjectActionLinkConditionData::EnumObjActionLinkConditionType;

// The builders of kind class T: its create(json) and, when it has one, its
// create(cx, object).
template <class T>
constexpr Builders kind() {
    // The number comes from the class's own TYPE, so the order of the lines in kKinds has no
    // effect on lookup. The lambdas capture nothing, which lets them become plain function
    // pointers, and they convert the class's RefPtr to the base type that the builder signatures
    // require.
    Builders builders{T::TYPE,
                      [](const rapidjson::Value& json) -> engine::RefPtr<ObjectActionLinkConditionData> {
                          return T::create(json);
                      },
                      nullptr};
    // Tests at compile time whether T::create(cx, object) is a valid call. For a class without it,
    // such as the custom one, the branch is dropped and fromScript stays null, which
    // createFromScript() reports as a kind that cannot be built.
    if constexpr (requires(JSContext * cx, JS::HandleObject object) { T::create(cx, object); }) {
        builders.fromScript = [](JSContext* cx,
                                 JS::HandleObject object) -> engine::RefPtr<ObjectActionLinkConditionData> {
            return T::create(cx, object);
        };
    }
    return builders;
}

// Every kind this build reads, one line each.
constexpr Builders kKinds[] = {
    kind<ObjectActionLinkConditionWallTouchedData>(),
    kind<ObjectActionLinkConditionNoWallData>(),
    kind<ObjectActionLinkConditionWallAheadData>(),
    kind<ObjectActionLinkConditionNoWallAheadData>(),
    kind<ObjectActionLinkConditionObjectWallTouchedData>(),
    kind<ObjectActionLinkConditionAttackAreaTouchedData>(),
    kind<ObjectActionLinkConditionAttackAreaNearData>(),
    kind<ObjectActionLinkConditionObjectNearData>(),
    kind<ObjectActionLinkConditionObjectFacingEachOtherData>(),
    kind<ObjectActionLinkConditionObjectFacingData>(),
    kind<ObjectActionLinkConditionObjectFoundData>(),
    kind<ObjectActionLinkConditionObjectFacingDirectionData>(),
    kind<ObjectActionLinkConditionHpZeroData>(),
    kind<ObjectActionLinkConditionCameraOutOfRangeData>(),
    kind<ObjectActionLinkConditionLockedData>(),
    kind<ObjectActionLinkConditionProbabilityData>(),
    kind<ObjectActionLinkConditionWaitTimeData>(),
    kind<ObjectActionLinkConditionSwitchVariableChangedData>(),
    kind<ObjectActionLinkConditionAnimationFinishedData>(),
    kind<ObjectActionLinkConditionJumpTopData>(),
    kind<ObjectActionLinkConditionObjectActionChangedData>(),
    kind<ObjectActionLinkConditionSlopeTouchedData>(),
    kind<ObjectActionLinkConditionBuriedInWallData>(),
    kind<ObjectActionLinkConditionNoObjectWallTouchedData>(),
    kind<ObjectActionLinkConditionScriptData>(),
    kind<ObjectActionLinkConditionObjectHitData>(),
    kind<ObjectActionLinkConditionCustomData>(),
};

// Gives 26 slots, for numbers 0 to 25. NOT_SET has to stay one above the last ordinary kind, or
// that kind would get no slot.
constexpr size_t kTypeCount = static_cast<size_t>(Type::NOT_SET);

// Kind number to builders, for the numbers below NOT_SET.
constexpr std::array<const Builders*, kTypeCount> makeIndex() {
    // Starts with null in each slot, so a number without a line in kKinds makes find() return
    // null.
    std::array<const Builders*, kTypeCount> index{};
    for (const Builders& builders : kKinds) {
        const auto number = static_cast<int32_t>(builders.type);
        // Leaves out the custom kind, whose 1000 would index past the array. If two entries had
        // the same number, the later one would take the slot.
        if (number >= 0 && static_cast<size_t>(number) < kTypeCount)
            index[static_cast<size_t>(number)] = &builders;
    }
    return index;
}

// Holds addresses of kKinds elements, so kKinds has to be defined above it.
constexpr std::array<const Builders*, kTypeCount> kIndex = makeIndex();

// Searches the list by type, so the custom line may stand anywhere in kKinds.
constexpr const Builders* findCustom() {
    for (const Builders& builders : kKinds) {
        if (builders.type == Type::CUSTOM) return &builders;
    }
    return nullptr;
}

// Without a custom line in kKinds this would be null, and create() would then report plugin
// conditions as unsupported and leave them out.
constexpr const Builders* kCustom = findCustom();

}  // namespace

const ObjectActionLinkConditionFactory::Builders* ObjectActionLinkConditionFactory::find(
    ObjectActionLinkConditionData::EnumObjActionLinkConditionType type) {
    // Comes before the range test, which would reject plugin numbers. For example, 1005 returns
    // the custom builders, 13 the camera-out-of-range ones, and 26 or 999 null.
    if (ObjectActionLinkConditionData::isCustomType(type)) return kCustom;
    const auto number = static_cast<int32_t>(type);
    if (number < 0 || static_cast<size_t>(number) >= kTypeCount) return nullptr;
    return kIndex[static_cast<size_t>(number)];
}

}  // namespace zerv::data
