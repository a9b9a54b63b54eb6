#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <utility>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition decided by a project script; the scripting side compiles and runs its text. Read from
// project files only.
class ObjectActionLinkConditionScriptData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::Script;

    static engine::RefPtr<ObjectActionLinkConditionScriptData> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;

    // The script text; empty when the file gives none.
    const std::string& getScript() const { return _script; }
    void setScript(std::string script) { _script = std::move(script); }

private:
    ObjectActionLinkConditionScriptData() = default;

    std::string _script;
};

}  // namespace zerv::data
