/*
 * Creates the command that ends the scene, loading shared fields through the inherited init for
 * JSON and setting just the type for scripts.
 */
#include "data/ObjectCommandSceneTerminateData.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectCommandSceneTerminateData> ObjectCommandSceneTerminateData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSceneTerminateData> command(new ObjectCommandSceneTerminateData());
    return command->init(json) ? command : nullptr;
}

// Neither argument is touched, and with no init step this overload has no null result.
engine::RefPtr<ObjectCommandSceneTerminateData> ObjectCommandSceneTerminateData::create(JSContext*,
                                                                                        JS::HandleObject) {
    engine::RefPtr<ObjectCommandSceneTerminateData> command(new ObjectCommandSceneTerminateData());
    command->initScript(TYPE);
    return command;
}

}  // namespace zerv::data
