/*
 * Checks how an object definition is read from JSON and how its contents are looked up afterwards.
 * The tests build a definition from a few members, then ask it for values, actions, links,
 * variables, switches or group bits. Three rules recur: missing keys take defaults, a later entry
 * replaces an earlier one with the same id, and folders group entries without being results of
 * variable or switch lookups. The last tests cover flattening of physics part folders and the
 * project, which holds the objects themselves in folder trees.
 */
#include "data/ObjectData.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/JsonReader.h"
#include "data/ProjectData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// Wraps bare members, given without braces, in a definition with id 5. The separating comma is
// added only when there are members, so an empty string gives a valid definition with just its
// head.
engine::RefPtr<ObjectData> object(const std::string& members) {
    return ObjectData::create(parseJson(R"({"id": 5, "name": "Hero", "folder": false)" +
                                        (members.empty() ? "" : ", " + members) + "}"));
}

// Gives most keys a value that differs from its default, so a getter that reads the wrong key
// shows up. Some keys are left out on purpose, and their getters are checked for the default in
// between.
TEST(ObjectData, ReadsTheObjectsKeys) {
    const auto hero = object(R"("group": 1, "animationId": 7, "operatable": true, "priority": 3,
        "dispPriority": 4, "initialActionId": 2, "hitObjectGroupBit": 6, "collideWithObjectGroupBit": 3,
        "collideWithTileGroupBit": 1, "initialDisplayDirectionFlag": true, "initialDisplayDirection": 90.5,
        "memo": "the hero", "testplayOnly": true, "appearCondition": 1, "appearConditionTileCount": 2,
        "reappearCondition": 3, "reappearConditionTileCount": 4, "hp": 10, "maxHp": 20, "minAttack": 1,
        "maxAttack": 5, "initialDamageRate": 100, "damageVariationValue": 3, "critical": true,
        "criticalIncidence": 0.25, "criticalRatio": 1.5, "moveType": 2, "normalAccelMove": true,
        "slipOnSlope": true, "moveAroundWithinDots": true, "dotsToMoveAround": 8, "upMoveKeyId": 9,
        "rightTurnKeyId": 16, "horizontalMove": 1.25, "gravity": 0.5, "jumpInitialSpeed": 7,
        "movableWhenJumping": true, "fallOnCollideWithWall": false, "jumpInputOperationKeyId": 3,
        "affectInputDuration300": 30, "invincibleOnDamaged": true, "invincibleDuration300": 300,
        "winkWhenInvincible": true, "winkInterval300": 15, "afterimage": true, "afterimageCount": 4,
        "afterimageInterval": 2.5, "afterimageDuration300": 60, "fillAfterimage": true,
        "fillAfterimageA": 511, "fillAfterimageR": -1, "fillAfterimageG": 128, "fillAfterimageB": 0,
        "fadeoutAfterimage": true, "fadeoutAfterimageStart300": 12.5, "useAnimationAfterimage": true,
        "afterimageAnimationId": 11, "followType": 1, "followIntervalByTime300": 3.5,
        "followIntervalByLocusLength": 4.5, "childDamageType": 2, "unattackableToParent": true,
        "takeoverDispDirection": true, "takeoverScaling": true, "disappearWhenHp0": true,
        "disappearCameraMarginTileCount": 2, "fixedInCamera": true, "limitFalldownAmount": true,
        "maxFalldownAmount": 9.5, "pushedbackByObject": true, "takeoverStatesAtSceneEnd": true,
        "disappearSettingFlag": true, "physicsSettingFlag": true, "priorityInPhysics": 6,
        "commonActionSettingFlag": true, "moveRestrictionSettingFlag": true)");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getId(), 5u);
    EXPECT_EQ(hero->getName(), "Hero");
    EXPECT_FALSE(hero->getFolder());
    // An object that is no folder has no child table at all, whereas a folder without children has
    // an empty one.
    EXPECT_EQ(hero->getChildren(), nullptr);
    EXPECT_EQ(hero->getGroup(), ObjectData::EnumObjGroup::Enemy);
    EXPECT_EQ(hero->getAnimationId(), 7);
    EXPECT_TRUE(hero->getOperatable());
    EXPECT_EQ(hero->getPriority(), 3);
    EXPECT_EQ(hero->getDispPriority(), 4);
    EXPECT_EQ(hero->getInitialActionId(), 2);
    EXPECT_EQ(hero->getHitObjectGroupBit(), 6);
    EXPECT_EQ(hero->getCollideWithTileGroupBit(), 1);
    EXPECT_TRUE(hero->getInitialDisplayDirectionFlag());
    EXPECT_EQ(hero->getInitialDisplayDirection(), 90.5);
    EXPECT_EQ(hero->getMemo(), "the hero");
    EXPECT_TRUE(hero->getTestplayOnly());
    // The braced number names an enum value without needing its enumerator, which C++17 allows for
    // an enum with a fixed underlying type.
    EXPECT_EQ(hero->getAppearCondition(), ObjectData::EnumAppearCondition{1});
    EXPECT_EQ(hero->getReappearConditionTileCount(), 4);
    EXPECT_EQ(hero->getHp(), 10);
    EXPECT_EQ(hero->getMaxHp(), 20);
    EXPECT_EQ(hero->getMinAttack(), 1);
    EXPECT_EQ(hero->getMaxAttack(), 5);
    EXPECT_EQ(hero->getDamageVariationValue(), 3);
    EXPECT_EQ(hero->getCriticalIncidence(), 0.25);
    EXPECT_EQ(hero->getCriticalRatio(), 1.5);
    EXPECT_EQ(hero->getMoveType(), ObjectData::EnumMoveType{2});
    EXPECT_TRUE(hero->getNormalAccelMove());
    // Not among the keys above, unlike "normalAccelMove" beside it, so it reads as false.
    EXPECT_FALSE(hero->getTankAccelMove());
    EXPECT_TRUE(hero->getMoveAroundWithinDots());
    EXPECT_EQ(hero->getDotsToMoveAround(), 8);
    EXPECT_EQ(hero->getUpMoveKeyId(), 9);
    EXPECT_EQ(hero->getRightTurnKeyId(), 16);
    EXPECT_EQ(hero->getHorizontalMove(), 1.25);
    EXPECT_EQ(hero->getGravity(), 0.5);
    EXPECT_EQ(hero->getJumpInitialSpeed(), 7.0);
    EXPECT_FALSE(hero->getFallOnCollideWithWall());
    // Left out above and still true: this flag and its wall counterpart default to true, which is
    // why the wall flag is given as false.
    EXPECT_TRUE(hero->getFallOnCollideWithHitbox());
    EXPECT_EQ(hero->getJumpInputOperationKeyId(), 3);
    EXPECT_EQ(hero->getWinkInterval300(), 15);
    EXPECT_EQ(hero->getAfterimageInterval(), 2.5);
    // Only the low eight bits of a colour part are kept: 511 is 0x1FF and leaves 255, and -1 has
    // all bits set and also leaves 255. Clamping to the range would have turned -1 into 0. A value
    // already in range, such as 128, is unchanged.
    EXPECT_EQ(hero->getFillAfterimageA(), 255);
    EXPECT_EQ(hero->getFillAfterimageR(), 255);
    EXPECT_EQ(hero->getFillAfterimageG(), 128);
    EXPECT_EQ(hero->getFadeoutAfterimageStart300(), 12.5);
    // The key is given as true but the getter returns a number, so true arrives as 1.
    EXPECT_EQ(hero->getUseAnimationAfterimage(), 1);
    EXPECT_EQ(hero->getFollowType(), ObjectData::EnumFollowType{1});
    EXPECT_EQ(hero->getFollowIntervalByLocusLength(), 4.5);
    EXPECT_EQ(hero->getChildDamageType(), ObjectData::EnumChildDamageType{2});
    EXPECT_TRUE(hero->getTakeoverDispDirection());
    // Left out between two neighbours that are set, so it would read true if it were tied to
    // either of their keys.
    EXPECT_FALSE(hero->getTakeoverAngle());
    EXPECT_TRUE(hero->getTakeoverScaling());
    EXPECT_EQ(hero->getMaxFalldownAmount(), 9.5);
    EXPECT_TRUE(hero->getPushedbackByObject());
    EXPECT_TRUE(hero->getTakeoverStatesAtSceneEnd());
    EXPECT_TRUE(hero->getDisappearSettingFlag());
    EXPECT_FALSE(hero->getFireBulletSettingFlag());
    EXPECT_TRUE(hero->getPhysicsSettingFlag());
    EXPECT_EQ(hero->getPriorityInPhysics(), 6);
    EXPECT_TRUE(hero->getCommonActionSettingFlag());
    EXPECT_TRUE(hero->getMoveRestrictionSettingFlag());
}

