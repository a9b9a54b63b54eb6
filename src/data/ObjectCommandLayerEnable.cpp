/*
 * Creates the restart command from JSON or a script object, using the two inits inherited from
 * ObjectCommandLayerData; a command whose init reports false is released and the caller gets
 * nullptr.
 */
#include "data/ObjectCommandLayerEnable.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectCommandLayerEnable> ObjectCommandLayerEnable::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandLayerEnable> command(new ObjectCommandLayerEnable());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandLayerEnable> ObjectCommandLayerEnable::create(JSContext* cx,
                                                                          JS::HandleObject object) {
    engine::RefPtr<ObjectCommandLayerEnable> command(new ObjectCommandLayerEnable());
    return command->init(cx, object) ? command : nullptr;
}

}  // namespace zerv::data
