#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that ends the current scene. It has no parameters of its own: the
// shared keys are all it reads, and a script object gives it nothing.
class ObjectCommandSceneTerminateData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SceneTerminate;

    static engine::RefPtr<ObjectCommandSceneTerminateData> create(const rapidjson::Value& json);
    // The object may be null.
    static engine::RefPtr<ObjectCommandSceneTerminateData> create(JSContext* cx, JS::HandleObject object);

private:
    ObjectCommandSceneTerminateData() = default;
};

}  // namespace zerv::data
