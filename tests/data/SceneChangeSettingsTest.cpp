/*
 * Checks how a portal's move setting is read from JSON: which members are required, which may be
 * missing, and what becomes of bad list entries and out-of-range numbers. The tests start from one
 * complete document, read it as it is or alter it first, and then look at the record, or the null
 * result, together with the captured log. A parameterised suite repeats the same removal for one
 * required member at a time. The last test reads the same document through the base record alone.
 * Where messages matter, the log capture is opened before the create call.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataTestSupport.h"
#include "SceneChangeJson.h"
#include "data/MoveSettingData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::moveSettingJson;
using test::parseJson;
using test::setMember;

// Paired numbers differ between the two halves, such as durations 150 and 300 or sound ids 9 and
// 3, so a pre-move value that ended up in a post-move getter would fail here.
TEST(MoveSettingData, ReadsBothHalvesTheTouchRulesAndTheLists) {
    const auto setting = MoveSettingData::create(moveSettingJson(), 42, 1);
    // ASSERT ends the test on null, because the lines after it dereference the record.
    ASSERT_NE(setting, nullptr);
    // The owner's id wins over the JSON's.
    EXPECT_EQ(setting->getId(), 42);
    EXPECT_EQ(setting->getAbId(), 1);

    // The enumerator names pin the JSON numbers: effect 1 is FadeBlack, BGM change type 2 is
    // Change and timing 1 is EffectEnd.
    EXPECT_EQ(setting->getPreMoveEffect(), EnumMoveEffect::FadeBlack);
    EXPECT_EQ(setting->getPreMoveDuration300(), 150);
    EXPECT_EQ(setting->getPreMoveBgmChangeType(), EnumBgmChangeType::Change);
    EXPECT_TRUE(setting->getPreMoveBgmFadeout());
    EXPECT_EQ(setting->getPreMoveBgmId(), 4);
    EXPECT_TRUE(setting->getPreMoveBgmLoop());
    EXPECT_EQ(setting->getPreMoveBgmChangeTiming(), EnumBgmChangeTiming::EffectEnd);
    EXPECT_TRUE(setting->getPreMovePlaySe());
    EXPECT_EQ(setting->getPreMoveSeId(), 9);
    // The post-move half uses other numbers of the same enumerations: effect 8 is ScrollDown,
    // change type 1 is Stop and timing 0 is EffectStart.
    EXPECT_EQ(setting->getPostMoveEffect(), EnumMoveEffect::ScrollDown);
    EXPECT_EQ(setting->getPostMoveDuration300(), 300);
    EXPECT_EQ(setting->getPostMoveBgmChangeType(), EnumBgmChangeType::Stop);
    EXPECT_EQ(setting->getPostMoveBgmChangeTiming(), EnumBgmChangeTiming::EffectStart);
    EXPECT_TRUE(setting->getPostMoveBgmFadeout());
    // A BGM id of -1 is kept as read and does not reject the record.
    EXPECT_EQ(setting->getPostMoveBgmId(), -1);
    EXPECT_TRUE(setting->getPostMoveBgmLoop());
    EXPECT_TRUE(setting->getPostMovePlaySe());
    EXPECT_EQ(setting->getPostMoveSeId(), 3);
    EXPECT_TRUE(setting->getPostMoveChangeSwitchVariable());
    EXPECT_TRUE(setting->getPostMoveExecuteObjectAction());
    // The size is asserted before the first entry is indexed, since indexing an empty list would
    // be undefined.
    ASSERT_EQ(setting->getPostMoveObjectActionList().size(), 1u);
    EXPECT_EQ(setting->getPostMoveObjectActionList()[0]->getActionId(), 12);

    // Condition type 3 in the JSON is AllTouchedWait.
    EXPECT_EQ(setting->getPreMoveConditionType(), MoveSettingData::EnumConditionType::AllTouchedWait);
    EXPECT_EQ(setting->getPreMoveConditionDuration300(), 600);
    EXPECT_TRUE(setting->getPreMoveSwitchVariableCondition());
    ASSERT_EQ(setting->getPreMoveSwitchVariableConditionList().size(), 1u);
    EXPECT_EQ(setting->getPreMoveSwitchVariableConditionList()[0]->getVariableId(), 7);
    EXPECT_TRUE(setting->getPreMoveInvalidateTouchedPlayer());
    EXPECT_TRUE(setting->getPreMoveKeepDisplay());
    EXPECT_TRUE(setting->getPreMoveChangeSwitchVariable());
    // Two entries here against one in the post-move list show that each list is filled from its
    // own member.
    EXPECT_EQ(setting->getPreMoveSwitchVariableAssignList().size(), 2u);
    EXPECT_TRUE(setting->getPreMoveKeyInput());
    EXPECT_EQ(setting->getPreMoveOperationKeyId(), 5);
    EXPECT_TRUE(setting->getPreMoveTouchedSwitchVariableCondition());
    EXPECT_EQ(setting->getPreMoveTouchedSwitchVariableConditionList().size(), 1u);
    EXPECT_TRUE(setting->getPostMoveOnlyTransportPlayersTouching());
    EXPECT_TRUE(setting->getPostMoveShowPlayersInTouchedOrder());
    EXPECT_EQ(setting->getPostMoveShowDuration300(), 75);
}

TEST(MoveSettingData, AnAssignmentThatFailsIsLeftOutOfItsList) {
    rapidjson::Document json = moveSettingJson();
    // The second entry has only "swtch", so it fails to read while the first is complete.
    setMember(json, "postMoveSwitchVariableAssignList",
              std::string("[") + test::kAssignJson + R"(, {"swtch": true}])");
    LogCapture log;
    // A failed entry costs only itself: the record is still created and the good entry stays.
    const auto setting = MoveSettingData::create(json, 42, 0);
    ASSERT_NE(setting, nullptr);
    ASSERT_EQ(setting->getPostMoveSwitchVariableAssignList().size(), 1u);
    EXPECT_EQ(setting->getPostMoveSwitchVariableAssignList()[0]->getSwitchId(), 3);
    // The message counts entries from 0, so assignment 1 is the second one, and it names the
    // owner's id 42 instead of the JSON's 999.
    EXPECT_TRUE(log.contains("portal move setting of portal 42: switch/variable assignment 1 left out"));
}

// Every member tested for presence rejects the record when it is missing,
// however complete the rest is.
class MoveSettingRequiredMember : public ::testing::TestWithParam<const char*> {};

// RemoveMember returns false for an absent name, so a misspelt parameter, or one the fixture
// lacks, stops the test here.
TEST_P(MoveSettingRequiredMember, RejectsTheRecordWhenMissing) {
    rapidjson::Document json = moveSettingJson();
    ASSERT_TRUE(json.RemoveMember(GetParam()));
    LogCapture log;
    EXPECT_EQ(MoveSettingData::create(json, 1, 0), nullptr);
    // Null alone could have another cause; the log has to name the removed member as well.
    EXPECT_TRUE(log.contains(GetParam()));
}

// Each name serves both as the key to remove and as the text looked for in the log. The lists and
// "postMoveOnlyTransportPlayersTouching" are absent because the record can be read without them,
// as the next test shows.
INSTANTIATE_TEST_SUITE_P(
    Members, MoveSettingRequiredMember,
    ::testing::Values("preMoveEffect", "preMoveDuration300", "preMoveBgmChangeType", "preMoveBgmFadeout",
                      "preMoveBgmId", "preMoveBgmLoop", "preMoveBgmChangeTiming", "preMovePlaySe",
                      "preMoveSeId", "postMoveEffect", "postMoveDuration300", "postMoveBgmChangeType",
                      "postMoveBgmChangeTiming", "postMoveBgmFadeout", "postMoveBgmId", "postMoveBgmLoop",
                      "postMovePlaySe", "postMoveSeId", "postMoveChangeSwitchVariable",
                      "postMoveExecuteObjectAction", "preMoveConditionType", "preMoveConditionDuration300",
                      "preMoveSwitchVariableCondition", "preMoveInvalidateTouchedPlayer",
                      "preMoveKeepDisplay", "preMoveChangeSwitchVariable", "preMoveKeyInput",
                      "preMoveOperationKeyId", "preMoveTouchedSwitchVariableCondition",
                      "postMoveShowPlayersInTouchedOrder", "postMoveShowDuration300"));

// All the optional members are removed from one document, so they may be missing together, even
// while flags such as "preMoveSwitchVariableCondition" stay true.
TEST(MoveSettingData, UntestedMembersAreOptional) {
    rapidjson::Document json = moveSettingJson();
    for (const char* key :
         {"postMoveSwitchVariableAssignList", "postMoveObjectActionList",
          "preMoveSwitchVariableConditionList", "preMoveSwitchVariableAssignList",
          "preMoveTouchedSwitchVariableConditionList", "postMoveOnlyTransportPlayersTouching"})
        ASSERT_TRUE(json.RemoveMember(key)) << key;
    const auto setting = MoveSettingData::create(json, 1, 0);
    ASSERT_NE(setting, nullptr);
    // The fixture has true here, so false can only be the default for a missing member. A missing
    // list reads as an empty list.
    EXPECT_FALSE(setting->getPostMoveOnlyTransportPlayersTouching());
    EXPECT_TRUE(setting->getPostMoveSwitchVariableAssignList().empty());
    EXPECT_TRUE(setting->getPostMoveObjectActionList().empty());
    EXPECT_TRUE(setting->getPreMoveSwitchVariableConditionList().empty());
    EXPECT_TRUE(setting->getPreMoveSwitchVariableAssignList().empty());
    EXPECT_TRUE(setting->getPreMoveTouchedSwitchVariableConditionList().empty());
}

TEST(MoveSettingData, ValuesOutsideTheEnumerationsAreKeptAsRead) {
    // Any effect but 1 to 10 is none, any BGM change type but 1 and 2 leaves
    // the BGM; the record keeps the number for the runtime to judge.
    rapidjson::Document json = moveSettingJson();
    setMember(json, "preMoveEffect", "42");
    setMember(json, "postMoveBgmChangeType", "0");
    const auto setting = MoveSettingData::create(json, 1, 0);
    ASSERT_NE(setting, nullptr);
    // The enumerators are compared as integers because the point is the raw number, 42, for which
    // the enumeration is not expected to have a name.
    EXPECT_EQ(static_cast<int>(setting->getPreMoveEffect()), 42);
    EXPECT_EQ(static_cast<int>(setting->getPostMoveBgmChangeType()), 0);
}

TEST(BaseSceneChangeEffectData, ReadsTheMembersUnderTheOwnersId) {
    rapidjson::Document json = moveSettingJson();
    // The document also carries the move-only members; the base reader is not disturbed by them
    // and takes its id, 7, from the argument.
    const auto base = BaseSceneChangeEffectData::create(json, 7);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getId(), 7);
    EXPECT_EQ(base->getPostMoveSeId(), 3);

    // A record that fails leaves nothing behind, and a non-object reads as
    // every member missing.
    EXPECT_EQ(BaseSceneChangeEffectData::create(parseJson("[]"), 7), nullptr);
}

}  // namespace
}  // namespace zerv::data
