#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A JavaScript plugin of the project ("pluginList"): its script, whether it
// loads at start, and its stored internal data and parameter values.
//
// The internal data and the parameter values are kept as compact JSON texts,
// written by the JSON library from the file's values, so each is always one
// complete JSON value ("null" when absent). They are data: the plugin loader
// must hand them to the script host as JSON values (JSON.parse, or the
// host's JSON parser), never paste them into script source.
class PluginData : public engine::Ref {
public:
    // projectPath is the project folder path ("" or ending in '/'); a folder
    // hands it to its children.
    static engine::RefPtr<PluginData> create(const rapidjson::Value& json, const std::string& projectPath);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The project folder path followed by the script's name; "" when the
    // name would leave the project folder.
    const std::string& getFilename() const { return _filename; }
    void setFilename(std::string filename) { _filename = std::move(filename); }
    const std::string& getSrcFilename() const { return _srcFilename; }
    void setSrcFilename(std::string filename) { _srcFilename = std::move(filename); }
    // The plugin is loaded at start.
    bool getEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    // Compact JSON text of the plugin's internal data.
    const std::string& getInternalJson() const { return _internalJson; }
    void setInternalJson(std::string json) { _internalJson = std::move(json); }
    // Compact JSON text of the plugin's parameter values.
    const std::string& getParamValueJson() const { return _paramValueJson; }
    void setParamValueJson(std::string json) { _paramValueJson = std::move(json); }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<PluginData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<PluginData>> children) { _children = std::move(children); }

    // The compact JSON text of a value, members in file order; "null" for an
    // absent value (null pointer) and, with a warning naming `what`, for one
    // the writer cannot express.
    static std::string toCompactJson(const rapidjson::Value* value, const char* what);

private:
    PluginData() = default;
    bool init(const rapidjson::Value& json, const std::string& projectPath);

    uint32_t _id = 0;
    std::string _name;
    std::string _filename;
    std::string _srcFilename;
    bool _enabled = false;
    std::string _internalJson;
    std::string _paramValueJson;
    bool _folder = false;
    std::unique_ptr<IdTable<PluginData>> _children;
};

}  // namespace zerv::data
