#include "app/JsonFile.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/AtomicFileWriter.h"
#include "data/JsonReader.h"

namespace {

// The pretty writer, with the numbers that are not finite written as the
// tokens the reader takes with its NaN flag (the writer's own NaN flag does
// not reach the pretty writer in this rapidjson version).
class Writer : public rapidjson::PrettyWriter<rapidjson::StringBuffer> {
public:
    using PrettyWriter::PrettyWriter;

    bool Double(double d) {
        if (std::isfinite(d)) return PrettyWriter::Double(d);
        const char* token = std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity";
        return RawValue(token, std::strlen(token), rapidjson::kNumberType);
    }
};

}  // namespace

bool JsonFile::toText(const rapidjson::Value& document, std::string& text) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 4);
    // A refused value stops the writer half-way: that text is never used.
    if (!document.Accept(writer)) {
        text.clear();
        return false;
    }
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool JsonFile::write(const std::string& path, const rapidjson::Value& document, std::string* error,
                     size_t maxBytes) {
    std::string text;
    if (!toText(document, text)) {
        if (error) *error = "the document cannot be written as JSON";
        return false;
    }
    if (text.size() > maxBytes) {
        if (error)
            *error = std::to_string(text.size()) + " bytes, more than the " + std::to_string(maxBytes) +
                     " such a file may hold";
        return false;
    }
    return AtomicFileWriter::write(path, text, error);
}

bool JsonFile::parse(std::string_view text, rapidjson::Document& document, std::string_view source) {
    return zerv::data::JsonReader::parse(text, document, source, true);
}
