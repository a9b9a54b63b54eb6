#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the object's jump reaches its top. It has no parameters of its own: the
// shared keys are all it reads, and a script object gives it nothing.
class ObjectActionLinkConditionJumpTopData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::JumpTop;

    static engine::RefPtr<ObjectActionLinkConditionJumpTopData> create(const rapidjson::Value& json);
    // The object may be null.
    static engine::RefPtr<ObjectActionLinkConditionJumpTopData> create(JSContext* cx,
                                                                       JS::HandleObject object);

private:
    ObjectActionLinkConditionJumpTopData() = default;
};

}  // namespace zerv::data
