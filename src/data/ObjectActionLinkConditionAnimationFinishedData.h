#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the object's current animation has finished. It has no parameters of its
// own: the shared keys are all it reads, and a script object gives it nothing.
class ObjectActionLinkConditionAnimationFinishedData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::AnimationFinished;

    static engine::RefPtr<ObjectActionLinkConditionAnimationFinishedData> create(
        const rapidjson::Value& json);
    // The object may be null.
    static engine::RefPtr<ObjectActionLinkConditionAnimationFinishedData> create(JSContext* cx,
                                                                                 JS::HandleObject object);

private:
    ObjectActionLinkConditionAnimationFinishedData() = default;
};

}  // namespace zerv::data
