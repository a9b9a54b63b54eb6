#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A command defined by a plugin (kinds 1000 and above, each keeping its own
// number as its command type). Its parameters stay JSON text, handed to the
// plugin unparsed. Built from project files only.
class ObjectCommandCustomData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::CUSTOM;

    static engine::RefPtr<ObjectCommandCustomData> create(const rapidjson::Value& json);

    // Reads "customId" and "valueJson" of the member "custom".
    bool init(const rapidjson::Value& json) override;

    // The plugin's command id; -1 until read.
    int getCustomId() const { return _customId; }
    void setCustomId(int id) { _customId = id; }
    // The parameters as JSON text; empty when the file gives none.
    const std::string& getValueJson() const { return _valueJson; }
    void setValueJson(std::string valueJson) { _valueJson = std::move(valueJson); }

    // The plugin's index and the command's index within it.
    int getPluginIndex() const { return (static_cast<int>(getCommandType()) - 1000) / 100; }
    int getPluginCommandIndex() const { return (static_cast<int>(getCommandType()) - 1000) % 100; }

private:
    ObjectCommandCustomData() = default;

    int _customId = -1;
    std::string _valueJson;
};

}  // namespace zerv::data
