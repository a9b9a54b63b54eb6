/*
 * Checks how JSON records become typed command objects and which kind numbers are accepted. The
 * tests hand JSON text, often built by one small helper, to the factory and then look at the
 * record, at the static queries about kinds, or at the captured log. A refused record comes back
 * as null together with a warning, and building a list relies on this to drop such entries and
 * keep the others. The log capture has to be in place before the factory runs, as the warnings
 * arise during creation.
 */
#include "data/ObjectCommandData.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/ObjectCommandCustomData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using Type = ObjectCommandData::EnumObjCommandType;

// Builds one record as JSON text. The extra text goes in right behind the kind number, so it must
// bring its own leading comma.
std::string command(int type, int id = 1, const std::string& extra = "") {
    return R"({"id": )" + std::to_string(id) + R"(, "commandType": )" + std::to_string(type) + extra + "}";
}

// What the factory makes of each kind number: a record of the kind, a skip
// because this player does not read the kind yet, or a skip because the
// number names no kind. Both skips are logged.
enum class Result { Built, BuiltWithWarning, NotSupported, Unknown };

struct FactoryCase {
    // A plain int, so that numbers which name no kind can be listed too.
    int type;
    Result result;
    // The expected display name. An empty name does not mean the number is unknown: kind 6 is
    // built and has none.
    const char* name;
};

TEST(ObjectCommandFactory, BuildsTheKindsItReadsAndSkipsTheRestWithAWarning) {
    // The rows include the edges of the number range: -1 and 57 lie just outside the named kinds,
    // and 999 lies just below the plugin kinds. 1000 and 1234 are both built and share one name.
    const FactoryCase cases[] = {
        {10, Result::Built, "Destroy Object"},
        {12, Result::Built, "Disable Object"},
        {35, Result::Built, "End Scene"},
        {1000, Result::Built, "カスタム"},
        {1234, Result::Built, "カスタム"},
        {0, Result::Built, "Template Move Settings"},
        {6, Result::Built, ""},
        {32, Result::Built, "Reset Switch/Variable"},
        {46, Result::Built, "Disable Layer Display"},
        {50, Result::BuiltWithWarning, "Execute Script"},  // warns: no script text,
        {56, Result::Built, "Remember Audio Position"},
        {14, Result::Unknown, ""},
        {15, Result::Unknown, ""},
        {16, Result::Unknown, ""},
        {22, Result::Unknown, ""},
        {36, Result::Unknown, ""},
        {37, Result::Unknown, ""},
        {57, Result::Unknown, ""},
        {999, Result::Unknown, ""},
        {-1, Result::Unknown, ""},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.type);
        // New for each row, because a plainly built kind must leave the log empty.
        LogCapture log;
        const auto record = ObjectCommandData::create(parseJson(command(c.type, 4)));
        // Asked of the number itself, so it works for rows whose record is null as well.
        EXPECT_STREQ(ObjectCommandData::getCommandTypeName(static_cast<Type>(c.type)), c.name);
        switch (c.result) {
            case Result::Built:
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(record->getCommandType(), static_cast<Type>(c.type));
                EXPECT_EQ(record->getId(), 4u);
                EXPECT_TRUE(log.lines.empty());
                break;
            case Result::BuiltWithWarning:
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(record->getCommandType(), static_cast<Type>(c.type));
                EXPECT_FALSE(log.lines.empty());
                break;
            case Result::NotSupported:
                EXPECT_EQ(record, nullptr);
                EXPECT_TRUE(log.contains("is not supported by this player"))
                    << testing::PrintToString(log.lines);
                break;
            case Result::Unknown:
                EXPECT_EQ(record, nullptr);
                EXPECT_TRUE(log.contains("unknown kind " + std::to_string(c.type)))
                    << testing::PrintToString(log.lines);
                break;
        }
    }
}

// The range runs two numbers past each end of 0 to 56, so both borders are covered. It compares
// the static queries with what the factory really does, which catches a kind added to one and
// forgotten in the other.
TEST(ObjectCommandFactory, KindTableMatchesTheFactoryForEveryNumber) {
    const std::set<int> noKind = {14, 15, 16, 22, 36, 37};
    // These numbers do name kinds, but have no script kind.
    const std::set<int> jsonOnly = {6, 34, 50};
    for (int type = -2; type <= 58; ++type) {
        SCOPED_TRACE(type);
        const auto t = static_cast<Type>(type);
        const bool named = type >= 0 && type <= 56 && !noKind.count(type);
        EXPECT_EQ(ObjectCommandData::hasKind(t), named);
        EXPECT_EQ(ObjectCommandData::hasScriptKind(t), named && !jsonOnly.count(type));
        LogCapture log;
        const bool built = ObjectCommandData::create(parseJson(command(type))) != nullptr;
        EXPECT_EQ(built, ObjectCommandData::isKindBuilt(t));
        // Checked in one direction only: a built record must have a named kind, but a named kind
        // need not be built.
        if (built) {
            EXPECT_TRUE(named);
        }
    }
    // Kinds without parameters have no parameter key; the others name theirs.
    EXPECT_STREQ(ObjectCommandData::getCommandTypeKey(Type::Disappear), "");
    EXPECT_STREQ(ObjectCommandData::getCommandTypeKey(Type::ObjectFilterEffect), "objectFilterEffect");
    EXPECT_STREQ(ObjectCommandData::getCommandTypeKey(Type::FileLoad), "loadFile");
    // A number in the plugin range shares the key "custom" with the others there.
    EXPECT_STREQ(ObjectCommandData::getCommandTypeKey(static_cast<Type>(1500)), "custom");
}

