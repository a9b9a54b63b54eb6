#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/NumberKind.h"

// Numbers of a game folder are read only through JsonReader, which knows
// what each one stands for (NumberKind). rapidjson's own number getters take
// any value unchecked, so they are unusable wherever this header is seen;
// the reader's implementation and the tests opt out. (GetInt and GetFloat
// are names ImGui uses too: a test of the sources keeps them out instead.)
#ifndef ZERV_JSON_RAW_NUMBERS
#pragma GCC poison GetUint GetInt64 GetUint64 GetDouble
#endif

namespace zerv::data {

// Type-checked reading of one JSON value, used by every definition record,
// save slot and the settings file.
//
// Every getter takes a member name and a fallback: an absent member, a member
// of another JSON type, or a reader over something that is not an object all
// give the fallback without a word. Nothing here ever touches a value of the
// wrong type, so broken files cannot reach rapidjson's unchecked accessors.
//
//   JsonReader in(json, "object");
//   in.setRecordId(_id = in.getUint(NumberKind::Id, "id"));
//   _animationId = in.getInt(NumberKind::Id, "animationId");
//   _afterimageCount = in.getInt(NumberKind::Count, "afterimageCount");
//   for (const rapidjson::Value& element : in.getArray("variableList")) ...
//
// A number is read as a kind: a present number outside the kind's range (and
// the range of the type read) is refused with one warning naming the file,
// the record and the member, and reads as the fallback. Within the range,
// fractional numbers read as whole ones truncate toward zero, and an unsigned
// read keeps the bits of a negative 32-bit integer (-1 reads as 0xFFFFFFFF,
// the "none" id of the project files). Only JSON true reads as true.
class JsonReader {
public:
    // Nesting deeper than this is refused by parse(): it keeps the recursive
    // parser and the folder readers far from the end of the stack.
    static constexpr unsigned MAX_DEPTH = 512;
    // A list longer than this is read up to it, with one warning: it is far
    // beyond any list a made game holds, and keeps what the records of one
    // list cost within what the runtime can hold.
    static constexpr size_t MAX_LIST_LENGTH = 65536;

    // A reader over nothing: every member reads as absent.
    JsonReader() = default;
    // Implicit, so records can hand a rapidjson value straight to a reader
    // for members that are not numbers.
    JsonReader(const rapidjson::Value& value) : _value(&value) {}
    // A reader whose refusals name the record as `kind` (a literal, such as
    // "wait command"), with its id once known, in `file`.
    JsonReader(const rapidjson::Value& value, const char* kind, std::string_view file = "project.json")
        : _value(&value), _kind(kind), _file(file) {}

    // The id that refusals name after the record's kind.
    void setRecordId(int64_t id) {
        _id = id;
        _hasId = true;
    }
    // A word after the kind (a literal): "wait" and "command" name a wait
    // command.
    void setRecordRole(const char* role) { _role = role; }
    // "<kind> [<role>] <id>", "<kind>" or "record".
    std::string record() const;
    std::string_view file() const { return _file; }

    const rapidjson::Value& value() const { return _value ? *_value : nullValue(); }
    bool isObject() const { return _value && _value->IsObject(); }
    bool isArray() const { return _value && _value->IsArray(); }
    bool isNumber() const { return _value && _value->IsNumber(); }

    // The member, or null when it is absent (or this is not an object). With
    // duplicate names the first one counts.
    const rapidjson::Value* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The member, or a JSON null when absent: for handing to nested records.
    const rapidjson::Value& get(std::string_view key) const {
        const rapidjson::Value* v = find(key);
        return v ? *v : nullValue();
    }
    // A reader over the member (a JSON null when absent) that names the same
    // record and file.
    JsonReader member(std::string_view key) const { return over(get(key)); }
    // A reader over a value of this record (an element of one of its lists).
    JsonReader over(const rapidjson::Value& value) const {
        JsonReader reader(*this);
        reader._value = &value;
        return reader;
    }

