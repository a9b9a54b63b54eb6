/*
 * Builds variable records from a definition or a saved JSON value; the shared base fills them in,
 * and "variable" is the word its load warnings use.
 */
#include "data/PlayVariableData.h"

namespace zerv::data {

engine::RefPtr<PlayVariableData> PlayVariableData::create(VariableData* variableData) {
    engine::RefPtr<PlayVariableData> record(new PlayVariableData());
    record->initFromDefinition(variableData);
    return record;
}

engine::RefPtr<PlayVariableData> PlayVariableData::create(const rapidjson::Value& json) {
    engine::RefPtr<PlayVariableData> record(new PlayVariableData());
    record->initFromJson(json, "variable");
    return record;
}

}  // namespace zerv::data