// Covers definitions that lack keys, and definitions that use an older name for a key.
TEST(ObjectData, AbsentKeysTakeTheirDefaultsAndOlderNames) {
    const auto bare = object("");
    EXPECT_EQ(bare->getDispPriority(), 0);
    EXPECT_EQ(bare->getDotsToMoveAround(), 0);
    EXPECT_EQ(bare->getPriorityInPhysics(), 0);
    // The two exceptions among these defaults: without their keys the object does fall on hitting
    // a wall or a hitbox.
    EXPECT_TRUE(bare->getFallOnCollideWithWall());
    EXPECT_TRUE(bare->getFallOnCollideWithHitbox());
    EXPECT_FALSE(bare->getMoveRestrictionSettingFlag());
    EXPECT_EQ(bare->getMinAttack(), 0);
    EXPECT_EQ(bare->getWinkInterval300(), 0);
    EXPECT_EQ(bare->getUseAnimationAfterimage(), 0);
    EXPECT_TRUE(bare->getActionList().empty());
    EXPECT_TRUE(bare->getActionLinkList().empty());
    EXPECT_TRUE(bare->getVariableList().empty());

    // "initialAttack" stands in for "minAttack" only while the latter is missing. With both given,
    // 5 and 2, the newer key wins and the result is 2.
    EXPECT_EQ(object(R"("initialAttack": 5)")->getMinAttack(), 5);
    EXPECT_EQ(object(R"("initialAttack": 5, "minAttack": 2)")->getMinAttack(), 2);
    // The same rule for the wink interval: the older "winkDuration300" supplies 12 by itself, but
    // gives way to a "winkInterval300" of 4.
    EXPECT_EQ(object(R"("winkDuration300": 12)")->getWinkInterval300(), 12);
    EXPECT_EQ(object(R"("winkDuration300": 12, "winkInterval300": 4)")->getWinkInterval300(), 4);
}

