/*
 * Builds tilesets and tiles from small JSON texts and checks what they answer afterwards. A
 * tileset turns a cell into an index, column + row * columns, and uses that index to look up wall
 * bits and tile data. Tiles are tested for their defaults, group bits, animation timing and the
 * switch and variable lists that a flag turns on. The conditions and assignments held in those
 * lists are also created on their own, to test comparisons, script choice and arithmetic. Several
 * tests capture the log, since malformed input is reported there while parsing goes on.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <string>

#include "DataTestSupport.h"
#include "data/TileData.h"
#include "data/TilesetData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using WallSet = TilesetData::WallSet;

// The members a tile object always carries, with the given ones in front.
std::string tileJson(const std::string& members) {
    // The comma is added only when members are given, so an empty string still makes valid JSON.
    // Optional members such as tileGroup, moveX and tileAnimation are not in the fixed part; a
    // test that needs them passes them in.
    return "{" + members + (members.empty() ? "" : ",") +
           R"("conditionType": 0, "areaAttributeFlag": false, "areaAttribute": 0,
              "moveSpeedChanged": false, "moveSpeedChange": 0, "jumpChanged": false, "jumpChange": 0,
              "slipChanged": false, "slipChange": 0, "getDead": false, "hpChanged": false, "hpChange": 0,
              "gravityEffectChanged": false, "gravityEffectChange": 0, "a": 255, "r": 255, "g": 255, "b": 255,
              "physicsRepulsion": 0.5, "physicsFriction": 0.25, "memo": "", "gimmickDescription": "",
              "playerMoveType": 1, "tileAttackAreaTouched": false, "timePassed": false, "passedTime": 0,
              "changeTileType": 1, "changeTileX": 0, "changeTileY": 0, "playSe": false, "playSeId": 0,
              "appearObject": false, "appearObjectId": 0, "showEffect": false, "showEffectId": 0,
              "showParticle": false, "showParticleId": 0, "gimmickMemo": ""})";
}

engine::RefPtr<TileData> makeTile(const std::string& members) {
    return TileData::create(parseJson(tileJson(members)));
}

// Each of the 16 wall entries equals its own index, so a returned number shows which entry was
// read as well as its bits.
TEST(TilesetData, WallBitsAreKeptByTileIndex) {
    const auto tileset = TilesetData::create(parseJson(R"({"id": 2, "name": "field", "folder": false,
        "tilesetType": 1, "imageId": 5, "memo": "m", "horzTileCount": 8, "vertTileCount": 2,
        "wallSetting": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]})"));
    ASSERT_NE(tileset, nullptr);
    EXPECT_EQ(tileset->getTilesetType(), TilesetData::EnumTilesetType::Gimmick);
    EXPECT_EQ(tileset->getImageId(), 5);
    // Cell (3, 1) of an 8-column grid is index 3 + 1 x 8.
    EXPECT_EQ(tileset->getTileIndex(3, 1), 11);
    EXPECT_EQ(tileset->getWallSetting(tileset->getTileIndex(3, 1)), 11);
    // 15 has all four side bits set, which is the solid wall.
    EXPECT_EQ(tileset->getWallSetting(15), TilesetData::WALL_SOLID);
    // Outside the list: no walls.
    EXPECT_EQ(tileset->getWallSetting(16), 0);
    // A negative index must be caught as well as one past the end; both read as a cell without
    // walls, also when a single side is asked for.
    EXPECT_EQ(tileset->getWallSetting(-1), 0);
    EXPECT_FALSE(tileset->getWallSetting(16, WallSet::Up));

    struct Side {
        WallSet side;
        bool wall;
    };
    // Bits 6: left and right only.
    for (const Side& s : {Side{WallSet::Up, false}, Side{WallSet::Left, true}, Side{WallSet::Right, true},
                          Side{WallSet::Down, false}}) {
        // 6 is 2 + 4, the bits of the left and right sides, so up and down report no wall.
        EXPECT_EQ(tileset->getWallSetting(6, s.side), s.wall) << static_cast<int>(s.side);
    }
    // 8 is the bit of the lower side alone.
    EXPECT_TRUE(tileset->getWallSetting(8, WallSet::Down));
    EXPECT_FALSE(tileset->getWallSetting(8, WallSet::Up));
}

// Member names are read as decimal numbers and may have leading zeros, unlike in
// ProjectData::isNumber, which refuses "012". Two names for the same number are one entry, and the
// later one wins.
TEST(TilesetData, TileDataIsKeyedByTheDecimalMemberName) {
    LogCapture log;
    const auto tileset = TilesetData::create(parseJson(std::string(R"({"id": 2, "name": "t", "folder": false,
        "tilesetType": 3, "imageId": 1, "memo": "", "horzTileCount": 10, "vertTileCount": 4,
        "tileData": {"007": )") + tileJson(R"("tileGroup": 1)") +
                                                       R"(, "14": )" + tileJson(R"("tileGroup": 2)") +
                                                       R"(, "7": )" + tileJson(R"("tileGroup": 3)") + "}}"));
    ASSERT_NE(tileset, nullptr);
    // "007" is index 7; the later "7" replaces it.
    ASSERT_NE(tileset->getTileData(7), nullptr);
    EXPECT_EQ(tileset->getTileData(7)->getGroup(), 3);
    // Three members leave two entries, 7 and 14.
    EXPECT_EQ(tileset->getTileDataList().size(), 2u);
    // By cell: (4, 1) of a 10-column grid is index 14.
    ASSERT_NE(tileset->getTileData(4, 1), nullptr);
    EXPECT_EQ(tileset->getTileData(4, 1)->getGroup(), 2);
    // An index without an entry gives null, not a default tile, so callers have to check.
    EXPECT_EQ(tileset->getTileData(0), nullptr);
    EXPECT_FALSE(log.contains("not a number"));
}

TEST(TilesetData, AbsentListsAreEmptyAndFoldersReadOnlyTheirHead) {
    // Neither wallSetting nor tileData is present here. Both lists then read as empty, and a
    // tileset that is not a folder has null children.
    const auto tileset = TilesetData::create(parseJson(R"({"id": 1, "name": "t", "folder": false,
        "tilesetType": 0, "imageId": 1, "memo": "", "horzTileCount": 2, "vertTileCount": 2})"));
    EXPECT_TRUE(tileset->getWallSetting().empty());
    EXPECT_TRUE(tileset->getTileDataList().empty());
    EXPECT_EQ(tileset->getChildren(), nullptr);

    const auto folder = TilesetData::create(parseJson(R"({"id": 9, "name": "dir", "folder": true,
        "horzTileCount": 5, "children": [{"id": 10, "name": "inner", "folder": false, "tilesetType": 1,
        "imageId": 2, "memo": "", "horzTileCount": 4, "vertTileCount": 4}]})"));
    // The folder's JSON says 5 columns, but a folder skips the tileset members, so the count stays
    // 0.
    EXPECT_EQ(folder->getHorzTileCount(), 0);
    // The type was not given in the JSON either; 3 is the value a folder is left with.
    EXPECT_EQ(static_cast<int>(folder->getTilesetType()), 3);
    // Children are parsed as full tilesets, so the inner one does have its column count.
    const TilesetData* inner = FolderTree::findByName(folder->getChildren(), "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getHorzTileCount(), 4);
}

TEST(TileData, OptionalMembersKeepTheirDefaults) {
    const auto tile = makeTile("");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTargetObjectGroupBit(), 0);  // reaches no object
    EXPECT_EQ(tile->getGroup(), 0);
    // A tile without a group is in group 0, whose bit is 1. It therefore still belongs to a group,
    // although its own target masks are 0 and reach nothing.
    EXPECT_EQ(tile->getGroupBit(), 1);
    EXPECT_EQ(tile->getGimmickTargetObjectGroupBit(), 0);
    EXPECT_FALSE(tile->getMoveXFlag());
    EXPECT_FALSE(tile->getTriggerPeriodically());
    EXPECT_TRUE(tile->getTileAnimationData().empty());
    // Without frames the cycle length is 0, and asking for a frame gives null instead of taking a
    // remainder by zero.
    EXPECT_EQ(tile->getTileAnimationMaxFrame300(), 0);
    EXPECT_EQ(tile->getTileAnimationFrame(1.0), nullptr);
    EXPECT_EQ(tile->getPhysicsRepulsion(), 0.5);
    EXPECT_EQ(tile->getPhysicsFriction(), 0.25);
    EXPECT_EQ(tile->getPlayerMoveType(), TileData::EnumPlayerMoveType::TouchStart);
}

// Groups past 0 to 31 have no bit: no object's mask names them.
TEST(TileData, GroupBitIsTheGroupsBitAndNoneOutsideZeroTo31) {
    struct Case {
        int group;
        uint32_t bit;
    };
    // Bit 31 makes the int negative, so the results are compared as unsigned. Shifting a 32-bit 1
    // by 33 or by -1 is undefined in C++, so those groups have to yield 0 without such a shift.
    for (const Case& c :
         {Case{0, 1u}, Case{5, 32u}, Case{31, 0x80000000u}, Case{33, 0u}, Case{-1, 0u}}) {
        const auto tile = makeTile(R"("tileGroup": )" + std::to_string(c.group));
        EXPECT_EQ(static_cast<uint32_t>(tile->getGroupBit()), c.bit) << c.group;
    }
}

// 3 and 2 are written without a decimal point, which rapidjson stores as integers, yet they must
// be readable as doubles. The two masks are separate: 6 names groups 1 and 2, 9 names groups 0 and
// 3.
TEST(TileData, NumbersReadFromAnyNumericForm) {
    const auto tile = makeTile(R"("moveX": 3, "moveXFlag": true, "moveY": -1.5, "moveYFlag": true,
        "triggerPeriod": 2, "triggerPeriodically": true, "objectGroupBit": 6, "gimmickObjectGroupBit": 9)");
    EXPECT_TRUE(tile->getMoveXFlag());
    EXPECT_EQ(tile->getMoveX(), 3.0);
    EXPECT_EQ(tile->getMoveY(), -1.5);
    EXPECT_EQ(tile->getTriggerPeriod(), 2.0);
    EXPECT_EQ(tile->getTargetObjectGroupBit(), 6);
    EXPECT_EQ(tile->getGimmickTargetObjectGroupBit(), 9);
}

TEST(TileData, AnimationFrameFollowsTheCycle) {
    const auto tile = makeTile(R"("tileAnimation": [[1, 0, 30], [2, 0, 60], [3, 0, 30]])");
    // The third number of an entry is its duration in units of 1/300 second, so the cycle is 30 +
    // 60 + 30 = 120 units, or 0.4 seconds.
    EXPECT_EQ(tile->getTileAnimationMaxFrame300(), 120);
    struct Case {
        double seconds;
        int x;  // the frame shown
    };
    // The frames cover units 0 to 30, 30 to 90 and 90 to 120, and a boundary belongs to the later
    // frame: 0.1 s is unit 30, frame 2. Time wraps: 0.5 s is unit 150, which is 30 in the second
    // cycle. 1e9 s is 3e11 units, more than a 32-bit int holds, and a multiple of 120, so frame 1
    // shows.
    for (const Case& c : {Case{0.0, 1}, Case{0.099, 1}, Case{0.1, 2}, Case{0.25, 2}, Case{0.299, 2},
                          Case{0.3, 3}, Case{0.399, 3}, Case{0.4, 1}, Case{0.5, 2}, Case{1e9, 1}}) {
        const TileAnimationData* frame = tile->getTileAnimationFrame(c.seconds);
        ASSERT_NE(frame, nullptr) << c.seconds;
        EXPECT_EQ(frame->getX(), c.x) << c.seconds;
    }
    // Not-a-number has no place in the cycle, so no frame is returned even though the tile has
    // some.
    EXPECT_EQ(tile->getTileAnimationFrame(std::numeric_limits<double>::quiet_NaN()), nullptr);
}

// An entry that is too short, or not an array at all, still makes a frame, so later frames keep
// their positions in the list. The problem is logged.
TEST(TileData, ShortAnimationEntriesReadMissingNumbersAsZero) {
    LogCapture log;
    const auto tile = makeTile(R"("tileAnimation": [[4, 5], [6], "x", [7, 8, 9]])");
    const auto& frames = tile->getTileAnimationData();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0]->getX(), 4);
    EXPECT_EQ(frames[0]->getY(), 5);
    EXPECT_EQ(frames[0]->getFrame300(), 0);
    EXPECT_EQ(frames[1]->getX(), 6);
    EXPECT_EQ(frames[1]->getY(), 0);
    EXPECT_EQ(frames[2]->getX(), 0);
    EXPECT_EQ(frames[3]->getFrame300(), 9);
    // Only the last entry has a duration, so the cycle is 0 + 0 + 0 + 9.
    EXPECT_EQ(tile->getTileAnimationMaxFrame300(), 9);
    EXPECT_TRUE(log.contains("tile animation frame holds"));
}

TEST(TileData, ListsAreReadOnlyWhenTheirFlagIsOn) {
    // The member is spelled "swtch" in the data. The negative ids are special values: -6 stands
    // for the objects touching the tile and qualifier -2 for all of them, as checked below.
    const char* condition = R"({"swtch": true, "switchObjectId": -6, "switchId": 3, "switchValue": 2,
        "switchQualifierId": -2, "variableObjectId": 0, "variableId": 0, "variableQualifierId": -1,
        "compareOperator": 0, "compareValueType": 0, "comparedValue": 0, "comparedVariableObjectId": 0,
        "comparedVariableId": 0, "comparedVariableQualifierId": -1})";
    const char* assign = R"({"swtch": true, "switchObjectId": 0, "switchQualifierId": -1, "switchId": 4,
        "switchValue": 2})";
    const std::string lists = std::string(R"("switchVariableConditionList": [)") + condition +
                              R"(], "switchVariableAssignList": [)" + assign + "]";
    // Both tiles carry the same filled lists and differ only in the two flags. With a flag off its
    // list is dropped during parsing, so the getters return empty lists.
    const auto off = makeTile(lists + R"(, "switchVariableCondition": false, "switchVariableAssign": false)");
    EXPECT_TRUE(off->getSwitchVariableConditionList().empty());
    EXPECT_TRUE(off->getSwitchVariableAssignList().empty());
    // The assign flag is kept as a number, so it is compared with 0 and 1.
    EXPECT_EQ(off->getSwitchVariableAssign(), 0);

    const auto on = makeTile(lists + R"(, "switchVariableCondition": true, "switchVariableAssign": true)");
    ASSERT_EQ(on->getSwitchVariableConditionList().size(), 1u);
    ASSERT_EQ(on->getSwitchVariableAssignList().size(), 1u);
    EXPECT_EQ(on->getSwitchVariableAssign(), 1);
    const TileSwitchVariableConditionData& c = *on->getSwitchVariableConditionList()[0];
    EXPECT_TRUE(c.getSwtch());
    EXPECT_EQ(c.getSwitchObjectId(), TileSwitchVariableConditionData::OWNER_TOUCHING_OBJECTS);
    EXPECT_EQ(c.getSwitchQualifierId(), TileSwitchVariableConditionData::EnumQualifierType::All);
    EXPECT_EQ(c.getSwitchId(), 3);
    const TileSwitchVariableAssignData& a = *on->getSwitchVariableAssignList()[0];
    EXPECT_EQ(a.getSwitchId(), 4);
    // Members the file leaves out read as 0.
    EXPECT_EQ(a.getRandomMax(), 0);
    EXPECT_EQ(a.getAssignScript(), "");
}

TEST(TileSwitchVariableConditionData, SwitchAndVariableTests) {
    // The fixed operand is 5 in every condition made here. The value type picks what is compared
    // against: 0 the fixed operand, 1 another variable's value, 2 not-a-number.
    const auto make = [](int switchValue, int op, int valueType) {
        return TileSwitchVariableConditionData::create(
            parseJson(R"({"swtch": false, "switchValue": )" + std::to_string(switchValue) +
                      R"(, "compareOperator": )" + std::to_string(op) + R"(, "compareValueType": )" +
                      std::to_string(valueType) + R"(, "comparedValue": 5})"));
    };
    struct SwitchCase {
        int switchValue;
        bool value;
        bool changed;
        bool holds;
    };
    // Switch value 0 asks for on and 1 for off. 2 asks for on and changed, 3 for off and changed,
    // so a switch that has simply stayed on fails 2. The unknown value 7 does not hold.
    for (const SwitchCase& c : {SwitchCase{0, true, false, true}, SwitchCase{0, false, true, false},
                                SwitchCase{1, false, false, true}, SwitchCase{2, true, true, true},
                                SwitchCase{2, true, false, false}, SwitchCase{3, false, true, true},
                                SwitchCase{3, true, true, false}, SwitchCase{7, true, true, false}}) {
        EXPECT_EQ(make(c.switchValue, 0, 0)->testSwitch(c.value, c.changed), c.holds)
            << c.switchValue << " " << c.value << " " << c.changed;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double other = 7;
    EXPECT_TRUE(make(0, 0, 0)->testVariable(4));          // 4 < 5
    EXPECT_FALSE(make(0, 4, 0)->testVariable(4));         // 4 > 5
    EXPECT_TRUE(make(0, 0, 1)->testVariable(4, &other));  // 4 < 7
    // Operator 5 is "not equal", and 4 does differ from 5, but this condition compares with
    // another variable and none is passed. A missing variable makes the test fail whatever the
    // operator.
    EXPECT_FALSE(make(0, 5, 1)->testVariable(4));         // no such variable
    // Not-a-number: only ==, <=, >= between two of them, != with one.
    EXPECT_TRUE(make(0, 2, 2)->testVariable(nan));
    // In plain C++ every one of these comparisons with not-a-number on both sides is false, so the
    // equal cases need handling of their own.
    EXPECT_TRUE(make(0, 1, 2)->testVariable(nan));
    EXPECT_FALSE(make(0, 0, 2)->testVariable(nan));
    EXPECT_TRUE(make(0, 5, 2)->testVariable(1));
    EXPECT_FALSE(make(0, 2, 2)->testVariable(1));
}

TEST(TileSwitchVariableAssignData, ScriptComesFromTheJavaScriptFormWhenCoffeeScriptIsUsed) {
    struct Case {
        const char* members;
        const char* script;
    };
    // The JavaScript text is taken only when useCoffeeScript is the boolean true. The number 1
    // does not count as true, and an absent flag means off; both fall back to assignScript.
    for (const Case& c :
         {Case{R"("useCoffeeScript": true, "javaScript": "a + 1", "assignScript": "a+1 #")", "a + 1"},
          Case{R"("useCoffeeScript": false, "javaScript": "x", "assignScript": "b * 2")", "b * 2"},
          Case{R"("useCoffeeScript": 1, "javaScript": "x", "assignScript": "c")", "c"},
          Case{R"("assignScript": "d")", "d"}}) {
        const auto assign = TileSwitchVariableAssignData::create(
            parseJson(std::string(R"({"variableAssignValueType": 3, )") + c.members + "}"));
        EXPECT_EQ(assign->getAssignScript(), c.script) << c.members;
        EXPECT_EQ(assign->getVariableAssignValueType(),
                  TileSwitchVariableAssignData::EnumVariableAssignValueType::Script);
    }
}

// Switch value 2 inverts the switch's current state. Operator 4 divides: 6 / 3 is 2, while 6 / 0
// gives not-a-number where plain floating-point division would give infinity.
TEST(TileSwitchVariableAssignData, SwitchesToggleAndDivisionByZeroIsNotANumber) {
    const auto assign = TileSwitchVariableAssignData::create(
        parseJson(R"({"switchValue": 2, "variableAssignOperator": 4, "randomMin": 3, "randomMax": 3})"));
    EXPECT_TRUE(assign->assignSwitch(false));
    EXPECT_FALSE(assign->assignSwitch(true));
    EXPECT_EQ(assign->assignVariable(6, 3), 2.0);
    EXPECT_TRUE(std::isnan(assign->assignVariable(6, 0)));
    // With equal bounds the random operand has one possible value, so the check is repeatable.
    EXPECT_EQ(assign->getRandomOperand(), 3.0);
}

}  // namespace
}  // namespace zerv::data
