/*
 * Checks how JsonReader parses text and reads typed members from it. A read that cannot be
 * satisfied gives the caller's fallback; an out-of-range number is logged as well, while an absent
 * member or a wrong type stays silent. NumberKind supplies the range, and the C++ type being read
 * can narrow it further. The parse itself drops duplicate members and refuses broken or too deeply
 * nested text. Tests that count log lines create their LogCapture just before the calls they
 * judge, so earlier output does not mix in.
 */
#include "data/JsonReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <climits>
#include <optional>
#include <string>

#include "DataTestSupport.h"
#include "data/WholeNumber.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// One JSON value and what each of the five getters must make of it.
struct Conversion {
    const char* json;  // the value of member "v"; nullptr: member absent
    int asInt;
    uint32_t asUint;
    double asDouble;
    bool asBool;
    const char* asString;
};

// Read as ids (any 32-bit value), with fallbacks int 7, uint 9, double
// 0.25, bool true, string "fb".
const Conversion kConversions[] = {
    {nullptr, 7, 9, 0.25, true, "fb"},
    {"42", 42, 42, 42.0, true, "fb"},
    {"-1", -1, 0xFFFFFFFFu, -1.0, true, "fb"},
    {"2.75", 2, 2, 2.75, true, "fb"},
    {"-2.75", -2, 0xFFFFFFFEu, -2.75, true, "fb"},
    {"3000000000", 7, 3000000000u, 3e9, true, "fb"},
    {"-3000000000", 7, 9, 0.25, true, "fb"},
    {"99999999999999999999999", 7, 9, 0.25, true, "fb"},
    {"true", 7, 9, 0.25, true, "fb"},
    {"false", 7, 9, 0.25, false, "fb"},
    {"\"12\"", 7, 9, 0.25, true, "12"},
    {"null", 7, 9, 0.25, true, "fb"},
    {"[1]", 7, 9, 0.25, true, "fb"},
    {"{\"v\": 1}", 7, 9, 0.25, true, "fb"},
};

TEST(JsonReader, ConvertsEveryJsonTypeOrGivesTheFallback) {
    for (const Conversion& c : kConversions) {
        // A null json builds an empty object, so absence takes the same path as the other rows.
        const std::string text = c.json ? std::string("{\"v\": ") + c.json + "}" : "{}";
        SCOPED_TRACE(text);
        const rapidjson::Document doc = parseJson(text);
        const JsonReader in(doc);
        // The fallbacks differ from the converted values, so the result shows which path was
        // taken. 3000000000 is too large for an int and gives 7, yet it fits a uint and is read as
        // it stands.
        EXPECT_EQ(in.getInt(NumberKind::Id, "v", 7), c.asInt);
        // Negative ids wrap after truncation: -2.75 becomes -2 and then 0xFFFFFFFE. -3000000000
        // lies outside 32 bits and gives 9.
        EXPECT_EQ(in.getUint(NumberKind::Id, "v", 9), c.asUint);
        EXPECT_DOUBLE_EQ(in.getDouble(NumberKind::Id, "v", 0.25), c.asDouble);
        // The numbers and strings in the table give true only because the fallback is true; just
        // JSON false turns it off.
        EXPECT_EQ(in.getBool("v", true), c.asBool);
        EXPECT_EQ(in.getString("v", "fb"), c.asString);
    }
}

