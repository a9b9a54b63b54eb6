// The one place that reads rapidjson numbers, each through a kind.
#define ZERV_JSON_RAW_NUMBERS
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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

namespace zerv::data {
namespace {

// Forwards the parser's events to the document and refuses nesting beyond
// MAX_DEPTH, so the recursive parser stays shallow on hostile input.
//
// Of members with the same name in one object only the first is kept, the
// one every lookup meets. Each open object keeps its names' hashes with a
// 256-bit filter in front of them, so the check is one bit test for nearly
// every name; the names themselves are kept to tell a true duplicate from a
// hash collision. Past kScanNames names an object indexes them by hash, so
// a huge object costs no more per name than a small one.
class ParseHandler {
public:
    explicit ParseHandler(rapidjson::Document& doc) : _doc(doc) {}

    bool tooDeep() const { return _tooDeep; }

    bool Null() { return skipped() || _doc.Null(); }
    bool Bool(bool b) { return skipped() || _doc.Bool(b); }
    bool Int(int i) { return skipped() || _doc.Int(i); }
    bool Uint(unsigned u) { return skipped() || _doc.Uint(u); }
    bool Int64(int64_t i) { return skipped() || _doc.Int64(i); }
    bool Uint64(uint64_t u) { return skipped() || _doc.Uint64(u); }
    bool Double(double d) { return skipped() || _doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return skipped() || _doc.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return skipped() || _doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) {
        if (_skipDepth) return true;
        if (isDuplicate(std::string_view(s, n))) {
            ++_frames.back().dropped;
            _skipDepth = _depth;  // the value that follows is dropped
            return true;
        }
        return _doc.Key(s, n, copy);
    }
    bool StartObject() {
        if (!enter()) return false;
        if (_skipDepth) return true;
        Frame& frame = _frames.emplace_back();
        frame.firstName = _names.size();
        frame.firstByte = _nameBytes.size();
        return _doc.StartObject();
    }
    bool EndObject(rapidjson::SizeType n) {
        if (leave()) return true;
        const Frame& frame = _frames.back();
        _names.resize(frame.firstName);
        _nameBytes.resize(frame.firstByte);
        const rapidjson::SizeType kept = n - frame.dropped;
        _frames.pop_back();
        return _doc.EndObject(kept);
    }
    bool StartArray() {
        if (!enter()) return false;
        return _skipDepth || _doc.StartArray();
    }
    bool EndArray(rapidjson::SizeType n) {
        if (leave()) return true;
        return _doc.EndArray(n);
    }

private:
    struct Name {
        uint64_t hash;
        size_t offset;
        size_t length;
    };
    struct Frame {
        size_t firstName = 0;
        size_t firstByte = 0;
        rapidjson::SizeType dropped = 0;
        uint64_t filter[4] = {};
        std::unordered_multimap<uint64_t, size_t> index;  // hash to name, past kScanNames names
    };
    // Names an object checks by a scan before it indexes them.
    static constexpr size_t kScanNames = 64;

    // A scalar value: dropped when it belongs to a duplicate name (and the
    // skip ends when it is the dropped value itself).
    bool skipped() {
        if (!_skipDepth) return false;
        if (_skipDepth == _depth) _skipDepth = 0;
        return true;
    }
    bool enter() {
        if (++_depth > JsonReader::MAX_DEPTH) {
            _tooDeep = true;
            return false;
        }
        return true;
    }
    // Leaves a nesting level; true when the level belongs to a dropped
    // value (the skip ends with the value's own end).
    bool leave() {
        --_depth;
        if (!_skipDepth) return false;
        if (_skipDepth == _depth) _skipDepth = 0;
        return true;
    }

