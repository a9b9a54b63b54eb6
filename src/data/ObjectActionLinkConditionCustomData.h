#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A link condition defined by a plugin (kinds 1000 and above, each keeping
// its own number as its type). Its parameters stay JSON text, handed to the
// plugin unparsed. Built from project files only.
class ObjectActionLinkConditionCustomData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::CUSTOM;

    static engine::RefPtr<ObjectActionLinkConditionCustomData> create(const rapidjson::Value& json);

    // Reads "customId" and "valueJson" of the member "custom".
    bool init(const rapidjson::Value& json) override;

    // The plugin's condition id; -1 until read.
    int getCustomId() const { return _customId; }
    void setCustomId(int id) { _customId = id; }
    // The parameters as JSON text; empty when the file gives none.
    const std::string& getValueJson() const { return _valueJson; }
    void setValueJson(std::string valueJson) { _valueJson = std::move(valueJson); }

private:
    ObjectActionLinkConditionCustomData() = default;

    int _customId = -1;
    std::string _valueJson;
};

}  // namespace zerv::data
