/*
 * Builds a plugin command from project JSON: the shared keys first, then the plugin's id and its
 * parameters, kept as text.
 */
#include "data/ObjectCommandCustomData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandCustomData> ObjectCommandCustomData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandCustomData> command(new ObjectCommandCustomData());
    return command->init(json) ? command : nullptr;
}

bool ObjectCommandCustomData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    // TYPE finds the member for every plugin number, while getCommandType() keeps the file's own:
    // 1203 gives plugin 2, command 3.
    const JsonReader custom = kindParameters(json, TYPE);
    _customId = custom.getInt(NumberKind::Id, "customId");
    _valueJson = custom.getString("valueJson");
    return true;
}

}  // namespace zerv::data
