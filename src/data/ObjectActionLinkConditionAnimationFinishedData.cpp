/*
 * Builds the condition from a project file or for a script. The JSON form runs the inherited init
 * and gives null when that fails; the script form does not use its arguments, so it always gives a
 * condition.
 */
#include "data/ObjectActionLinkConditionAnimationFinishedData.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionAnimationFinishedData>
ObjectActionLinkConditionAnimationFinishedData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionAnimationFinishedData> condition(
        new ObjectActionLinkConditionAnimationFinishedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionAnimationFinishedData>
ObjectActionLinkConditionAnimationFinishedData::create(JSContext*, JS::HandleObject) {
    engine::RefPtr<ObjectActionLinkConditionAnimationFinishedData> condition(
        new ObjectActionLinkConditionAnimationFinishedData());
    // This path never runs init, so the type is handed over here.
    condition->initScript(TYPE);
    return condition;
}

}  // namespace zerv::data