// For a folder, only the head and the children are read. The 50 given as its "hp" is ignored and
// reads as 0, while the child's own 3 is read as usual.
TEST(ObjectData, AFolderReadsOnlyItsHeadAndChildren) {
    const auto folder = ObjectData::create(parseJson(R"({"id": 1, "name": "Enemies", "folder": true,
        "hp": 50, "children": [{"id": 2, "name": "Slime", "hp": 3},
                               {"id": 3, "name": "Bats", "folder": true}]})"));
    ASSERT_TRUE(folder->getFolder());
    EXPECT_EQ(folder->getHp(), 0);
    ASSERT_NE(folder->getChildren(), nullptr);
    EXPECT_EQ(FolderTree::findById(folder->getChildren(), 2u)->getHp(), 3);
    const ObjectData* bats = FolderTree::findById(folder->getChildren(), 3u);
    ASSERT_NE(bats, nullptr);
    ASSERT_NE(bats->getChildren(), nullptr);
    // The nested folder has no "children" key and still gets a table, an empty one, so code that
    // walks folders need not test for null.
    EXPECT_TRUE(bats->getChildren()->empty());
}

// Being loaded and being warned about are separate results: a link between actions of other kinds
// is left out silently, so both are false for it.
struct LinkCase {
    const char* link;
    bool loaded;
    bool warned;
};

