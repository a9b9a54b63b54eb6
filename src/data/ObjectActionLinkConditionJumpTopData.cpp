/*
 * Builds a condition that carries only the shared link-condition data, from project JSON or for a
 * script.
 */
#include "data/ObjectActionLinkConditionJumpTopData.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionJumpTopData> ObjectActionLinkConditionJumpTopData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionJumpTopData> condition(
        new ObjectActionLinkConditionJumpTopData());
    // The class overrides no init, so the base one runs here and its false result becomes null.
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionJumpTopData> ObjectActionLinkConditionJumpTopData::create(
    JSContext*, JS::HandleObject) {
    engine::RefPtr<ObjectActionLinkConditionJumpTopData> condition(
        new ObjectActionLinkConditionJumpTopData());
    // Neither argument is used, which is why a null object is accepted.
    condition->initScript(TYPE);
    return condition;
}

}  // namespace zerv::data