    bool isDuplicate(std::string_view name) {
        uint64_t hash = 14695981039346656037ull;
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        Frame& frame = _frames.back();
        const uint64_t bit = uint64_t{1} << (hash & 63);
        uint64_t& word = frame.filter[(hash >> 6) & 3];
        const size_t count = _names.size() - frame.firstName;
        if (word & bit) {
            if (count <= kScanNames) {
                for (size_t i = frame.firstName; i < _names.size(); ++i)
                    if (sameName(_names[i], hash, name)) return true;
            } else {
                const auto [first, last] = frame.index.equal_range(hash);
                for (auto it = first; it != last; ++it)
                    if (sameName(_names[it->second], hash, name)) return true;
            }
        }
        word |= bit;
        _names.push_back({hash, _nameBytes.size(), name.size()});
        _nameBytes.insert(_nameBytes.end(), name.begin(), name.end());
        if (count == kScanNames) {  // the object outgrows the scan: index every name so far
            for (size_t i = frame.firstName; i < _names.size(); ++i) frame.index.emplace(_names[i].hash, i);
        } else if (count > kScanNames) {
            frame.index.emplace(hash, _names.size() - 1);
        }
        return false;
    }
    bool sameName(const Name& other, uint64_t hash, std::string_view name) const {
        return other.hash == hash && other.length == name.size() &&
               std::memcmp(_nameBytes.data() + other.offset, name.data(), name.size()) == 0;
    }