TEST(ObjectData, OnlyLinksBetweenItsOwnActionsAreAdmitted) {
    // Each entry of "typeIdPair" is a kind and an action id, and kind 0 stands for the object's
    // own actions. One side with another kind, as in [[0, 3], [1, 7]], is enough to leave the link
    // out. An empty kind list excludes nothing, so a link with "actionIdPair" [3, 7] still loads.
    const LinkCase cases[] = {
        {R"("actionIdPair": [1, 2])", true, false},
        {R"("typeIdPair": [[0, 3], [0, 7]])", true, false},
        {R"("typeIdPair": [[0, 3], [1, 7]])", false, false},
        {R"("typeIdPair": [[2, 3], [0, 7]])", false, false},
        // The kind test also applies when "actionIdPair" is given.
        {R"("actionIdPair": [3, 7], "typeIdPair": [[0, 3], [1, 7]])", false, false},
        {R"("actionIdPair": [3, 7], "typeIdPair": [])", true, false},
        // A link that names no two actions cannot be followed.
        {R"("typeIdPair": [])", false, true},
        {R"("memo": "")", false, true},
        {R"("actionIdPair": [3])", false, true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        LogCapture log;
        const auto hero = object(std::string(R"("actionLinkList": [{"id": 4, )") + c.link + "}]");
        // The lookup shows whether the link was admitted: a link left out gives null under its id
        // 4.
        EXPECT_EQ(hero->getActionLinkData(4) != nullptr, c.loaded);
        EXPECT_EQ(log.contains("action link 4 names no previous and next action"), c.warned)
            << testing::PrintToString(log.lines);
    }
}

// Two entries share action id 1, and one link entry is a string instead of an object. Neither
// problem costs the definition its remaining entries.
TEST(ObjectData, ActionsLinksAndGroupsByIdAndLaterEntriesWin) {
    LogCapture log;
    const auto hero = object(R"("actionList": [{"id": 1, "name": "Stand"}, {"id": 2, "name": "Walk"},
                                               {"id": 1, "name": "Idle"}],
        "actionLinkList": [{"id": 1, "actionIdPair": [1, 2]}, "bad", {"id": 2, "actionIdPair": [2, 1]}],
        "actionGroupList": [{"id": 9, "name": "g", "actionIdList": [1, 2]}])");
    ASSERT_EQ(hero->getActionList().size(), 2u);
    // The later entry with id 1 replaces "Stand" and goes to the end, so "Walk" now comes first in
    // the table.
    EXPECT_EQ(hero->getActionList().begin()->second->getName(), "Walk");
    EXPECT_EQ(hero->getActionData(1)->getName(), "Idle");
    EXPECT_EQ(hero->getActionData(3), nullptr);
    EXPECT_EQ(hero->getActionLinkData(2)->getNextActionId(), 1);
    // The string between the two links is skipped, and the link after it is still read.
    EXPECT_EQ(hero->getActionLinkList().size(), 2u);
    EXPECT_EQ(hero->getActionGroupData(9)->getActionIdList().size(), 2u);
    // 1 is the id of an action inside the group, not of a group, so nothing is found.
    EXPECT_EQ(hero->getActionGroupData(1), nullptr);
    // Positions count from zero, so the string is element 1 of the link list.
    EXPECT_TRUE(log.contains("element 1 is not an object"));
}

// Variables: 1 "a"; folder 7 "f" holding 8 "b" and folder 9 "g" holding
// 7 "inner" (the folder's own id) and 10 "a" (a repeated name).
const char* kVariables = R"("variableList": [
    {"id": 1, "name": "a", "folder": false, "initialValue": 1},
    {"id": 7, "name": "f", "folder": true, "children": [
        {"id": 8, "name": "b", "folder": false},
        {"id": 9, "name": "g", "folder": true, "children": [
            {"id": 7, "name": "inner", "folder": false},
            {"id": 10, "name": "a", "folder": false}]}]},
    {"id": 11, "name": "empty", "folder": true}],
  "switchList": [
    {"id": 3, "name": "s", "folder": true, "children": [{"id": 3, "name": "t", "folder": false}]},
    {"id": 4, "name": "u", "folder": false}])";

