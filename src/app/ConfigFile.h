#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

// The player's settings file, "config.json" in the save folder, as a JSON
// document: reading through the resource file layer (so an enciphered file
// is read too), writing as every file of the player's own (JsonFile). What
// the document holds is the project definition's business (its settings
// serialisation).
class ConfigFile {
public:
    static constexpr const char* FILE_NAME = "config.json";
    // The largest settings file read or written: its screen, language and
    // sound members and one short record per key binding (at most 1024 of
    // them are taken) fill at most a few hundred kilobytes.
    static constexpr int64_t MAX_FILE_SIZE = int64_t{4} << 20;

    // The document of the file at path. False when there is no such file
    // (silently) or when it is empty, larger than MAX_FILE_SIZE (not read),
    // not JSON or not a JSON object (with the reason in the log); the
    // document is then null.
    static bool read(const std::string& path, rapidjson::Document& document);

    // The text written for a document ("" when the writer refuses it).
    static std::string toText(const rapidjson::Value& document);

    // Replaces the file at path by the document. A failure (of the writer or
    // of the file) is logged and leaves the old file as it was.
    static bool write(const std::string& path, const rapidjson::Value& document);
};
