#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Evaluates a piece of JavaScript when it runs. Built from project files
// only.
class ObjectCommandScriptEvaluate : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ScriptEvaluate;

    static engine::RefPtr<ObjectCommandScriptEvaluate> create(const rapidjson::Value& json);

    // Reads the member "scriptEvaluate": the string "javaScript" when
    // "useCoffeeScript" is true, else the string "script". A missing text
    // reads as empty (logged).
    bool init(const rapidjson::Value& json) override;

    // The script source.
    const std::string& getScript() const { return _script; }
    void setScript(std::string script) { _script = std::move(script); }

private:
    ObjectCommandScriptEvaluate() = default;

    std::string _script;
};

}  // namespace zerv::data
