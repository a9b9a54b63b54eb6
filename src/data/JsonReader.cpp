#include "data/JsonReader.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/base/Log.h"

namespace zerv::data {
namespace {

// Integers of any JSON width, clamped to [lo, hi]; nothing for NaN, which
// has no place in the range.
std::optional<int64_t> clampedInteger(const rapidjson::Value& v, int64_t lo, int64_t hi) {
    if (v.IsInt64()) return std::clamp<int64_t>(v.GetInt64(), lo, hi);
    if (v.IsUint64()) return hi;  // above INT64_MAX, so above any 32-bit range
    const double d = v.GetDouble();
    if (std::isnan(d)) return std::nullopt;
    if (d <= static_cast<double>(lo)) return lo;
    if (d >= static_cast<double>(hi)) return hi;
    return static_cast<int64_t>(d);  // truncates toward zero
}

// Forwards the parser's events to the document and refuses nesting beyond
// MAX_DEPTH, so the recursive parser stays shallow on hostile input.
struct DepthLimitedHandler {
    rapidjson::Document& doc;
    unsigned depth = 0;
    bool tooDeep = false;

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return enter() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth;
        return doc.EndObject(n);
    }
    bool StartArray() { return enter() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth;
        return doc.EndArray(n);
    }

    bool enter() {
        if (++depth > JsonReader::MAX_DEPTH) {
            tooDeep = true;
            return false;
        }
        return true;
    }
};

}  // namespace

const rapidjson::Value& JsonReader::nullValue() {
    static const rapidjson::Value null;
    return null;
}

const rapidjson::Value* JsonReader::find(std::string_view key) const {
    if (!_value || !_value->IsObject()) return nullptr;
    for (const auto& member : _value->GetObject()) {
        // Names are JSON strings. Length and first byte rule out nearly every
        // other member before a full compare.
        const char* name = member.name.GetString();
        if (member.name.GetStringLength() == key.size() && (key.empty() || name[0] == key[0]) &&
            std::memcmp(name, key.data(), key.size()) == 0) {
            return &member.value;
        }
    }
    return nullptr;
}

int JsonReader::toInt(const rapidjson::Value* v, int fallback) {
    if (!v || !v->IsNumber()) return fallback;
    if (v->IsInt()) return v->GetInt();
    const std::optional<int64_t> clamped = clampedInteger(*v, INT_MIN, INT_MAX);
    return clamped ? static_cast<int>(*clamped) : fallback;
}

uint32_t JsonReader::toUint(const rapidjson::Value* v, uint32_t fallback) {
    if (!v || !v->IsNumber()) return fallback;
    if (v->IsUint()) return v->GetUint();
    // Negative 32-bit values keep their bits (-1 is the "none" id).
    const std::optional<int64_t> clamped = clampedInteger(*v, INT_MIN, UINT32_MAX);
    return clamped ? static_cast<uint32_t>(*clamped) : fallback;
}

double JsonReader::toDouble(const rapidjson::Value* v, double fallback) {
    return v && v->IsNumber() ? v->GetDouble() : fallback;
}

float JsonReader::toFloat(const rapidjson::Value* v, float fallback) {
    if (!v || !v->IsNumber()) return fallback;
    // Narrowed, but kept finite: a value beyond float's range becomes its limit.
    return static_cast<float>(
        std::clamp(v->GetDouble(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

std::vector<int> JsonReader::getIntArray(std::string_view key) const {
    const auto elements = getArray(key);
    std::vector<int> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.push_back(toInt(&e));
    return out;
}

std::vector<double> JsonReader::getDoubleArray(std::string_view key) const {
    const auto elements = getArray(key);
    std::vector<double> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.push_back(toDouble(&e));
    return out;
}

std::vector<bool> JsonReader::getBoolArray(std::string_view key) const {
    const auto elements = getArray(key);
    std::vector<bool> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.push_back(toBool(&e));
    return out;
}

std::vector<std::string> JsonReader::getStringArray(std::string_view key) const {
    const auto elements = getArray(key);
    std::vector<std::string> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.emplace_back(toStringView(&e));
    return out;
}

bool JsonReader::parse(std::string_view text, rapidjson::Document& doc, std::string_view source,
                       bool nonFinite) {
    doc.SetNull();
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> bytes(memory);
    rapidjson::Reader reader;
    DepthLimitedHandler handler{doc};
    auto generate = [&](rapidjson::Document&) {
        const rapidjson::ParseResult result =
            nonFinite ? reader.Parse<rapidjson::kParseNanAndInfFlag>(bytes, handler)
                      : reader.Parse(bytes, handler);
        return !result.IsError();
    };
    doc.Populate(generate);
    if (!reader.HasParseError()) return true;

    doc.SetNull();
    const int length = static_cast<int>(source.size());
    if (handler.tooDeep) {
        engine::Log::warning("%.*s: JSON nested deeper than %u levels (at byte %zu); not loaded", length,
                             source.data(), MAX_DEPTH, reader.GetErrorOffset());
    } else {
        engine::Log::warning("%.*s: JSON parse error at byte %zu: %s; not loaded", length, source.data(),
                             reader.GetErrorOffset(),
                             rapidjson::GetParseError_En(reader.GetParseErrorCode()));
    }
    return false;
}

}  // namespace zerv::data