// A folder's children are searched, but the folder itself is no match, even when its id or name is
// the one asked for. This matters because a folder and an entry inside it may share an id.
TEST(ObjectData, VariableAndSwitchLookupsSearchChildrenFirstAndNeverReturnFolders) {
    const auto hero = object(kVariables);
    struct IdCase {
        int id;
        const char* name;  // null: not found
    };
    // Id 7 belongs to both the folder "f" and the variable "inner" two levels down, and the
    // variable is returned. Ids 9 and 11 belong to folders alone, so they give null just like 12,
    // which does not occur.
    for (const IdCase& c : {IdCase{1, "a"}, IdCase{8, "b"}, IdCase{7, "inner"}, IdCase{10, "a"},
                            IdCase{9, nullptr}, IdCase{11, nullptr}, IdCase{12, nullptr}}) {
        SCOPED_TRACE(c.id);
        const VariableData* v = hero->getVariableData(c.id);
        if (!c.name) {
            EXPECT_EQ(v, nullptr);
        } else {
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->getName(), c.name);
        }
    }
    // By name, the first match in the same walk; folder names never match.
    EXPECT_EQ(hero->getVariableDataByName("a")->getId(), 1u);
    EXPECT_EQ(hero->getVariableDataByName("inner")->getId(), 7u);
    EXPECT_EQ(hero->getVariableDataByName("f"), nullptr);
    // Names are case-sensitive, so "A" does not find "a".
    EXPECT_EQ(hero->getVariableDataByName("A"), nullptr);

    // The switches follow the same rule: folder "s" and its child "t" both have id 3, and the
    // child is returned.
    EXPECT_EQ(hero->getSwitchData(3)->getName(), "t");
    EXPECT_EQ(hero->getSwitchDataByName("s"), nullptr);
    EXPECT_EQ(hero->getSwitchDataByName("u")->getId(), 4u);

    std::vector<uint32_t> ids;
    for (const auto& v : hero->getVariableArray()) ids.push_back(v->getId());
    // The array is flat and in the order of the walk, with each folder replaced by its contents:
    // 1, then 8 from "f", then 7 and 10 from "g". The empty folder 11 adds nothing.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 8, 7, 10}));
    ASSERT_EQ(hero->getSwitchArray().size(), 2u);
    EXPECT_EQ(hero->getSwitchArray()[0]->getName(), "t");
}

// The two names differ only by a trailing space and remain two variables. Nothing is trimmed and
// case is not folded.
TEST(ObjectData, NamesAreComparedByteForByte) {
    const auto hero = object(R"("variableList": [{"id": 1, "name": "HP", "folder": false},
                                                 {"id": 2, "name": "HP ", "folder": false}])");
    EXPECT_EQ(hero->getVariableDataByName("HP")->getId(), 1u);
    EXPECT_EQ(hero->getVariableDataByName("HP ")->getId(), 2u);
    EXPECT_EQ(hero->getVariableDataByName("hp"), nullptr);
}

