#include "data/JsonReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <optional>
#include <string>

#include "DataTestSupport.h"
#include "data/WholeNumber.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

struct Conversion {
    const char* json;  // the value of member "v"; nullptr: member absent
    int asInt;
    uint32_t asUint;
    double asDouble;
    bool asBool;
    const char* asString;
};

// Fallbacks used below: int 7, uint 9, double 0.25, bool true, string "fb".
const Conversion kConversions[] = {
    {nullptr, 7, 9, 0.25, true, "fb"},
    {"42", 42, 42, 42.0, true, "fb"},
    {"-1", -1, 0xFFFFFFFFu, -1.0, true, "fb"},
    {"2.75", 2, 2, 2.75, true, "fb"},
    {"-2.75", -2, 0xFFFFFFFEu, -2.75, true, "fb"},
    {"3000000000", INT_MAX, 3000000000u, 3e9, true, "fb"},
    {"-3000000000", INT_MIN, 0x80000000u, -3e9, true, "fb"},
    {"99999999999999999999999", INT_MAX, UINT32_MAX, 1e23, true, "fb"},
    {"-1e300", INT_MIN, 0x80000000u, -1e300, true, "fb"},
    {"true", 7, 9, 0.25, true, "fb"},
    {"false", 7, 9, 0.25, false, "fb"},
    {"\"12\"", 7, 9, 0.25, true, "12"},
    {"null", 7, 9, 0.25, true, "fb"},
    {"[1]", 7, 9, 0.25, true, "fb"},
    {"{\"v\": 1}", 7, 9, 0.25, true, "fb"},
};

TEST(JsonReader, ConvertsEveryJsonTypeOrGivesTheFallback) {
    for (const Conversion& c : kConversions) {
        const std::string text = c.json ? std::string("{\"v\": ") + c.json + "}" : "{}";
        SCOPED_TRACE(text);
        const rapidjson::Document doc = parseJson(text);
        const JsonReader in(doc);
        EXPECT_EQ(in.getInt("v", 7), c.asInt);
        EXPECT_EQ(in.getUint("v", 9), c.asUint);
        EXPECT_DOUBLE_EQ(in.getDouble("v", 0.25), c.asDouble);
        EXPECT_EQ(in.getBool("v", true), c.asBool);
        EXPECT_EQ(in.getString("v", "fb"), c.asString);
    }
}

TEST(JsonReader, NotANumberReadsAsTheFallbackAndWholeNumbersOutOfRangeAreTold) {
    rapidjson::Document doc;
    ASSERT_TRUE(JsonReader::parse(R"({"nan": NaN, "inf": Infinity, "ninf": -Infinity, "big": 1e300,
        "frac": 2.75, "neg": -3, "max": 2147483647, "text": "4"})",
                                  doc, "numbers", true));
    const JsonReader in(doc);
    EXPECT_EQ(in.getInt("nan", 7), 7);
    EXPECT_EQ(in.getUint("nan", 9), 9u);
    EXPECT_EQ(in.getInt("inf", 7), INT_MAX);
    EXPECT_EQ(in.getInt("ninf", 7), INT_MIN);

    struct Case {
        const char* member;
        int64_t lo;
        int64_t hi;
        std::optional<int64_t> whole;
    };
    const Case cases[] = {
        {"nan", INT_MIN, INT_MAX, std::nullopt},
        {"inf", INT_MIN, INT_MAX, std::nullopt},
        {"ninf", INT_MIN, INT_MAX, std::nullopt},
        {"big", INT_MIN, INT_MAX, std::nullopt},
        {"frac", 0, 10, 2},
        {"neg", 0, INT_MAX, std::nullopt},
        {"neg", INT_MIN, INT_MAX, -3},
        {"max", 0, INT_MAX, INT_MAX},
        {"max", 0, INT_MAX - 1, std::nullopt},
        {"text", 0, 10, std::nullopt},
        {"missing", 0, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " in " + std::to_string(c.lo) + ".." + std::to_string(c.hi));
        EXPECT_EQ(WholeNumber::in(in.find(c.member), c.lo, c.hi), c.whole);
    }

    // Only numbers are checked: absent members and other types read as
    // their fallbacks.
    const WholeNumber::Member fine[] = {{"frac", 0, 10}, {"missing", 0, 1}, {"text", 0, 1}};
    EXPECT_EQ(WholeNumber::firstOutOfRange(in, fine), nullptr);
    const WholeNumber::Member some[] = {{"frac", 0, 10}, {"big", INT_MIN, INT_MAX}, {"nan", 0, 1}};
    EXPECT_STREQ(WholeNumber::firstOutOfRange(in, some), "big");
}

TEST(JsonReader, BooleanIsTrueOnlyForJsonTrue) {
    const rapidjson::Document doc = parseJson(R"({"n": 1, "s": "true", "t": true})");
    const JsonReader in(doc);
    EXPECT_FALSE(in.getBool("n"));
    EXPECT_FALSE(in.getBool("s"));
    EXPECT_TRUE(in.getBool("t"));
}

TEST(JsonReader, FloatStaysFiniteBeyondItsRange) {
    const rapidjson::Document doc = parseJson(R"({"big": 1e300, "small": -1e300, "x": 1.5})");
    const JsonReader in(doc);
    EXPECT_EQ(in.getFloat("big"), FLT_MAX);
    EXPECT_EQ(in.getFloat("small"), -FLT_MAX);
    EXPECT_EQ(in.getFloat("x"), 1.5f);
}

