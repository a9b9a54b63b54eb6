/*
 * Loads a script evaluation command from project JSON and picks which of two keys supplies its
 * source text.
 */
#include "data/ObjectCommandScriptEvaluate.h"

#include "data/CommandScriptText.h"
#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandScriptEvaluate> ObjectCommandScriptEvaluate::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandScriptEvaluate> command(new ObjectCommandScriptEvaluate());
    return command->init(json) ? command : nullptr;
}

bool ObjectCommandScriptEvaluate::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    const char* key = in.getBool("useCoffeeScript") ? "javaScript" : "script";
    // A missing text does not fail the load: the command is still returned, with an empty script.
    _script = readScriptText(in, key, "script evaluation", getId());
    return true;
}

}  // namespace zerv::data