// A number outside its kind (or outside the type it is read as) is refused
// with one line naming the file, the record and the member, and reads as the
// fallback; one within is taken, truncated when read as a whole number.
TEST(JsonReader, NumbersOutsideTheirKindAreRefusedWithOneLineNamingFileRecordAndMember) {
    rapidjson::Document doc;
    // The last argument is set because the text holds NaN and Infinity, which plain JSON cannot
    // spell.
    ASSERT_TRUE(JsonReader::parse(R"({"nan": NaN, "inf": Infinity, "big": 1e300, "frac": 2.75, "neg": -3,
        "max": 2147483647, "count": 65536, "over": 65537, "channel": 255.5, "tiny": 1e-9})",
                                  doc, "numbers", true));
    // Kind, file, role and id together form the prefix of each refusal: "play_1.json: wait command
    // 5".
    JsonReader in(doc, "wait", "play_1.json");
    in.setRecordRole("command");
    in.setRecordId(5);
    struct Case {
        const char* member;
        const NumberKind& kind;
        double read;        // as a double, fallback 0.5
        const char* line;   // the refusal, or null
    };
    // The range belongs to the kind, not the member: -3 is refused as an Extent and taken as a
    // Coordinate. The upper bound is inclusive, so 65536 passes as a Count and 65537 does not.
    const Case cases[] = {
        {"frac", NumberKind::Count, 2.75, nullptr},
        {"tiny", NumberKind::Count, 1e-9, nullptr},
        {"count", NumberKind::Count, 65536, nullptr},
        {"over", NumberKind::Count, 0.5,
         R"(play_1.json: wait command 5: "over" 65537 is outside 0 to 65536; read as 0.5)"},
        {"neg", NumberKind::Extent, 0.5, R"(play_1.json: wait command 5: "neg" -3 is outside 0 to 1048576; read as 0.5)"},
        {"neg", NumberKind::Coordinate, -3, nullptr},
        {"big", NumberKind::Real, 1e300, nullptr},
        {"inf", NumberKind::Real, 0.5, "\"inf\" inf is outside"},
        {"nan", NumberKind::Real, 0.5, "\"nan\" nan is outside"},
        {"channel", NumberKind::ColorChannel, 0.5, "\"channel\" 255.5 is outside 0 to 255; read as 0.5"},
        {"missing", NumberKind::Count, 0.5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " as " + c.kind.name);
        // A fresh capture for each case, so that exactly one line can be demanded below.
        LogCapture log;
        const double read = in.getDouble(c.kind, c.member, 0.5);
        if (std::isnan(c.read)) EXPECT_TRUE(std::isnan(read));
        else EXPECT_EQ(read, c.read);
        // A case without a line demands silence, which covers accepted numbers and the missing
        // member alike.
        if (c.line) {
            ASSERT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_NE(log.lines[0].find(c.line), std::string::npos) << log.lines[0];
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.all();
        }
    }
    // The type read narrows the kind: an int holds no 2^31, a float no 1e300.
    LogCapture log;
    EXPECT_EQ(in.getInt(NumberKind::Id, "max", 1), INT_MAX);
    EXPECT_EQ(in.getInt(NumberKind::Real, "big", 1), 1);
    // An Id accepts -3 and keeps its bit pattern, 2^32 - 3, without logging.
    EXPECT_EQ(in.getUint(NumberKind::Id, "neg", 1), 0xFFFFFFFDu);
    EXPECT_EQ(in.getFloat(NumberKind::Real, "big", 1.0f), 1.0f);
    EXPECT_EQ(in.getInt(NumberKind::Count, "frac", 1), 2);
    // Only the two reads of "big" are refused, as int and as float. Cutting 2.75 to 2 is not worth
    // a line.
    ASSERT_EQ(log.lines.size(), 2u) << log.all();
    // The message gives the range of the int, not that of Real, since the narrower one caused the
    // refusal.
    EXPECT_NE(log.lines[0].find("\"big\" 1.0000000000000001e+300 is outside -2147483648 to 2147483647; read as 1"),
              std::string::npos)
        << log.lines[0];
}

