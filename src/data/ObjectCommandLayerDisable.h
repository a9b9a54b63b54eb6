/*
 * Declares a layer command that adds no fields to its base, only its kind and two factories.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandLayerData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that stops a scene layer's motion.
class ObjectCommandLayerDisable : public ObjectCommandLayerData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::LayerDisable;

    static engine::RefPtr<ObjectCommandLayerDisable> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandLayerDisable> create(JSContext* cx, JS::HandleObject object);

private:
    // Private, so outside code has to go through create, which also runs init.
    ObjectCommandLayerDisable() : ObjectCommandLayerData(TYPE) {}
};

}  // namespace zerv::data
