/*
 * Creates the hide command from JSON or a script object; the reading is done by the inherited
 * inits, and create passes on the command only if they return true, otherwise nullptr.
 */
#include "data/ObjectCommandLayerHide.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectCommandLayerHide> ObjectCommandLayerHide::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandLayerHide> command(new ObjectCommandLayerHide());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandLayerHide> ObjectCommandLayerHide::create(JSContext* cx,
                                                                      JS::HandleObject object) {
    engine::RefPtr<ObjectCommandLayerHide> command(new ObjectCommandLayerHide());
    return command->init(cx, object) ? command : nullptr;
}

}  // namespace zerv::data