TEST(JsonReader, WholeNumbersAreTakenOnlyWhenFiniteAndOfTheirKind) {
    rapidjson::Document doc;
    ASSERT_TRUE(JsonReader::parse(R"({"nan": NaN, "inf": Infinity, "ninf": -Infinity, "big": 1e300,
        "frac": 2.75, "neg": -3, "max": 2147483647, "text": "4"})",
                                  doc, "numbers", true));
    const JsonReader in(doc);
    // A kind is a name, a lowest and a highest value. 2147483647 fits NATURAL exactly and misses
    // BELOW_MAX by one.
    constexpr NumberKind ZERO_TO_TEN{"ten", 0, 10};
    constexpr NumberKind NATURAL{"natural", 0, 2147483647.0};
    constexpr NumberKind BELOW_MAX{"below", 0, 2147483646.0};
    struct Case {
        const char* member;
        const NumberKind& kind;
        std::optional<int64_t> whole;
    };
    const Case cases[] = {
        {"nan", NumberKind::Whole, std::nullopt},     {"inf", NumberKind::Whole, std::nullopt},
        {"ninf", NumberKind::Whole, std::nullopt},    {"big", NumberKind::Whole, std::nullopt},
        {"frac", ZERO_TO_TEN, 2},                     {"neg", NATURAL, std::nullopt},
        {"neg", NumberKind::Whole, -3},               {"max", NATURAL, INT_MAX},
        {"max", BELOW_MAX, std::nullopt},             {"text", ZERO_TO_TEN, std::nullopt},
        {"missing", ZERO_TO_TEN, std::nullopt},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " as " + c.kind.name);
        // An empty result covers absent, wrong type and out of range alike. A caller that must
        // tell a bad number from a missing one needs firstOutOfRange.
        EXPECT_EQ(in.getWhole(c.kind, c.member), c.whole);
    }
    // One capture spans the whole loop: getWhole reports through its result and logs nothing.
    EXPECT_TRUE(log.lines.empty()) << log.all();

    // Only numbers are checked: absent members and other types read as
    // their fallbacks.
    const WholeNumber::Member fine[] = {{"frac", ZERO_TO_TEN}, {"missing", ZERO_TO_TEN}, {"text", ZERO_TO_TEN}};
    // Null means that no listed member holds a number outside its kind. 2.75 passes because it
    // lies between 0 and 10; being fractional does not count against it.
    EXPECT_EQ(WholeNumber::firstOutOfRange(in, fine), nullptr);
    const WholeNumber::Member some[] = {{"frac", ZERO_TO_TEN}, {"big", NumberKind::Whole}, {"nan", ZERO_TO_TEN}};
    // The answer is the name of the first offender in list order, so "nan", also bad, is not
    // reached.
    EXPECT_STREQ(WholeNumber::firstOutOfRange(in, some), "big");
}

// A record refused whole by one member says so in its one line.
TEST(JsonReader, WithinRefusesARecordByItsMemberAndPassesAbsentOnes) {
    const rapidjson::Document doc = parseJson(R"({"x": 1e30, "y": 3, "s": "1e30"})");
    // No file name is given, so the message below names project.json.
    JsonReader in(doc, "physics disk");
    LogCapture log;
    EXPECT_TRUE(in.within(NumberKind::Coordinate, "y"));
    // "s" holds text that looks like a huge number, but only JSON numbers are judged; a string
    // passes.
    EXPECT_TRUE(in.within(NumberKind::Coordinate, "s"));
    EXPECT_TRUE(in.within(NumberKind::Coordinate, "missing"));
    EXPECT_FALSE(in.within(NumberKind::Coordinate, "x"));
    // The three members that pass leave no trace; the single line belongs to "x".
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines[0].find(R"(project.json: physics disk: "x" 1e+30 is outside -16777216 to 16777216; record not read)"),
              std::string::npos)
        << log.lines[0];
}

// A list is a count too: past its limit the rest is left, told once a read.
TEST(JsonReader, ListsLongerThanTheLimitAreReadUpToIt) {
    std::string text = "{\"list\": [";
    // Running up to and including the limit gives one entry too many, 65537 in all.
    for (size_t i = 0; i <= JsonReader::MAX_LIST_LENGTH; ++i) text += i ? ",0" : "0";
    text += "]}";
    const rapidjson::Document doc = parseJson(text);
    JsonReader in(doc, "object");
    in.setRecordId(3);
    LogCapture log;
    EXPECT_EQ(in.getArray("list").size(), JsonReader::MAX_LIST_LENGTH);
    // The typed list applies the same limit and logs its own line, hence two lines for two reads.
    EXPECT_EQ(in.getIntArray(NumberKind::Count, "list").size(), JsonReader::MAX_LIST_LENGTH);
    ASSERT_EQ(log.lines.size(), 2u) << log.all();
    EXPECT_NE(log.lines[0].find("project.json: object 3: \"list\" lists 65537 entries; the first 65536 are read"),
              std::string::npos)
        << log.lines[0];
}