    rapidjson::Document& _doc;
    unsigned _depth = 0;
    unsigned _skipDepth = 0;  // depth of the member whose value is dropped; 0 when none
    bool _tooDeep = false;
    std::vector<Frame> _frames;  // the open objects
    std::vector<Name> _names;    // the names of the open objects, innermost last
    std::vector<char> _nameBytes;
};

}  // namespace

const rapidjson::Value& JsonReader::nullValue() {
    static const rapidjson::Value null;
    return null;
}

namespace {

bool nameIs(const rapidjson::Value& name, std::string_view key) {
    // Names are JSON strings. Length and first byte rule out nearly every
    // other member before a full compare.
    return name.GetStringLength() == key.size() && (key.empty() || name.GetString()[0] == key[0]) &&
           std::memcmp(name.GetString(), key.data(), key.size()) == 0;
}

}  // namespace

const rapidjson::Value* JsonReader::find(std::string_view key) const {
    if (!_value || !_value->IsObject()) return nullptr;
    // From the first member on: with duplicate names (documents not made by
    // parse() keep them) the first one counts.
    for (const auto& member : _value->GetObject()) {
        if (nameIs(member.name, key)) return &member.value;
    }
    return nullptr;
}

std::string JsonReader::record() const {
    std::string text = _kind;
    if (_role) text += std::string(" ") + _role;
    if (_hasId) text += " " + std::to_string(_id);
    return text;
}

bool JsonReader::accept(const rapidjson::Value* v, double lo, double hi, std::string_view what, double fallback,
                        double& out) const {
    if (!v || !v->IsNumber()) return false;
    // 64-bit integers beyond 2^53 lose bits as doubles, but no range here
    // comes near them, so they are told as outside all the same.
    const double value = v->GetDouble();
    // A range open at both ends takes every number the player writes,
    // not-a-number included (a variable may hold it, and a save keeps it).
    const bool unbounded = lo == -HUGE_VAL && hi == HUGE_VAL;
    if ((value >= lo && value <= hi) || (unbounded && std::isnan(value))) {
        out = value;
        return true;
    }
    engine::Log::warning("%.*s: %s: \"%.*s\" %.17g is outside %.17g to %.17g; read as %.17g",
                         static_cast<int>(_file.size()), _file.data(), record().c_str(),
                         static_cast<int>(what.size()), what.data(), value, lo, hi, fallback);
    return false;
}

int JsonReader::toInt(const NumberKind& kind, const rapidjson::Value* v, std::string_view what,
                      int fallback) const {
    double value = 0.0;
    if (!accept(v, std::max(kind.lo, double{INT_MIN}), std::min(kind.hi, double{INT_MAX}), what, fallback, value))
        return fallback;
    return static_cast<int>(value);  // truncates toward zero
}

uint32_t JsonReader::toUint(const NumberKind& kind, const rapidjson::Value* v, std::string_view what,
                            uint32_t fallback) const {
    double value = 0.0;
    // Negative 32-bit values keep their bits (-1 is the "none" id).
    if (!accept(v, std::max(kind.lo, double{INT_MIN}), std::min(kind.hi, double{UINT32_MAX}), what, fallback,
                value))
        return fallback;
    return value < 0.0 ? static_cast<uint32_t>(static_cast<int32_t>(value)) : static_cast<uint32_t>(value);
}

double JsonReader::toDouble(const NumberKind& kind, const rapidjson::Value* v, std::string_view what,
                            double fallback) const {
    double value = 0.0;
    return accept(v, kind.lo, kind.hi, what, fallback, value) ? value : fallback;
}

float JsonReader::toFloat(const NumberKind& kind, const rapidjson::Value* v, std::string_view what,
                          float fallback) const {
    double value = 0.0;
    if (!accept(v, std::max(kind.lo, -double{FLT_MAX}), std::min(kind.hi, double{FLT_MAX}), what, fallback, value))
        return fallback;
    return static_cast<float>(value);
}

bool JsonReader::within(const NumberKind& kind, std::string_view key) const {
    const rapidjson::Value* v = find(key);
    if (!v || !v->IsNumber()) return true;
    const double value = v->GetDouble();
    if (kind.holds(value)) return true;
    engine::Log::warning("%.*s: %s: \"%.*s\" %.17g is outside %.17g to %.17g; record not read",
                         static_cast<int>(_file.size()), _file.data(), record().c_str(),
                         static_cast<int>(key.size()), key.data(), value, kind.lo, kind.hi);
    return false;
}

std::optional<int64_t> JsonReader::getWhole(const NumberKind& kind, std::string_view key) const {
    const rapidjson::Value* v = find(key);
    if (!v || !v->IsNumber()) return std::nullopt;
    if (v->IsInt64()) {
        const int64_t whole = v->GetInt64();
        if (!kind.holds(static_cast<double>(whole))) return std::nullopt;
        return whole;
    }
    const double d = std::trunc(v->GetDouble());
    // Also false for NaN; no kind reaches past 2^53, where doubles skip
    // whole numbers.
    if (!kind.holds(d) || std::fabs(d) >= 9.0e15) return std::nullopt;
    return static_cast<int64_t>(d);
}

std::span<const rapidjson::Value> JsonReader::toArray(const rapidjson::Value* v, std::string_view what) const {
    if (!v || !v->IsArray()) return {};
    size_t size = v->Size();
    if (size > MAX_LIST_LENGTH) {
        engine::Log::warning("%.*s: %s: \"%.*s\" lists %zu entries; the first %zu are read",
                             static_cast<int>(_file.size()), _file.data(), record().c_str(),
                             static_cast<int>(what.size()), what.data(), size, MAX_LIST_LENGTH);
        size = MAX_LIST_LENGTH;
    }
    return {v->Begin(), size};
}

namespace {

std::string elementName(std::string_view key, size_t index) {
    return std::string(key) + "[" + std::to_string(index) + "]";
}

}  // namespace

std::vector<int> JsonReader::getIntArray(const NumberKind& kind, std::string_view key, int fallback) const {
    const auto elements = getArray(key);
    std::vector<int> out;
    out.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const rapidjson::Value& e = elements[i];
        out.push_back(e.IsNumber() ? toInt(kind, &e, elementName(key, i), fallback) : 0);
    }
    return out;
}

std::vector<double> JsonReader::getDoubleArray(const NumberKind& kind, std::string_view key,
                                               double fallback) const {
    const auto elements = getArray(key);
    std::vector<double> out;
    out.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const rapidjson::Value& e = elements[i];
        out.push_back(e.IsNumber() ? toDouble(kind, &e, elementName(key, i), fallback) : 0.0);
    }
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
    ParseHandler handler(doc);
    auto generate = [&](rapidjson::Document&) {
        const rapidjson::ParseResult result =
            nonFinite ? reader.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(bytes, handler)
                      : reader.Parse(bytes, handler);
        return !result.IsError();
    };
    doc.Populate(generate);
    if (!reader.HasParseError()) return true;

    doc.SetNull();
    const int length = static_cast<int>(source.size());
    if (handler.tooDeep()) {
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
