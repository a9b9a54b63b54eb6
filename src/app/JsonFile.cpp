#include "app/JsonFile.h"

#include <rapidjson/prettywriter.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/AtomicFileWriter.h"
#include "data/JsonReader.h"

namespace {

// The writer's output: the text up to a number of bytes; past that the rest
// is only marked, so an outsize document costs no more than the limit.
class BoundedText {
public:
    using Ch = char;

    BoundedText(std::string& text, size_t maxBytes) : _text(text), _maxBytes(maxBytes) {}

    void Put(char c) {
        if (_text.size() < _maxBytes)
            _text.push_back(c);
        else
            _over = true;
    }
    void Flush() {}
    bool isOver() const { return _over; }

private:
    std::string& _text;
    size_t _maxBytes;
    bool _over = false;
};

// The pretty writer, with the numbers that are not finite written as the
// tokens the reader takes with its NaN flag (the writer's own NaN flag does
// not reach the pretty writer in this rapidjson version).
class Writer : public rapidjson::PrettyWriter<BoundedText> {
public:
    using PrettyWriter::PrettyWriter;

    bool Double(double d) {
        if (std::isfinite(d)) return PrettyWriter::Double(d);
        const char* token = std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity";
        return RawValue(token, std::strlen(token), rapidjson::kNumberType);
    }
};

enum class Written { Whole, Refused, TooLong };

Written writeText(const rapidjson::Value& document, std::string& text, size_t maxBytes) {
    text.clear();
    BoundedText output(text, maxBytes);
    Writer writer(output);
    writer.SetIndent(' ', 4);
    // A refused value stops the writer half-way: that text is never used.
    const bool accepted = document.Accept(writer);
    if (accepted && !output.isOver()) return Written::Whole;
    text.clear();
    text.shrink_to_fit();
    return accepted ? Written::TooLong : Written::Refused;
}

}  // namespace

bool JsonFile::toText(const rapidjson::Value& document, std::string& text) {
    return writeText(document, text, SIZE_MAX) == Written::Whole;
}

bool JsonFile::write(const std::string& path, const rapidjson::Value& document, std::string* error,
                     size_t maxBytes) {
    std::string text;
    switch (writeText(document, text, maxBytes)) {
        case Written::Whole:
            return AtomicFileWriter::write(path, text, error);
        case Written::Refused:
            if (error) *error = "the document cannot be written as JSON";
            return false;
        case Written::TooLong:
            if (error)
                *error =
                    "its text is more than the " + std::to_string(maxBytes) + " bytes such a file may hold";
            return false;
    }
    return false;
}

bool JsonFile::parse(std::string_view text, rapidjson::Document& document, std::string_view source) {
    return zerv::data::JsonReader::parse(text, document, source, true);
}
