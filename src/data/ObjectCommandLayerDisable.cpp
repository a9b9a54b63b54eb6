/*
 * Creates the stop command from JSON or a script object; both inits come from
 * ObjectCommandLayerData, and a false result turns into nullptr while the local RefPtr lets go of
 * the new object.
 */
#include "data/ObjectCommandLayerDisable.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectCommandLayerDisable> ObjectCommandLayerDisable::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandLayerDisable> command(new ObjectCommandLayerDisable());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandLayerDisable> ObjectCommandLayerDisable::create(JSContext* cx,
                                                                            JS::HandleObject object) {
    engine::RefPtr<ObjectCommandLayerDisable> command(new ObjectCommandLayerDisable());
    return command->init(cx, object) ? command : nullptr;
}

}  // namespace zerv::data