TEST(JsonReader, BooleanIsTrueOnlyForJsonTrue) {
    const rapidjson::Document doc = parseJson(R"({"n": 1, "s": "true", "t": true})");
    const JsonReader in(doc);
    // A wrong type gives the fallback, which is false when none is passed. Neither 1 nor "true" is
    // converted.
    EXPECT_FALSE(in.getBool("n"));
    EXPECT_FALSE(in.getBool("s"));
    EXPECT_TRUE(in.getBool("t"));
}

TEST(JsonReader, FloatIsRefusedBeyondItsRange) {
    const rapidjson::Document doc = parseJson(R"({"big": 1e300, "small": -1e300, "x": 1.5})");
    const JsonReader in(doc);
    // 1e300 is a valid Real but larger than a float can hold, so the fallback comes back instead
    // of infinity.
    EXPECT_EQ(in.getFloat(NumberKind::Real, "big", 2.0f), 2.0f);
    EXPECT_EQ(in.getFloat(NumberKind::Real, "small", 2.0f), 2.0f);
    EXPECT_EQ(in.getFloat(NumberKind::Real, "x"), 1.5f);
}

TEST(JsonReader, ReadersOverNonObjectsReadEverythingAsAbsent) {
    const rapidjson::Document doc = parseJson(R"([1, 2, 3])");
    // A default reader, one over an array and one over the shared null value all behave like an
    // empty object.
    for (const JsonReader& in : {JsonReader(), JsonReader(doc), JsonReader(JsonReader::nullValue())}) {
        EXPECT_FALSE(in.has("id"));
        EXPECT_EQ(in.getInt(NumberKind::Id, "id", 5), 5);
        EXPECT_TRUE(in.getArray("list").empty());
        EXPECT_TRUE(in.get("nested").IsNull());
        // get gives a null value for a missing member, so readers can be nested without checking
        // each level first.
        EXPECT_EQ(JsonReader(in.get("nested")).getString("name"), "");
    }
}

TEST(JsonReader, FirstOfDuplicateMembersWinsAndNamesAreExact) {
    const rapidjson::Document doc = parseJson(R"({"id": 1, "id": 2, "Name": "upper", "name\u0000x": "nul"})");
    const JsonReader in(doc);
    EXPECT_EQ(in.getInt(NumberKind::Id, "id"), 1);
    // "Name" differs in case, and "name\0x" merely begins with these letters. Names match by full
    // length, so the prefix "i" does not find "id" either.
    EXPECT_FALSE(in.has("name"));
    EXPECT_FALSE(in.has("i"));
    // The length of 6 is given because a view made from the bare literal would end at the NUL,
    // after 4 characters.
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
    // The text lists seven members; two later "a" and one later "b" are dropped, which leaves a,
    // b, c and d.
    EXPECT_EQ(doc.MemberCount(), 4u);
    const JsonReader in(doc);
    // The order jumps back and repeats, so a lookup that only searched onward from its last hit
    // would fail here.
    for (const char* key : {"d", "a", "c", "a", "b", "d", "a"}) EXPECT_TRUE(in.has(key)) << key;
    EXPECT_EQ(in.getInt(NumberKind::Whole, "a"), 1);
    EXPECT_EQ(in.getInt(NumberKind::Whole, "d"), 9);
    EXPECT_EQ(in.getInt(NumberKind::Whole, "a"), 1);
    const JsonReader b(in.get("b"));
    ASSERT_TRUE(b.isObject());
    // Nested objects are cleaned as well: "x" keeps its array, and the later 3 is gone.
    EXPECT_EQ(b.value().MemberCount(), 1u);
    ASSERT_EQ(b.getArray("x").size(), 2u);
    EXPECT_EQ(JsonReader(b.getArray("x")[1]).getInt(NumberKind::Whole, "y"), 2);
    const auto c = in.getArray("c");
    ASSERT_EQ(c.size(), 2u);
    // The same holds for an object inside an array: 6 stays and 7 goes.
    EXPECT_EQ(JsonReader(c[1]).getInt(NumberKind::Whole, "a"), 6);
    EXPECT_EQ(JsonReader(c[1]).value().MemberCount(), 1u);
    // "x" belongs to "b" and must not show up at the root.
    EXPECT_FALSE(in.has("x"));
}

