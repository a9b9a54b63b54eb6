#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

// Reading of records that test their members: every required member must be
// present, and the record fails at the first one that is not. A missing
// member is logged once with the record's kind; the destination is left
// untouched. A number is read as a kind, and one outside the kind's range
// refuses the record as a missing one does.
//
//   RequiredMemberReader in(json, "physics disk");
//   return in.read(NumberKind::Coordinate, "x", _x) && in.read("coloring", _coloring) && ...;
//
// Present members convert as JsonReader converts them (a member of another
// JSON type reads as the type's zero value; only JSON true is true).
class RequiredMemberReader {
public:
    RequiredMemberReader(const rapidjson::Value& json, const char* kind) : _in(json, kind), _kind(kind) {}

    const JsonReader& reader() const { return _in; }

    // A flag or a text. False (logged) when the member is absent.
    template <class T>
    bool read(std::string_view key, T& out) const {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, std::string>,
                      "numbers are read with their kind");
        const rapidjson::Value* v = present(key);
        if (!v) return false;
        if constexpr (std::is_same_v<T, bool>) {
            out = JsonReader::toBool(v);
        } else {
            out = std::string(JsonReader::toStringView(v));
        }
        return true;
    }

    // A number. False (logged) when the member is absent or a number outside
    // the kind's range.
    template <class T>
    bool read(const NumberKind& kind, std::string_view key, T& out) const {
        const rapidjson::Value* v = present(key);
        if (!v || !_in.within(kind, key)) return false;
        convert(kind, key, *v, out);
        return true;
    }

    // Reads the flag or text when present; otherwise out keeps its value.
    template <class T>
    void readOptional(std::string_view key, T& out) const {
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, std::string>,
                      "numbers are read with their kind");
        if (!_in.has(key)) return;
        if constexpr (std::is_same_v<T, bool>) {
            out = JsonReader::toBool(_in.find(key));
        } else {
            out = std::string(JsonReader::toStringView(_in.find(key)));
        }
    }

    // Reads the number when present (out keeps its value otherwise); one
    // outside the kind reads as the value out holds, with the warning.
    template <class T>
    void readOptional(const NumberKind& kind, std::string_view key, T& out) const {
        if (const rapidjson::Value* v = _in.find(key)) convert(kind, key, *v, out);
    }

private:
    const rapidjson::Value* present(std::string_view key) const {
        const rapidjson::Value* v = _in.find(key);
        if (!v) {
            engine::Log::warning("%s: required member \"%.*s\" is missing; record not read", _kind,
                                 static_cast<int>(key.size()), key.data());
        }
        return v;
    }

    template <class T>
    void convert(const NumberKind& kind, std::string_view key, const rapidjson::Value& v, T& out) const {
        // A present member of another type reads as the type's zero value.
        if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(v.IsNumber() ? _in.toInt(kind, &v, key, static_cast<int>(out)) : 0);
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            out = v.IsNumber() ? _in.toUint(kind, &v, key, out) : 0;
        } else if constexpr (std::is_same_v<T, int32_t>) {
            out = v.IsNumber() ? _in.toInt(kind, &v, key, out) : 0;
        } else if constexpr (std::is_same_v<T, double>) {
            out = v.IsNumber() ? _in.toDouble(kind, &v, key, out) : 0.0;
        } else {
            static_assert(std::is_same_v<T, float>, "unsupported member type");
            out = v.IsNumber() ? _in.toFloat(kind, &v, key, out) : 0.0f;
        }
    }

    JsonReader _in;
    const char* _kind;
};

}  // namespace zerv::data