    int getInt(const NumberKind& kind, std::string_view key, int fallback = 0) const {
        return toInt(kind, find(key), key, fallback);
    }
    uint32_t getUint(const NumberKind& kind, std::string_view key, uint32_t fallback = 0) const {
        return toUint(kind, find(key), key, fallback);
    }
    double getDouble(const NumberKind& kind, std::string_view key, double fallback = 0.0) const {
        return toDouble(kind, find(key), key, fallback);
    }
    float getFloat(const NumberKind& kind, std::string_view key, float fallback = 0.0f) const {
        return toFloat(kind, find(key), key, fallback);
    }
    bool getBool(std::string_view key, bool fallback = false) const { return toBool(find(key), fallback); }
    std::string getString(std::string_view key, std::string_view fallback = {}) const {
        return std::string(getStringView(key, fallback));
    }
    // Points into the document; valid while the document lives.
    std::string_view getStringView(std::string_view key, std::string_view fallback = {}) const {
        return toStringView(find(key), fallback);
    }

    // Whether a present number of the member lies within the kind's range;
    // false with one warning ("record not read") when it does not. An absent
    // member or one of another type passes: its read gives the fallback. For
    // records that a value outside refuses whole.
    bool within(const NumberKind& kind, std::string_view key) const;

    // The member as a whole number (a fraction truncated toward zero) when it
    // is a finite number within the kind's range; nothing, silently, when it
    // is absent, no number or outside. For records that such a member
    // refuses, which tell it themselves.
    std::optional<int64_t> getWhole(const NumberKind& kind, std::string_view key) const;

    // The elements of an array member; empty when absent or not an array,
    // cut at MAX_LIST_LENGTH with one warning.
    std::span<const rapidjson::Value> getArray(std::string_view key) const { return toArray(find(key), key); }
    // The elements of this value when it is an array, as getArray does.
    std::span<const rapidjson::Value> elements() const { return toArray(_value, "elements"); }
    // Lists of plain values. Elements of another type read as the type's zero
    // value and elements outside the kind as the fallback (each told), so
    // positions are kept.
    std::vector<int> getIntArray(const NumberKind& kind, std::string_view key, int fallback = 0) const;
    std::vector<double> getDoubleArray(const NumberKind& kind, std::string_view key,
                                       double fallback = 0.0) const;
    std::vector<bool> getBoolArray(std::string_view key) const;
    std::vector<std::string> getStringArray(std::string_view key) const;

    // The same conversions on a value of this record (null means absent);
    // `what` names it in a refusal, as a member name does.
    int toInt(const NumberKind& kind, const rapidjson::Value* v, std::string_view what, int fallback = 0) const;
    uint32_t toUint(const NumberKind& kind, const rapidjson::Value* v, std::string_view what,
                    uint32_t fallback = 0) const;
    double toDouble(const NumberKind& kind, const rapidjson::Value* v, std::string_view what,
                    double fallback = 0.0) const;
    float toFloat(const NumberKind& kind, const rapidjson::Value* v, std::string_view what,
                  float fallback = 0.0f) const;
    static bool toBool(const rapidjson::Value* v, bool fallback = false) {
        return v && v->IsBool() ? v->IsTrue() : fallback;
    }
    static std::string_view toStringView(const rapidjson::Value* v, std::string_view fallback = {}) {
        return v && v->IsString() ? std::string_view(v->GetString(), v->GetStringLength()) : fallback;
    }

    // Parses a whole text into doc. On failure doc is null, a warning naming
    // `source` with the reason and byte offset is logged, and false returned.
    // Nesting deeper than MAX_DEPTH counts as a failure. With nonFinite the
    // numbers NaN, Infinity and -Infinity are read too (files the player
    // wrote itself may hold them).
    static bool parse(std::string_view text, rapidjson::Document& doc, std::string_view source,
                      bool nonFinite = false);

    static const rapidjson::Value& nullValue();

    // The elements of a value of this record when it is an array, as
    // getArray gives them; `what` names it in the warning.
    std::span<const rapidjson::Value> toArray(const rapidjson::Value* v, std::string_view what) const;

private:
    // The value when it is a number within [lo, hi] (the kind's range met
    // with the type's); nothing, with the warning, when it is a number
    // outside; nothing, silently, when it is absent or no number.
    bool accept(const rapidjson::Value* v, double lo, double hi, std::string_view what, double fallback,
                double& out) const;

    const rapidjson::Value* _value = nullptr;
    const char* _kind = "record";
    const char* _role = nullptr;
    std::string_view _file = "project.json";
    int64_t _id = 0;
    bool _hasId = false;
};

}  // namespace zerv::data
