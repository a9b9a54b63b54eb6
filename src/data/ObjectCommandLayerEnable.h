/*
 * Declares a layer command whose index and except flag live in the base; it supplies just the kind
 * and the factories.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandLayerData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that restarts a scene layer's motion.
class ObjectCommandLayerEnable : public ObjectCommandLayerData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::LayerEnable;

    static engine::RefPtr<ObjectCommandLayerEnable> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandLayerEnable> create(JSContext* cx, JS::HandleObject object);

private:
    // Hands TYPE to the base, whose inits use it to find and mark this kind.
    ObjectCommandLayerEnable() : ObjectCommandLayerData(TYPE) {}
};

}  // namespace zerv::data
