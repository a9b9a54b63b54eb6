/*
 * Builds the parameterless destroy command; the file route relies on the inherited init for the
 * shared keys.
 */
#include "data/ObjectCommandDisappearData.h"

#include <js/RootingAPI.h>

namespace zerv::data {

engine::RefPtr<ObjectCommandDisappearData> ObjectCommandDisappearData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandDisappearData> command(new ObjectCommandDisappearData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandDisappearData> ObjectCommandDisappearData::create(JSContext*, JS::HandleObject) {
    engine::RefPtr<ObjectCommandDisappearData> command(new ObjectCommandDisappearData());
    // Gives the record its kind, as no "commandType" is read here; the other shared fields keep
    // their initial values.
    command->initScript(TYPE);
    return command;
}

}  // namespace zerv::data
