/*
 * Creates the show command from JSON or a script object; the source decides which inherited init
 * fills the index and flag, and a false return from it makes create answer nullptr.
 */
#include "data/ObjectCommandLayerShow.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectCommandLayerShow> ObjectCommandLayerShow::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandLayerShow> command(new ObjectCommandLayerShow());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandLayerShow> ObjectCommandLayerShow::create(JSContext* cx,
                                                                      JS::HandleObject object) {
    engine::RefPtr<ObjectCommandLayerShow> command(new ObjectCommandLayerShow());
    return command->init(cx, object) ? command : nullptr;
}

}  // namespace zerv::data
