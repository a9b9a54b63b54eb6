/*
 * Checks how actions, their input conditions, the links between actions and action groups are
 * built from JSON text by their static create functions. Small helpers assemble the text,
 * parseJson turns it into a value, and the getters of the resulting record are compared with what
 * was written or with the value for a key left out. Where something is refused or out of range, a
 * LogCapture has to exist before the call, because the message is part of what is checked. The
 * link tests go furthest, following conditions from a flat list into groups.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/ObjectActionData.h"
#include "data/ObjectActionGroupData.h"
#include "data/ObjectActionLinkData.h"
#include "data/ObjectInputConditionData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// The text holds neither an "animDirectionId" nor a key for the customized jump, so the test below
// sees -1 and false for them. Of the three commands the middle one has a kind the factory does not
// build, and the last one carries "ignored" to show that a command after the gap is still read
// properly.
const char* kAction = R"({"id": 4, "name": "Walk", "a": 1, "r": 2, "g": 3, "b": 4,
    "animMotionId": 5, "takeOverMotion": true, "jumpable": true, "ignoreMoveInput": true,
    "keepDirection": true, "ignoreGravity": true, "gravity": 1.5, "moveSpeed": 2, "upDownMoveSpeed": 3.25,
    "jumpSpeed": 4, "turnSpeed": 5, "memo": "m", "x": 10.5, "y": 20, "width": 30, "height": 40,
    "objCommandList": [
        {"id": 1, "commandType": 10},
        {"id": 2, "commandType": 14},
        {"id": 3, "commandType": 35, "ignored": true}]})";

TEST(ObjectActionData, ReadsItsKeysAndKeepsTheCommandsTheFactoryBuilds) {
    // The capture starts before create, since the warning about kind 14 is logged while the action
    // is being built.
    LogCapture log;
    const auto action = ObjectActionData::create(parseJson(kAction));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getId(), 4u);
    EXPECT_EQ(action->getName(), "Walk");
    EXPECT_EQ(action->getA(), 1);
    EXPECT_EQ(action->getB(), 4);
    EXPECT_EQ(action->getAnimMotionId(), 5);
    EXPECT_EQ(action->getAnimDirectionId(), -1);
    EXPECT_TRUE(action->getTakeOverMotion());
    EXPECT_TRUE(action->getJumpable());
    EXPECT_FALSE(action->getEnableCustomizedJump());
    EXPECT_TRUE(action->getIgnoreMoveInput());
    EXPECT_TRUE(action->getKeepDirection());
    EXPECT_TRUE(action->getIgnoreGravity());
    EXPECT_EQ(action->getGravity(), 1.5);
    EXPECT_EQ(action->getMoveSpeed(), 2.0);
    EXPECT_EQ(action->getUpDownMoveSpeed(), 3.25);
    EXPECT_EQ(action->getJumpSpeed(), 4.0);
    EXPECT_EQ(action->getTurnSpeed(), 5.0);
    EXPECT_EQ(action->getMemo(), "m");
    EXPECT_EQ(action->getX(), 10.5f);
    EXPECT_EQ(action->getHeight(), 40.0f);

    // Kind 14 has no record; the commands around it remain, in order.
    ASSERT_EQ(action->getObjCommandList().size(), 2u);
    // An entry of the list is a pair whose first part is the command id, so this checks that
    // command 1 kept its place at the front.
    EXPECT_EQ(action->getObjCommandList().begin()->first, 1);
    EXPECT_NE(action->getObjectCommandData(1), nullptr);
    // The lookup goes by command id and not by position: id 2 was dropped and gives null, while id
    // 3 is still found under its own number although it is now the second entry.
    EXPECT_EQ(action->getObjectCommandData(2), nullptr);
    EXPECT_TRUE(action->getObjectCommandData(3)->getIgnored());
    EXPECT_EQ(action->getObjectCommandData(-1), nullptr);
    EXPECT_TRUE(log.contains("unknown kind 14"));
}

// Either key can supply the motion, and the choice must not depend on which one comes first in the
// text. The direction is read separately and stays -1 when absent.
TEST(ObjectActionData, AnimActionIdWinsOverAnimMotionId) {
    struct Case {
        const char* keys;
        int motion;
        int direction;
    };
    // The first two rows swap the order of the keys and both give 3. In the fourth row an
    // animActionId of 0 still beats 5, so the test for the key must be about presence and not
    // about a nonzero value.
    const Case cases[] = {
        {R"("animActionId": 3, "animMotionId": 5)", 3, -1},
        {R"("animMotionId": 5, "animActionId": 3)", 3, -1},
        {R"("animMotionId": 5)", 5, -1},
        {R"("animActionId": 0, "animMotionId": 5, "animDirectionId": 2)", 0, 2},
        {R"("animDirectionId": 0)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto action =
            ObjectActionData::create(parseJson(std::string(R"({"id": 1, "name": "a", )") + c.keys + "}"));
        EXPECT_EQ(action->getAnimMotionId(), c.motion);
        EXPECT_EQ(action->getAnimDirectionId(), c.direction);
    }
}

// Builds the JSON of one input condition, leaving out the member named by without. With the
// default empty name no member matches and the text is complete.
std::string inputCondition(int id, bool condAnd, const std::string& without = "") {
    std::string json = "{";
    // The values are already JSON text and are written without quotes, so a string value added
    // here would have to bring its own.
    const std::pair<std::string, std::string> members[] = {
        {"id", std::to_string(id)}, {"operationKeyId", "7"},
        {"triggerType", "1"},       {"condAnd", condAnd ? "true" : "false"},
        {"directionBit", "990"},    {"directionInputType", "2"},
        {"useKey", "true"},         {"acceptFrameCount", "6"}};
    for (const auto& [key, value] : members) {
        if (key == without) continue;
        // A length of 1 means that just the opening brace has been written. Testing the length
        // instead of the loop position keeps the commas right when "id", the first member, is the
        // one left out.
        if (json.size() > 1) json += ", ";
        json += "\"" + key + "\": " + value;
    }
    return json + "}";
}

// A complete condition is read first, to show that the helper's text is valid. Without that, the
// null results in the loop below could come from a mistake in the text and not from the missing
// member.
TEST(ObjectInputConditionData, EveryMemberIsRequired) {
    const auto condition = ObjectInputConditionData::create(parseJson(inputCondition(3, true)));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->getId(), 3u);
    EXPECT_EQ(condition->getOperationKeyId(), 7);
    EXPECT_EQ(condition->getTriggerType(), ObjectInputConditionData::EnumTriggerType::Triggered);
    EXPECT_TRUE(condition->getCondAnd());
    EXPECT_EQ(condition->getDirectionBit(), 990u);
    EXPECT_EQ(condition->getDirectionInputType(),
              ObjectInputConditionData::EnumDirectionInputType::RightStick);
    EXPECT_TRUE(condition->getUseKey());
    EXPECT_EQ(condition->getAcceptFrameCount(), 6u);

    // The names must match those in inputCondition exactly, because a name that matches nothing
    // would leave the text complete and create would return a record.
    for (const char* key : {"id", "operationKeyId", "triggerType", "condAnd", "directionBit",
                            "directionInputType", "useKey", "acceptFrameCount"}) {
        SCOPED_TRACE(key);
        // Each key gets its own capture, so a message about an earlier key cannot satisfy the
        // check for this one.
        LogCapture log;
        EXPECT_EQ(ObjectInputConditionData::create(parseJson(inputCondition(3, true, key))), nullptr);
        EXPECT_TRUE(log.contains(std::string("no \"") + key + "\""));
    }
}

// A link whose conditions have the given condAnd values, ids 1, 2, ...
std::string linkWith(const std::vector<bool>& inputAnd, const std::vector<bool>& linkAnd) {
    // Both lists number their conditions from 1 by position, so the ids in a group show directly
    // which conditions went into it. The link conditions all use type 18, a kind the factory
    // builds.
    std::string inputs, links;
    for (size_t i = 0; i < inputAnd.size(); ++i)
        inputs += (i ? "," : "") + inputCondition(static_cast<int>(i + 1), inputAnd[i]);
    for (size_t i = 0; i < linkAnd.size(); ++i)
        links += std::string(i ? "," : "") + R"({"type": 18, "id": )" + std::to_string(i + 1) +
                 R"(, "condAnd": )" + (linkAnd[i] ? "true" : "false") + "}";
    return R"({"id": 1, "actionIdPair": [1, 2], "inputConditionList": [)" + inputs +
           R"(], "linkConditionList": [)" + links + "]}";
}

// Reduces the groups to their ids, keeping the order of groups and members, so that they can be
// compared with a plain nested vector. A group without conditions would show up as an empty inner
// vector and not vanish.
template <class T>
std::vector<std::vector<uint32_t>> groupIds(const ConditionGroupList<T>& groups) {
    std::vector<std::vector<uint32_t>> ids;
    for (const auto& group : groups) {
        ids.emplace_back();
        for (const auto& condition : group) ids.back().push_back(condition->getId());
    }
    return ids;
}

// A condition with condAnd true keeps its group open for the next one, and false closes the group
// after adding the condition itself. Both condition lists are given the same flags and must be
// grouped alike.
TEST(ObjectActionLinkData, ConditionsFormAndGroupsClosedByCondAndFalse) {
    using Groups = std::vector<std::vector<uint32_t>>;
    struct Case {
        std::vector<bool> condAnd;
        Groups groups;
    };
    // For true, false, true, true, condition 1 leaves the group open and 2 closes it, giving {1,
    // 2}. Then 3 and 4 are collected, and the list ends while their group is still open. Such an
    // unfinished group is kept, as {3, 4}, and an empty list gives no groups at all.
    const Case cases[] = {
        {{true, false, true, true}, {{1, 2}, {3, 4}}},
        {{false, false}, {{1}, {2}}},
        {{true}, {{1}}},
        {{}, {}},
        {{false, true, true, false, false}, {{1}, {2, 3, 4}, {5}}},
        {{true, true, true}, {{1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.condAnd));
        const auto link = ObjectActionLinkData::create(parseJson(linkWith(c.condAnd, c.condAnd)));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(groupIds(link->getInputConditionGroupList()), c.groups);
        EXPECT_EQ(groupIds(link->getLinkConditionGroupList()), c.groups);
    }
}

TEST(ObjectActionLinkData, InputConditionsMissingAMemberAreLeftOutAndRepeatedIdsMoveLast) {
    LogCapture log;
    // Condition 2 lacks a member and is dropped. The later condition 1 takes the place of the
    // earlier one at the end of the order, leaving 3 and then 1, both with condAnd false, so each
    // closes a group of its own. Had the first condition 1 stayed, its condAnd of true would have
    // joined it with 3.
    const std::string json = R"({"id": 1, "actionIdPair": [1, 2], "inputConditionList": [)" +
                             inputCondition(1, true) + "," + inputCondition(2, false, "acceptFrameCount") +
                             "," + inputCondition(3, false) + "," + inputCondition(1, false) + "]}";
    const auto link = ObjectActionLinkData::create(parseJson(json));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getInputConditionList().size(), 2u);
    // The second condition 1 replaced the first and is grouped after 3.
    EXPECT_EQ(groupIds(link->getInputConditionGroupList()), (std::vector<std::vector<uint32_t>>{{3}, {1}}));
    EXPECT_TRUE(log.contains("no \"acceptFrameCount\""));
}

// The pair may be a plain list of ids or a list of [type, id] entries, from which the second
// number is taken. The plain list wins when both are present.
TEST(ObjectActionLinkData, ActionIdPairFromEitherKey) {
    struct Case {
        const char* keys;
        std::vector<int> pair;
    };
    // The entry [2] has no second number and gives 0 instead of shortening the pair, so the
    // previous id keeps its place. An empty list or no key at all gives an empty pair.
    const Case cases[] = {
        {R"("actionIdPair": [4, 9])", {4, 9}},
        {R"("typeIdPair": [[0, 4], [0, 9]])", {4, 9}},
        {R"("actionIdPair": [4, 9], "typeIdPair": [[0, 5], [0, 6]])", {4, 9}},
        {R"("typeIdPair": [[0, 4], [2]])", {4, 0}},
        {R"("typeIdPair": [])", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // For the empty row keys[0] is the terminating zero, so no comma is written after the id
        // and the text stays valid JSON.
        const auto link = ObjectActionLinkData::create(
            parseJson(std::string(R"({"id": 8)") + (c.keys[0] ? ", " : "") + c.keys + "}"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->getActionIdPair(), c.pair);
    }

    const auto link = ObjectActionLinkData::create(parseJson(R"({"id": 8, "actionIdPair": [4, 9]})"));
    EXPECT_EQ(link->getPrevActionId(), 4);
    EXPECT_EQ(link->getNextActionId(), 9);
    // Replacing the pair must show in both getters, so they have to read the stored pair on each
    // call. The -1 is accepted as an id like any other number.
    link->setActionIdPair({-1, 12});
    EXPECT_EQ(link->getPrevActionId(), -1);
    EXPECT_EQ(link->getNextActionId(), 12);
}

// The pair has a single id, so index 1, which getNextActionId reads, lies past the end, and -1
// lies before the start. Both must be caught before the vector is indexed.
TEST(ObjectActionLinkData, IndexOutsideThePairGivesMinusOneAndALogLine) {
    const auto link = ObjectActionLinkData::create(parseJson(R"({"id": 8, "actionIdPair": [4]})"));
    LogCapture log;
    EXPECT_EQ(link->getNextActionId(), -1);
    EXPECT_EQ(link->getActionIdPair(-1), -1);
    // The capture was made after the link, so the two lines come from the two getter calls, one
    // for each bad index.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.contains("action link 8 has no action id at index 1"));
}

TEST(ObjectActionLinkData, ReadsItsOtherKeys) {
    // The coordinate lists differ in length, and one is empty, because they are kept just as
    // written and not forced into pairs. The text has no condition lists, which must read as empty
    // ones.
    const auto link = ObjectActionLinkData::create(parseJson(R"({"id": 2, "actionIdPair": [1, 2],
        "priority": 3, "a": 4, "r": 5, "g": 6, "b": 7, "changeConditionType": 1, "noInput": true,
        "useInput": true, "memo": "to jump", "coordList": [[1, 2], [], [3, 4, 5]]})"));
    EXPECT_EQ(link->getId(), 2u);
    EXPECT_EQ(link->getPriority(), 3);
    EXPECT_EQ(link->getA(), 4);
    EXPECT_EQ(link->getB(), 7);
    EXPECT_EQ(link->getChangeConditionType(),
              ObjectActionLinkData::EnumChangeConditionType::InputOrLinkCondition);
    EXPECT_TRUE(link->getNoInput());
    EXPECT_TRUE(link->getUseInput());
    EXPECT_EQ(link->getMemo(), "to jump");
    EXPECT_EQ(link->getCoordList(), (std::vector<std::vector<int>>{{1, 2}, {}, {3, 4, 5}}));
    EXPECT_TRUE(link->getInputConditionList().empty());
    EXPECT_TRUE(link->getLinkConditionGroupList().empty());
}

// The action ids must keep the order of the file, and the coordinates are compared as floats, with
// values that a float holds exactly.
TEST(ObjectActionGroupData, ReadsItsKeys) {
    const auto group = ObjectActionGroupData::create(parseJson(
        R"({"id": 3, "name": "jumps", "actionIdList": [4, 5, 9], "x": 1.5, "y": 2, "width": 30, "height": 40})"));
    EXPECT_EQ(group->getId(), 3u);
    EXPECT_EQ(group->getName(), "jumps");
    EXPECT_EQ(group->getActionIdList(), (std::vector<int>{4, 5, 9}));
    EXPECT_EQ(group->getX(), 1.5f);
    EXPECT_EQ(group->getWidth(), 30.0f);
}

}  // namespace
}  // namespace zerv::data
