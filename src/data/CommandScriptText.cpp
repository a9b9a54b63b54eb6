/*
 * Fetches a command's script text from its JSON record, giving callers a usable string even when
 * the member is unusable.
 */
#include "data/CommandScriptText.h"

#include "engine/base/Log.h"

namespace zerv::data {

std::string readScriptText(const JsonReader& in, const char* key, const char* what, uint32_t commandId) {
    const rapidjson::Value* value = in.find(key);
    if (!value || !value->IsString()) {
        engine::Log::warning("%s command %u: \"%s\" is %s; read as empty script", what, commandId, key,
                             value ? "not a string" : "missing");
        return {};
    }
    // Passing the length keeps text after an embedded NUL character.
    return std::string(value->GetString(), value->GetStringLength());
}

}  // namespace zerv::data
