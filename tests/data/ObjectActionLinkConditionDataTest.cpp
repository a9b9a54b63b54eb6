/*
 * Checks the factory that turns JSON link conditions into records: which kind numbers it builds,
 * which it refuses with a log line, and what the keys common to the kinds read as. The condition
 * helper writes the text, create picks the record by its "type", and createList does the same for
 * an array while keeping ids unique. The kind table is compared with the factory number by number,
 * so that the two cannot drift apart.
 */
#include "data/ObjectActionLinkConditionData.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/ObjectActionLinkConditionCustomData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using Type = ObjectActionLinkConditionData::EnumObjActionLinkConditionType;

// The extra text goes in right before the closing brace and therefore has to begin with its own
// comma, as the callers below do.
std::string condition(int type, int id = 1, const std::string& extra = "") {
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + extra + "}";
}

enum class Result { Built, NotSupported, Unknown };

TEST(ObjectActionLinkConditionFactory, BuildsTheKindsItReadsAndSkipsTheRestWithAWarning) {
    // The rows sit at the edges of the accepted ranges: 25 is built and 26 is not, 999 is refused
    // and 1000 is built, and -1 is refused.
    const std::pair<int, Result> cases[] = {
        {18, Result::Built},   {19, Result::Built},   {1000, Result::Built}, {1500, Result::Built},
        {0, Result::Built},    {16, Result::Built},   {24, Result::Built},   {25, Result::Built},
        {26, Result::Unknown}, {999, Result::Unknown}, {-1, Result::Unknown},
    };
    for (const auto& [type, result] : cases) {
        SCOPED_TRACE(type);
        LogCapture log;
        const auto record = ObjectActionLinkConditionData::create(parseJson(condition(type, 6)));
        if (result == Result::Built) {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->getType(), static_cast<Type>(type));
            EXPECT_EQ(record->getId(), 6u);
            // Building a supported kind must log nothing, so a warning added to the normal path
            // would fail here.
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_EQ(record, nullptr);
            EXPECT_TRUE(log.contains(result == Result::Unknown
                                         ? "unknown kind " + std::to_string(type)
                                         : std::string("is not supported by this player")))
                << testing::PrintToString(log.lines);
        }
    }
}

// The loop runs two numbers beyond each end of the named range 0 to 25, so an error at either
// border shows. A new kind means changing the range, and the set below if scripts cannot name it.
TEST(ObjectActionLinkConditionFactory, KindTableMatchesTheFactoryForEveryNumber) {
    const std::set<int> jsonOnly = {1, 3, 16, 23, 24};
    for (int type = -2; type <= 27; ++type) {
        SCOPED_TRACE(type);
        const auto t = static_cast<Type>(type);
        const bool named = type >= 0 && type <= 25;
        EXPECT_EQ(ObjectActionLinkConditionData::hasKind(t), named);
        EXPECT_EQ(ObjectActionLinkConditionData::hasScriptKind(t), named && !jsonOnly.count(type));
        LogCapture log;
        const bool built = ObjectActionLinkConditionData::create(parseJson(condition(type))) != nullptr;
        // Compares the table's answer with what create really did, so adding a kind in one place
        // and forgetting the other is noticed.
        EXPECT_EQ(built, ObjectActionLinkConditionData::isKindBuilt(t));
    }
    EXPECT_STREQ(ObjectActionLinkConditionData::getTypeKey(Type::AnimationFinished), "");
    EXPECT_STREQ(ObjectActionLinkConditionData::getTypeKey(Type::SwitchVariableChanged),
                 "switchVariableChanged");
    // A number far above the named kinds still gives the shared key "custom", the name of the
    // member that holds a plugin's parameters.
    EXPECT_STREQ(ObjectActionLinkConditionData::getTypeKey(static_cast<Type>(2000)), "custom");
}

TEST(ObjectActionLinkConditionData, SharedKeysAndTheirAbsentValues) {
    struct Case {
        const char* extra;
        bool ignored;
        bool condAnd;
        bool notFlag;
    };
    // An absent "condAnd" reads as false although a record starts with true;
    // an absent "notFlag" keeps false.
    const Case cases[] = {
        {"", false, false, false},
        {R"(, "condAnd": true, "notFlag": true, "ignored": true)", true, true, true},
        {R"(, "condAnd": 1, "notFlag": 1, "ignored": "yes")", false, false, false},
        {R"(, "notFlag": false)", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        // In the third row the numbers 1 and the text "yes" are not JSON true, so all three flags
        // read as false.
        const auto record = ObjectActionLinkConditionData::create(parseJson(condition(19, 2, c.extra)));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getIgnored(), c.ignored);
        EXPECT_EQ(record->getCondAnd(), c.condAnd);
        EXPECT_EQ(record->getNotFlag(), c.notFlag);
    }
}

TEST(ObjectActionLinkConditionCustomData, PluginKindsKeepTheirNumberAndTheirParametersAsText) {
    const auto record = ObjectActionLinkConditionData::create(
        parseJson(condition(1500, 3, R"(, "custom": {"customId": 9, "valueJson": "[true]"})")));
    ASSERT_NE(record, nullptr);
    // The cast is not checked at run time. It relies on the factory building this class for 1500,
    // so the null check above alone would not notice a wrong class.
    const auto* custom = static_cast<const ObjectActionLinkConditionCustomData*>(record.get());
    EXPECT_EQ(custom->getType(), static_cast<Type>(1500));
    EXPECT_EQ(custom->getCustomId(), 9);
    // The parameters stay the text "[true]" and are not parsed into an array.
    EXPECT_EQ(custom->getValueJson(), "[true]");
}

TEST(ObjectActionLinkConditionData, ListsSkipWhatTheFactoryRefusesAndKeepTheLaterOfTwoIds) {
    LogCapture log;
    // The document is a named local because the list call below is given a pointer into its
    // elements. Condition 26 is refused, and 1001 has the same id as the first entry, so 18 is
    // dropped and the new record goes to the end: id 3 first, then id 1.
    const rapidjson::Document doc = parseJson("[" + condition(18, 1) + "," + condition(26, 2) + "," +
                                              condition(19, 3) + "," + condition(1001, 1) + "]");
    const auto list = ObjectActionLinkConditionData::createList({doc.Begin(), doc.Size()});
    std::vector<std::pair<int64_t, Type>> order;
    for (const auto& [id, record] : list) order.emplace_back(id, record->getType());
    EXPECT_EQ(order,
              (std::vector<std::pair<int64_t, Type>>{{3, Type::JumpTop}, {1, static_cast<Type>(1001)}}));
}

}  // namespace
}  // namespace zerv::data