TEST(ObjectData, GroupBitsAndCollisionTests) {
    struct GroupCase {
        int group;
        int bit;
    };
    // The bit is 1 shifted left by the group number, so group 4 gives 16. Group 31 lands on the
    // sign bit, which makes the int negative. Numbers outside 0 to 31 give 0 and must be ruled out
    // before shifting, because C++ leaves a shift by a negative amount or by the full width
    // undefined.
    for (const GroupCase& c : {GroupCase{0, 1}, GroupCase{1, 2}, GroupCase{4, 16}, GroupCase{31, INT32_MIN},
                               GroupCase{32, 0}, GroupCase{33, 0}, GroupCase{-1, 0}}) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(object(R"("group": )" + std::to_string(c.group))->getGroupBit(), c.bit);
    }
    const auto player = object(R"("group": 0, "collideWithObjectGroupBit": 2)");
    const auto enemy = object(R"("group": 1, "collideWithObjectGroupBit": 1)");
    const auto shy = object(R"("group": 1, "collideWithObjectGroupBit": 0)");
    EXPECT_TRUE(player->isGroupPlayer());
    EXPECT_FALSE(player->isGroupEnemy());
    EXPECT_TRUE(enemy->isGroupEnemy());
    // Each side's mask must hold the other's group bit. The player is group 0 with bit 1 and lists
    // 2; the enemy is group 1 with bit 2 and lists 1. Both tests succeed, so the answer is the
    // same from either side.
    EXPECT_TRUE(player->isCollideWith(enemy));
    EXPECT_TRUE(enemy->isCollideWith(player));
    // Only one side lists the other's group.
    EXPECT_FALSE(player->isCollideWith(shy));
    EXPECT_FALSE(shy->isCollideWith(player));
    // Without another object the answer is false, not a crash.
    EXPECT_FALSE(player->isCollideWith(nullptr));
    // Takes a group number and not a bit, and looks only at this object's own mask: group 1 has
    // bit 2, which is in the mask 2.
    EXPECT_TRUE(player->isCollideWithObjectGroup(1));
    // A group past 31 has no bit: no mask names it, not even as an alias.
    EXPECT_FALSE(player->isCollideWithObjectGroup(33));
    EXPECT_FALSE(player->isCollideWithObjectGroup(0));
}

// Folders 2, 4 and 6 disappear and their parts move up into one list, however deep they were
// nested. The order is that of the document: the priorities 5, 1, 2, 5 do not sort it.
TEST(ObjectData, PhysicsPartFoldersAreFlattened) {
    const rapidjson::Document doc = parseJson(R"([
        {"id": 1, "priority": 5},
        {"id": 2, "folder": true, "children": [
            {"id": 3, "priority": 1},
            {"id": 4, "folder": true, "children": [{"id": 5, "priority": 2}]},
            {"id": 6, "folder": true}]},
        {"id": 7, "priority": 5}])");
    std::vector<int> ids;
    // The result holds pointers to JSON values and not copies, so the document has to outlive the
    // loop.
    for (const rapidjson::Value* part : ObjectData::flattenPhysicsParts({doc.Begin(), doc.Size()}))
        ids.push_back(JsonReader(*part).getInt(NumberKind::Id, "id"));
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 5, 7}));
}

// Object 3 sits inside folder 2, so finding it by id or by name shows that the lookups go down
// into folders.
TEST(ObjectData, TheProjectHoldsObjectsInFolderTrees) {
    const auto project = ProjectData::create(parseJson(R"({"objectList": [
            {"id": 1, "name": "Hero", "hp": 3},
            {"id": 2, "name": "Enemies", "folder": true, "children": [{"id": 3, "name": "Slime"}]}],
        "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})"),
                                             "game/");
    ASSERT_NE(project, nullptr);
    // Counts the top level only: the hero and the folder, without the object inside it.
    EXPECT_EQ(project->getObjectList().size(), 2u);
    EXPECT_EQ(project->getObjectData(1)->getHp(), 3);
    EXPECT_EQ(project->getObjectData(3)->getName(), "Slime");
    // Unlike the variable and switch lookups, this one does return a folder, so a caller that
    // needs a real object has to check the flag.
    EXPECT_TRUE(project->getObjectData(2)->getFolder());
    EXPECT_EQ(project->getObjectDataByName("Slime")->getId(), 3u);
    EXPECT_EQ(project->getObjectData(4), nullptr);
    std::vector<uint32_t> ids;
    for (const auto& o : project->getObjectArray()) ids.push_back(o->getId());
    // The array leaves the folder out and puts its child in its place, giving 1 and 3.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3}));
}

}  // namespace
}  // namespace zerv::data
