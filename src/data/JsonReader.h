#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zerv::data {

// Type-checked reading of one JSON value, used by every definition record.
//
// Every getter takes a member name and a fallback: an absent member, a member
// of another JSON type, or a reader over something that is not an object all
// give the fallback. Nothing here ever touches a value of the wrong type, so
// broken project files cannot reach rapidjson's unchecked accessors.
//
//   JsonReader in(json);
//   _id = in.getInt("id");
//   _playerCount = in.getInt("playerCount", 1);
//   for (const rapidjson::Value& element : in.getArray("variableList")) ...
//
// Numbers convert the way the records need them: integers outside the target
// range clamp to it, fractional numbers truncate toward zero, and an unsigned
// read keeps the bits of a negative 32-bit integer (-1 reads as 0xFFFFFFFF,
// the "none" id of the project files). Only JSON true reads as true.
class JsonReader {
public:
    // Nesting deeper than this is refused by parse(): it keeps the recursive
    // parser and the folder readers far from the end of the stack.
    static constexpr unsigned MAX_DEPTH = 512;

    // A reader over nothing: every member reads as absent.
    JsonReader() = default;
    // Implicit, so records can hand a rapidjson value straight to a reader.
    JsonReader(const rapidjson::Value& value) : _value(&value) {}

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

    int getInt(std::string_view key, int fallback = 0) const { return toInt(find(key), fallback); }
    uint32_t getUint(std::string_view key, uint32_t fallback = 0) const {
        return toUint(find(key), fallback);
    }
    double getDouble(std::string_view key, double fallback = 0.0) const {
        return toDouble(find(key), fallback);
    }
    float getFloat(std::string_view key, float fallback = 0.0f) const { return toFloat(find(key), fallback); }
    bool getBool(std::string_view key, bool fallback = false) const { return toBool(find(key), fallback); }
    std::string getString(std::string_view key, std::string_view fallback = {}) const {
        return std::string(getStringView(key, fallback));
    }
    // Points into the document; valid while the document lives.
    std::string_view getStringView(std::string_view key, std::string_view fallback = {}) const {
        return toStringView(find(key), fallback);
    }

    // The elements of an array member; empty when absent or not an array.
    std::span<const rapidjson::Value> getArray(std::string_view key) const { return toArray(find(key)); }
    // Lists of plain values. Elements of another type read as the type's zero
    // value, so positions are kept.
    std::vector<int> getIntArray(std::string_view key) const;
    std::vector<double> getDoubleArray(std::string_view key) const;
    std::vector<bool> getBoolArray(std::string_view key) const;
    std::vector<std::string> getStringArray(std::string_view key) const;

    // The same conversions on a value (null means absent).
    static int toInt(const rapidjson::Value* v, int fallback = 0);
    static uint32_t toUint(const rapidjson::Value* v, uint32_t fallback = 0);
    static double toDouble(const rapidjson::Value* v, double fallback = 0.0);
    static float toFloat(const rapidjson::Value* v, float fallback = 0.0f);
    static bool toBool(const rapidjson::Value* v, bool fallback = false) {
        return v && v->IsBool() ? v->IsTrue() : fallback;
    }
    static std::string_view toStringView(const rapidjson::Value* v, std::string_view fallback = {}) {
        return v && v->IsString() ? std::string_view(v->GetString(), v->GetStringLength()) : fallback;
    }
    static std::span<const rapidjson::Value> toArray(const rapidjson::Value* v) {
        if (!v || !v->IsArray()) return {};
        return {v->Begin(), v->Size()};
    }

    // Parses a whole text into doc. On failure doc is null, a warning naming
    // `source` with the reason and byte offset is logged, and false returned.
    // Nesting deeper than MAX_DEPTH counts as a failure. With nonFinite the
    // numbers NaN, Infinity and -Infinity are read too (files the player
    // wrote itself may hold them).
    static bool parse(std::string_view text, rapidjson::Document& doc, std::string_view source,
                      bool nonFinite = false);

    static const rapidjson::Value& nullValue();

private:
    const rapidjson::Value* _value = nullptr;
};

}  // namespace zerv::data