// An object past the names a duplicate check scans indexes them: its late
// duplicates go just the same, early and late names alike.
TEST(JsonReader, ParseDropsDuplicatesInLargeObjects) {
    std::string text = "{";
    for (int i = 0; i < 300; ++i) text += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    // Repeats the first and last names and those around index 64, with -1 so that a wrongly kept
    // duplicate shows in the value.
    for (int i : {0, 63, 64, 65, 299}) text += "\"m" + std::to_string(i) + "\": -1, ";
    text += "\"last\": 7}";
    rapidjson::Document doc;
    ASSERT_TRUE(JsonReader::parse(text, doc, "large.json"));
    // 300 numbered members plus "last"; the five repeats add nothing.
    EXPECT_EQ(doc.MemberCount(), 301u);
    const JsonReader in(doc);
    for (int i : {299, 0, 65, 64, 63, 150, 0}) EXPECT_EQ(in.getInt(NumberKind::Whole, "m" + std::to_string(i)), i);
    EXPECT_EQ(in.getInt(NumberKind::Whole, "last"), 7);
}

TEST(JsonReader, ValueListsKeepPositionsOfWrongTypes) {
    const rapidjson::Document doc =
        parseJson(R"({"ints": [1, "2", 3.9, null], "bools": [true, 1, false], "strings": ["a", 2, "c"],
                      "doubles": [0.5, "x", 2], "notList": {"a": 1}})");
    const JsonReader in(doc);
    // An element of the wrong type becomes a zero value instead of being skipped, so index i still
    // means element i of the JSON. 3.9 is cut to 3.
    EXPECT_EQ(in.getIntArray(NumberKind::Whole, "ints"), (std::vector<int>{1, 0, 3, 0}));
    EXPECT_EQ(in.getBoolArray("bools"), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(in.getStringArray("strings"), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(in.getDoubleArray(NumberKind::Real, "doubles"), (std::vector<double>{0.5, 0.0, 2.0}));
    // An object where a list is expected reads as an empty list, as a missing member does.
    EXPECT_TRUE(in.getIntArray(NumberKind::Whole, "notList").empty());
    EXPECT_TRUE(in.getArray("missing").empty());
}

TEST(JsonReader, ParseAcceptsValidTextAndRefusesBrokenTextWithAReason) {
    struct Case {
        std::string text;
        bool ok;
        const char* logged;
    };
    // The whole text must be consumed, so trailing words are an error. A number beyond the range
    // of a double fails the parse rather than turning into infinity. Nesting is accepted at
    // exactly MAX_DEPTH and refused one level deeper.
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
        // Shortened because one case is two million characters long; starting at 0 is valid for
        // the empty text too.
        SCOPED_TRACE(c.text.substr(0, 40));
        LogCapture log;
        rapidjson::Document doc;
        // Starts as an object so that the null check after a failure proves that parse reset it.
        doc.SetObject();
        EXPECT_EQ(JsonReader::parse(c.text, doc, "test.json"), c.ok);
        if (c.ok) {
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(doc.IsNull());
            // A failure costs exactly one line, which must carry both the file name and the
            // reason.
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("test.json"), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
        }
    }
}

}  // namespace
}  // namespace zerv::data
