/*
 * Reads a plugin record, or a folder of them, from JSON. The id goes to the reader before the
 * other members are read, and the folder flag then decides between reading children and reading a
 * script's details. Nested JSON values are written back out as text, so the record does not depend
 * on the parsed document.
 */
#include "data/PluginData.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/JsonReader.h"
#include "data/ProjectPath.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<PluginData> PluginData::create(const rapidjson::Value& json, const std::string& projectPath) {
    engine::RefPtr<PluginData> record(new PluginData());
    return record->init(json, projectPath) ? record : nullptr;
}

bool PluginData::init(const rapidjson::Value& json, const std::string& projectPath) {
    JsonReader in(json, "plugin");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder stops here: its script members keep their defaults, so both JSON texts are ""
    // rather than "null".
    if (_folder) {
        _children = FolderTree::readChildren<PluginData>(in, "plugin", projectPath);
        return true;
    }
    _filename = ProjectPath::join(projectPath, in.getStringView("filename"), "plugin");
    _srcFilename = in.getString("srcFilename");
    _enabled = in.getBool("enabled");
    _internalJson = toCompactJson(in.find("internalJson"), "plugin internal data");
    _paramValueJson = toCompactJson(in.find("paramValueJson"), "plugin parameter values");
    return true;
}

std::string PluginData::toCompactJson(const rapidjson::Value* value, const char* what) {
    // A null pointer gives the same text as a JSON null.
    if (!value) return "null";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The writer refuses what JSON cannot hold (not-a-number, infinities);
    // half-written text is never kept.
    if (!value->Accept(writer) || !writer.IsComplete()) {
        engine::Log::warning("%s cannot be written as JSON; kept as null", what);
        return "null";
    }
    // Copied out because the buffer ends with this call; { "a": [1, 2] } comes back as
    // {"a":[1,2]}.
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace zerv::data
