#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/JsonReader.h"
#include "data/MemberRange.h"
#include "engine/base/Log.h"

namespace zerv::data {

// Reading of records that test their members: every required member must be
// present, and the record fails at the first one that is not. A missing
// member is logged once with the record's kind; the destination is left
// untouched.
//
//   RequiredMemberReader in(json, "physics disk");
//   return in.read("x", _x) && in.read("y", _y) && ...;
//
// Present members convert as JsonReader converts them (a member of another
// JSON type reads as the type's zero value; only JSON true is true).
class RequiredMemberReader {
public:
    RequiredMemberReader(const rapidjson::Value& json, const char* kind) : _in(json), _kind(kind) {}

    const JsonReader& reader() const { return _in; }

    // False (logged) when the member is absent.
    template <class T>
    bool read(std::string_view key, T& out) const {
        const rapidjson::Value* v = _in.find(key);
        if (!v) {
            engine::Log::warning("%s: required member \"%.*s\" is missing; record not read", _kind,
                                 static_cast<int>(key.size()), key.data());
            return false;
        }
        convert(*v, out);
        return true;
    }

    // As read, and false (logged) when the member is a number outside
    // [lo, hi]: such a record is refused as one missing the member.
    template <class T>
    bool readWithin(std::string_view key, T& out, double lo, double hi) const {
        return read(key, out) && requiredWithin(_in, _kind, key, lo, hi);
    }

    // Reads the member when present; otherwise out keeps its value.
    template <class T>
    void readOptional(std::string_view key, T& out) const {
        if (const rapidjson::Value* v = _in.find(key)) convert(*v, out);
    }

    template <class T>
    static void convert(const rapidjson::Value& v, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            out = JsonReader::toBool(&v);
        } else if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(JsonReader::toInt(&v));
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            out = JsonReader::toUint(&v);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            out = JsonReader::toInt(&v);
        } else if constexpr (std::is_same_v<T, double>) {
            out = JsonReader::toDouble(&v);
        } else if constexpr (std::is_same_v<T, float>) {
            out = JsonReader::toFloat(&v);
        } else {
            static_assert(std::is_same_v<T, std::string>, "unsupported member type");
            out = std::string(JsonReader::toStringView(&v));
        }
    }

private:
    JsonReader _in;
    const char* _kind;
};

}  // namespace zerv::data
