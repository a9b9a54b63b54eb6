#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that disables the executing object. It has no parameters of its own: the
// shared keys are all it reads, and a script object gives it nothing.
class ObjectCommandDisableData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::Disable;

    static engine::RefPtr<ObjectCommandDisableData> create(const rapidjson::Value& json);
    // The object may be null.
    static engine::RefPtr<ObjectCommandDisableData> create(JSContext* cx, JS::HandleObject object);

private:
    ObjectCommandDisableData() = default;
};

}  // namespace zerv::data
