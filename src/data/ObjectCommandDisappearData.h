#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that destroys the executing object. It has no parameters of its own: the
// shared keys are all it reads, and a script object gives it nothing.
class ObjectCommandDisappearData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::Disappear;

    static engine::RefPtr<ObjectCommandDisappearData> create(const rapidjson::Value& json);
    // The object may be null.
    static engine::RefPtr<ObjectCommandDisappearData> create(JSContext* cx, JS::HandleObject object);

private:
    ObjectCommandDisappearData() = default;
};

}  // namespace zerv::data