// Only a JSON true counts as true: the number 1 and the string "true" both read as false. A
// missing id reads as 0, and since ids are unsigned, -1 wraps round to 0xFFFFFFFF.
TEST(ObjectCommandData, SharedKeysReadWithoutPresenceTests) {
    struct Case {
        const char* json;
        uint32_t id;
        bool ignored;
        bool instanceConfigurable;
    };
    const Case cases[] = {
        {R"({"commandType": 10, "id": 3, "ignored": true, "instanceConfigurable": true})", 3, true, true},
        {R"({"commandType": 10, "id": 3, "ignored": 1, "instanceConfigurable": "true"})", 3, false, false},
        {R"({"commandType": 10})", 0, false, false},
        {R"({"commandType": 10, "id": -1})", 0xFFFFFFFFu, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto record = ObjectCommandData::create(parseJson(c.json));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getId(), c.id);
        EXPECT_EQ(record->getIgnored(), c.ignored);
        EXPECT_EQ(record->getInstanceConfigurable(), c.instanceConfigurable);
    }
    // An absent "commandType" reads as kind 0, the template move.
    const auto move = ObjectCommandData::create(parseJson(R"({"id": 1})"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->getCommandType(), static_cast<Type>(0));
}

TEST(ObjectCommandCustomData, PluginKindsKeepTheirNumberAndTheirParametersAsText) {
    const auto record = ObjectCommandData::create(parseJson(
        R"({"id": 2, "commandType": 1203, "custom": {"customId": 5, "valueJson": "{\"a\": [1, 2]}"}})"));
    ASSERT_NE(record, nullptr);
    // The cast is unchecked and holds only because the factory builds this class for plugin kinds.
    const auto* custom = static_cast<const ObjectCommandCustomData*>(record.get());
    EXPECT_EQ(custom->getCommandType(), static_cast<Type>(1203));
    EXPECT_EQ(custom->getCustomId(), 5);
    // The parameters arrive as a string containing JSON. Only the string's own escapes are
    // resolved; the text inside stays unparsed.
    EXPECT_EQ(custom->getValueJson(), R"({"a": [1, 2]})");
    // The number carries both indexes: 1203 less 1000 is 203, giving plugin 2 and command 3. In
    // the same way 1099 gives plugin 0 and command 99.
    EXPECT_EQ(custom->getPluginIndex(), 2);
    EXPECT_EQ(custom->getPluginCommandIndex(), 3);

    // Without its member the parameters read as zero and empty.
    const auto bare = ObjectCommandData::create(parseJson(command(1099)));
    const auto* bareCustom = static_cast<const ObjectCommandCustomData*>(bare.get());
    EXPECT_EQ(bareCustom->getCustomId(), 0);
    EXPECT_EQ(bareCustom->getValueJson(), "");
    EXPECT_EQ(bareCustom->getPluginIndex(), 0);
    EXPECT_EQ(bareCustom->getPluginCommandIndex(), 99);
}

TEST(ObjectCommandData, ListsSkipWhatTheFactoryRefusesAndKeepTheLaterOfTwoIds) {
    LogCapture log;
    const rapidjson::Document doc =
        parseJson("[" + command(10, 1) + "," + command(14, 2) + "," + command(35, 3) + ", 7, " +
                  command(12, 1) + "," + command(0, 4) + "]");
    const IdTable<ObjectCommandData> list = ObjectCommandData::createList({doc.Begin(), doc.Size()});
    std::vector<std::pair<int64_t, Type>> order;
    for (const auto& [id, record] : list) order.emplace_back(id, record->getCommandType());
    // Kind 14 and the bare 7 are gone. The second record with id 1 replaces the first and stands
    // where it was read itself, so the order is 3, 1, 4 and not 1, 3, 4.
    EXPECT_EQ(order, (std::vector<std::pair<int64_t, Type>>{
                         {3, Type::SceneTerminate}, {1, Type::Disable}, {4, static_cast<Type>(0)}}));
    // Elements are counted from zero and refused ones count too, so the 7 is element 3.
    EXPECT_TRUE(log.contains("element 3 is not an object"));
    EXPECT_TRUE(log.contains("unknown kind 14"));
}

}  // namespace
}  // namespace zerv::data
