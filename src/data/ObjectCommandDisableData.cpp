/*
 * Builds the parameterless disable command; the file route uses the inherited init unchanged.
 */
#include "data/ObjectCommandDisableData.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectCommandDisableData> ObjectCommandDisableData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandDisableData> command(new ObjectCommandDisableData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandDisableData> ObjectCommandDisableData::create(JSContext*, JS::HandleObject) {
    engine::RefPtr<ObjectCommandDisableData> command(new ObjectCommandDisableData());
    // The only setup needed: without it the type would stay NOT_SET. The id stays 0.
    command->initScript(TYPE);
    return command;
}

}  // namespace zerv::data
