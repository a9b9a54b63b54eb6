#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

// The JSON files the player writes itself (the settings file, the save
// slots): pretty-printed with an indent of 4 spaces, written plain, aside and
// then renamed over the old file. A variable may hold a number that is not
// finite (a division by zero gives NaN on purpose): such numbers are written
// as NaN, Infinity and -Infinity, which parse reads back.
class JsonFile {
public:
    // The text of a document; false (text empty) when the writer refused it.
    static bool toText(const rapidjson::Value& document, std::string& text);
    // Replaces the file at path by the document. A failure, of the writer or
    // of the file, or a text longer than maxBytes (which could not be read
    // back), leaves the old file as it was and gives the reason in *error
    // (when given).
    static bool write(const std::string& path, const rapidjson::Value& document, std::string* error = nullptr,
                      size_t maxBytes = SIZE_MAX);
    // Parses the text of such a file (non-finite numbers included, every
    // number exactly as written); false
    // (logged, naming source) when it is not JSON.
    static bool parse(std::string_view text, rapidjson::Document& document, std::string_view source);
};
