#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandLayerData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that switches a scene layer's display (and its particles' display) off.
class ObjectCommandLayerHide : public ObjectCommandLayerData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::LayerHide;

    static engine::RefPtr<ObjectCommandLayerHide> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandLayerHide> create(JSContext* cx, JS::HandleObject object);

private:
    ObjectCommandLayerHide() : ObjectCommandLayerData(TYPE) {}
};

}  // namespace zerv::data
