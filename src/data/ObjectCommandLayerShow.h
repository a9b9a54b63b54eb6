#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandLayerData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that switches a scene layer's display (and its particles' display) back on.
class ObjectCommandLayerShow : public ObjectCommandLayerData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::LayerShow;

    static engine::RefPtr<ObjectCommandLayerShow> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandLayerShow> create(JSContext* cx, JS::HandleObject object);

private:
    ObjectCommandLayerShow() : ObjectCommandLayerData(TYPE) {}
};

}  // namespace zerv::data