TEST(JsonReader, ReadersOverNonObjectsReadEverythingAsAbsent) {
    const rapidjson::Document doc = parseJson(R"([1, 2, 3])");
    for (const JsonReader& in : {JsonReader(), JsonReader(doc), JsonReader(JsonReader::nullValue())}) {
        EXPECT_FALSE(in.has("id"));
        EXPECT_EQ(in.getInt("id", 5), 5);
        EXPECT_TRUE(in.getArray("list").empty());
        EXPECT_TRUE(in.get("nested").IsNull());
        EXPECT_EQ(JsonReader(in.get("nested")).getString("name"), "");
    }
}

TEST(JsonReader, FirstOfDuplicateMembersWinsAndNamesAreExact) {
    const rapidjson::Document doc = parseJson(R"({"id": 1, "id": 2, "Name": "upper", "name\u0000x": "nul"})");
    const JsonReader in(doc);
    EXPECT_EQ(in.getInt("id"), 1);
    EXPECT_FALSE(in.has("name"));
    EXPECT_FALSE(in.has("i"));
    EXPECT_EQ(in.getString(std::string_view("name\0x", 6)), "nul");
}

// The parse keeps the first of duplicate members, whatever their values
// hold, so lookups in any order and repeated ones all meet the first.
TEST(JsonReader, ParseKeepsTheFirstOfDuplicateMembersForLookupsInAnyOrder) {
    rapidjson::Document doc;
    ASSERT_TRUE(JsonReader::parse(R"({"a": 1, "b": {"x": [1, {"y": 2}], "x": 3}, "a": {"deep": [[{}], 4]},
        "c": [5, {"a": 6, "a": 7}], "b": [8], "a": "late", "d": 9})",
                                  doc, "test.json"));
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc.MemberCount(), 4u);
    const JsonReader in(doc);
    for (const char* key : {"d", "a", "c", "a", "b", "d", "a"}) EXPECT_TRUE(in.has(key)) << key;
    EXPECT_EQ(in.getInt("a"), 1);
    EXPECT_EQ(in.getInt("d"), 9);
    EXPECT_EQ(in.getInt("a"), 1);
    const JsonReader b(in.get("b"));
    ASSERT_TRUE(b.isObject());
    EXPECT_EQ(b.value().MemberCount(), 1u);
    ASSERT_EQ(b.getArray("x").size(), 2u);
    EXPECT_EQ(JsonReader(b.getArray("x")[1]).getInt("y"), 2);
    const auto c = in.getArray("c");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(JsonReader(c[1]).getInt("a"), 6);
    EXPECT_EQ(JsonReader(c[1]).value().MemberCount(), 1u);
    EXPECT_FALSE(in.has("x"));
}

// An object past the names a duplicate check scans indexes them: its late
// duplicates go just the same, early and late names alike.
TEST(JsonReader, ParseDropsDuplicatesInLargeObjects) {
    std::string text = "{";
    for (int i = 0; i < 300; ++i) text += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    for (int i : {0, 63, 64, 65, 299}) text += "\"m" + std::to_string(i) + "\": -1, ";
    text += "\"last\": 7}";
    rapidjson::Document doc;
    ASSERT_TRUE(JsonReader::parse(text, doc, "large.json"));
    EXPECT_EQ(doc.MemberCount(), 301u);
    const JsonReader in(doc);
    for (int i : {299, 0, 65, 64, 63, 150, 0}) EXPECT_EQ(in.getInt("m" + std::to_string(i)), i);
    EXPECT_EQ(in.getInt("last"), 7);
}

TEST(JsonReader, ValueListsKeepPositionsOfWrongTypes) {
    const rapidjson::Document doc =
        parseJson(R"({"ints": [1, "2", 3.9, null], "bools": [true, 1, false], "strings": ["a", 2, "c"],
                      "doubles": [0.5, "x", 2], "notList": {"a": 1}})");
    const JsonReader in(doc);
    EXPECT_EQ(in.getIntArray("ints"), (std::vector<int>{1, 0, 3, 0}));
    EXPECT_EQ(in.getBoolArray("bools"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(in.getStringArray("strings"), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(in.getDoubleArray("doubles"), (std::vector<double>{0.5, 0.0, 2.0}));
    EXPECT_TRUE(in.getIntArray("notList").empty());
    EXPECT_TRUE(in.getArray("missing").empty());
}

TEST(JsonReader, ParseAcceptsValidTextAndRefusesBrokenTextWithAReason) {
    struct Case {
        std::string text;
        bool ok;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"a": [1, 2, {"b": null}]})", true, nullptr},
        {R"({"a": [1, 2)", false, "parse error at byte"},
        {R"({"a": 1} trailing)", false, "parse error"},
        {"", false, "parse error"},
        {R"({"a": 1e400})", false, "parse error"},
        {std::string(JsonReader::MAX_DEPTH, '[') + std::string(JsonReader::MAX_DEPTH, ']'), true, nullptr},
        {std::string(JsonReader::MAX_DEPTH + 1, '[') + std::string(JsonReader::MAX_DEPTH + 1, ']'), false,
         "nested deeper"},
        // Far deeper than any stack would survive with a recursive parse.
        {std::string(2'000'000, '['), false, "nested deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        LogCapture log;
        rapidjson::Document doc;
        doc.SetObject();
        EXPECT_EQ(JsonReader::parse(c.text, doc, "test.json"), c.ok);
        if (c.ok) {
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(doc.IsNull());
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("test.json"), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
        }
    }
}

}  // namespace
}  // namespace zerv::data
