// A gimmick tile's frame: when it fires by touches, releases, its centre
// mark, attacks and time; its switch and variable conditions and
// assignments; the object it makes; its change of cell and its removal.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/Subtile.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/TileData.h"
#include "debug/DebugManager.h"
#include "object/Object.h"

namespace {

using engine::Rect;
using engine::Vec2;
using wallstep::Actor;
using Condition = zerv::data::TileSwitchVariableConditionData;
using Assign = zerv::data::TileSwitchVariableAssignData;

// Length of the one step each tile update gets here. The time trigger below is counted in these
// steps: six of them make 0.1 s, seven about 0.117 s.
constexpr float FRAME = 1.0f / 60.0f;
constexpr int FIRED = 50;  // common switch toggled by the gimmick under test
constexpr int COUNT = 60;  // common variables
constexpr int LOCKED = 61;
constexpr int HP = 2;

// Builds a data record from JSON text, so that a test can spell out just the members it needs. The
// text has to be well formed, because the parse result goes to create without a check.
template <class Record>
engine::RefPtr<Record> record(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return Record::create(doc);
}

class TileGimmickTest : public wallstep::ResolveFixture {
protected:
    // Adds the two common variables to the shared project text. Their initial values matter to the
    // tests: 7 is the value the comparisons of variable 60 start from, and 3 is what the read-only
    // variable must still hold at the end.
    std::string projectText() const override {
        std::string json = wallstep::project();
        const std::string switches = R"("switchList": [)";
        // The inserted text ends with the same key it replaces, so the existing switch entries
        // carry on after it. The key must occur in the project text exactly as written here: if
        // find fails, replace throws.
        json.replace(json.find(switches), switches.size(),
                     R"("variableList": [
                          {"id": 60, "name": "Count", "folder": false, "initialValue": 7, "toBeSaved": true, "memo": ""},
                          {"id": 61, "name": "Locked", "folder": false, "initialValue": 3, "toBeSaved": true, "memo": ""}],
                        "switchList": [)");
        return json;
    }
    // The base set-up runs first because place works on what the fixture has built. The five tiles
    // in row 5 give each case of a test a tile of its own.
    void SetUp() override {
        ResolveFixture::SetUp();
        place({{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}});
    }
    // The creation hook is static and outlives a test. Left set, it would send objects made in a
    // later test into a vector that no longer exists.
    void TearDown() override {
        zerv::Object::setCreate(nullptr);
        ResolveFixture::TearDown();
    }

    // The tile at (column, 5) as a gimmick tile with the settings; it
    // toggles switch 50 when it fires unless its settings say otherwise.
    zerv::Tile* gimmick(int column, const std::string& members) {
        zerv::Tile* t = tile(column, 5);
        t->setTilesetType(zerv::data::TilesetData::EnumTilesetType::Gimmick);
        // The caller's members must come before the defaults. RapidJSON keeps both of two equal
        // keys and a lookup by name finds the first, so "playerMoveType": 3 from the caller wins
        // over the 0 that follows. The comma is left out for empty members, as a leading one would
        // not parse.
        t->setTileData(
            record<zerv::data::TileData>(
                "{" + members + (members.empty() ? "" : ",") +
                R"("conditionType": 2, "playerMoveType": 0, "changeTileType": 1, "switchVariableAssign": true,
                              "switchVariableAssignList": [{"swtch": true, "switchObjectId": 0, "switchId": 50,
                                                            "switchValue": 2}]})")
                .get());
        return t;
    }
    zerv::data::PlayData* play() const { return GameManager::getInstance()->getPlayData(); }
    // The present state of the switch, not whether the last frame fired: after two firings it is
    // back where it began. Use frame to ask about a single frame.
    bool fired() const { return play()->getCommonSwitchData(FIRED)->getValue(); }
    double common(int id) const { return play()->getCommonVariableData(id)->getValue(); }

    // One frame of the tile: whether it fired.
    bool frame(zerv::Tile* t) {
        // Firing toggles the switch, so a change in either direction means it fired. This works
        // only while the tile's settings leave the toggling assignment in place.
        const bool before = fired();
        t->update(FRAME);
        return fired() != before;
    }

    // An object of definition 1 whose wall area is the rect, on layer 1.
    engine::RefPtr<Actor> over(const Rect& wall, int instanceId) {
        // HP is set to 5 on the play data, the number the HP conditions and additions below count
        // from. The object also has to be on the layer, where the tile can find it.
        auto a = actor(R"("group": 0, "hp": 5, "maxHp": 10)");
        a->setWall(wall);
        a->getPlayObjectData()->setHp(5);
        a->getPlayObjectData()->setInstanceId(instanceId);
        layer->addObject(a.get());
        return a;
    }
};

// Each row: the touch counts the wall passes leave in successive frames
// (-1: nobody touches) and the frames in which the tile fires.
TEST_F(TileGimmickTest, TouchesAndReleasesFireByTheMoveType) {
    // Counts and fires run in parallel, one entry per frame. In the touch row a rise fires: 0 to
    // 1, then 1 to 2, but not 2 to 2; after an empty frame, 0 to 1 fires again. In the release row
    // a fall fires: 2 to 1, then 1 to 0, but not 0 to 0.
    const struct {
        const char* what;
        int moveType;
        std::vector<int> counts;
        std::vector<bool> fires;
    } cases[] = {
        {"touch: one steps on, another joins", 1, {1, 2, 2, -1, 1}, {true, true, false, false, true}},
        {"release: one leaves, then the last", 2, {1, 2, 1, -1, -1}, {false, false, true, true, false}},
        {"no contact needed", 0, {-1, 1, -1}, {true, true, true}},
        {"never", 4, {1, -1, 1}, {false, false, false}},
    };
    // A fresh tile for each case, so that no count remembered from the row before can make a rise
    // or a fall.
    int column = 1;
    for (const auto& c : cases) {
        zerv::Tile* t = gimmick(column++, R"("playerMoveType": )" + std::to_string(c.moveType));
        for (size_t f = 0; f < c.counts.size(); ++f) {
            // At -1 neither the trigger nor the count is written, so the tile sees what its own
            // last update left there.
            if (c.counts[f] >= 0) {
                t->setTouchTrigger(true);
                t->setTouchCount(c.counts[f]);
            }
            EXPECT_EQ(frame(t), c.fires[f]) << c.what << ", frame " << f;
            // The update clears count and trigger whether it fired or not, ready for the next
            // frame's passes. The tile therefore has to remember the previous count apart from
            // this one: otherwise the second 2 in the touch row would look like a rise from 0.
            EXPECT_EQ(t->getTouchCount(), 0);
            EXPECT_FALSE(t->getTouchTrigger());
        }
    }
}

TEST_F(TileGimmickTest, CentreMarkAttacksAndTimeGateTheTrigger) {
    zerv::Tile* centre = gimmick(1, R"("playerMoveType": 3)");
    EXPECT_FALSE(frame(centre));
    centre->setObjectOverlapped(true);
    EXPECT_TRUE(frame(centre));
    EXPECT_FALSE(frame(centre));  // the mark is used up

    // The default move type 0 would fire in every frame, as the "no contact needed" row shows. The
    // attack setting is thus a further condition on top of it, and the first frame stays quiet.
    zerv::Tile* attacked = gimmick(2, R"("tileAttackAreaTouched": true)");
    EXPECT_FALSE(frame(attacked));
    attacked->setTouchAttackBox(true);
    EXPECT_TRUE(frame(attacked));
    EXPECT_FALSE(attacked->getTouchAttackBox());

    // More than 32/300 s since it appeared: from the seventh frame on.
    zerv::Tile* timed = gimmick(3, R"("timePassed": true, "passedTime": 32)");
    std::vector<bool> fires;
    // The limit is about 0.107 s, between six steps (0.1 s) and seven (0.117 s), far enough from
    // both that rounding cannot move the first firing. The eighth frame fires too, so firing does
    // not start the time again.
    for (int f = 0; f < 8; ++f) fires.push_back(frame(timed));
    EXPECT_EQ(fires, (std::vector<bool>{false, false, false, false, false, false, true, true}));
}

TEST_F(TileGimmickTest, ConditionListsHoldOnlyWhenEveryEntryHolds) {
    zerv::Tile* t = gimmick(2, "");  // x 64 to 96, y 192 to 224
    // The area begins at y 224, just where the tile ends. The HP row below holds only because
    // areas that merely meet at the edge count as over the tile.
    auto standing = over(Rect(70, 224, 16, 16), 4);
    // One row expects this variable to equal "not a number". A plain == between two NaN values is
    // false, so the comparison has to treat that case on its own.
    play()->getCommonVariableData(LOCKED)->setValue(std::numeric_limits<double>::quiet_NaN());
    const std::string nobodySingle =
        R"({"swtch": true, "switchObjectId": -6, "switchQualifierId": -1, "switchId": 0, "switchValue": 0})";
    // Switch 51 is on: value 0 asks for on and value 1 for off. The missing switch is asked for
    // off and still fails, so a switch that does not exist is not taken as one that is off.
    const struct {
        const char* what;
        std::vector<std::string> entries;
        bool holds;
    } cases[] = {
        {"empty list", {}, true},
        {"common switch on",
         {R"({"swtch": true, "switchObjectId": 0, "switchId": 51, "switchValue": 0})"},
         true},
        {"missing switch",
         {R"({"swtch": true, "switchObjectId": 0, "switchId": 999, "switchValue": 1})"},
         false},
        {"missing variable",
         {R"({"swtch": false, "variableObjectId": 0, "variableId": 999, "compareOperator": 5, "compareValueType": 2})"},
         false},
        {"not a number: != any number",
         {R"({"swtch": false, "variableObjectId": 0, "variableId": 60, "compareOperator": 5, "compareValueType": 2})"},
         true},
        {"not a number: == a number",
         {R"({"swtch": false, "variableObjectId": 0, "variableId": 60, "compareOperator": 2, "compareValueType": 2})"},
         false},
        {"not a number: == not a number",
         {R"({"swtch": false, "variableObjectId": 0, "variableId": 61, "compareOperator": 2, "compareValueType": 2})"},
         true},
        {"another type compares with 0",
         {R"({"swtch": false, "variableObjectId": 0, "variableId": 60, "compareOperator": 4, "compareValueType": 7})"},
         true},
        {"an object over the tile with HP 5",
         {R"({"swtch": false, "variableObjectId": -6, "variableQualifierId": -2, "variableId": 2,
              "compareOperator": 2, "comparedValue": 5})"},
         true},
        {"no single instance over the tile", {nobodySingle}, false},
        {"a later entry fails",
         {R"({"swtch": true, "switchObjectId": 0, "switchId": 51, "switchValue": 0})",
          R"({"swtch": true, "switchObjectId": 0, "switchId": 51, "switchValue": 1})"},
         false},
    };
    for (const auto& c : cases) {
        zerv::Tile::ConditionList list;
        for (const std::string& entry : c.entries) list.push_back(record<Condition>(entry));
        EXPECT_EQ(t->checkSwitchVariableCondition(list), c.holds) << c.what;
    }
    // Nobody over the tile at all.
    standing->setWall(Rect(300, 300, 8, 8));
    // The same entry held while the object stood over the tile. With nobody there it fails, rather
    // than holding for want of an object to contradict it.
    EXPECT_FALSE(t->checkSwitchVariableCondition({record<Condition>(
        R"({"swtch": false, "variableObjectId": -6, "variableQualifierId": -2, "variableId": 2,
            "compareOperator": 2, "comparedValue": 5})")}));
}

TEST_F(TileGimmickTest, AssignmentsChangeValuesAndKeepReadOnlyOnes) {
    zerv::Tile* t = gimmick(2, "");
    zerv::DebugManager::getInstance();
    // Each row starts from 7. Division by 0 gives NaN, not infinity. The remainder takes whole
    // divisors: 2.5 counts as 2, so 7 leaves 1 where a fractional remainder would be 2, and 0.5
    // counts as 0, which gives NaN. A random span whose maximum lies below its minimum gives the
    // minimum, 5.
    const struct {
        const char* what;
        std::string members;
        double expected;  // not a number when NaN
    } cases[] = {
        {"divide by 0", R"("variableAssignOperator": 4, "assignValue": 0)", NAN},
        {"remainder by 2.5", R"("variableAssignOperator": 5, "assignValue": 2.5)", 1},
        {"remainder by 0.5", R"("variableAssignOperator": 5, "assignValue": 0.5)", NAN},
        {"add", R"("variableAssignOperator": 1, "assignValue": 1.5)", 8.5},
        {"empty random span", R"("variableAssignValueType": 2, "randomMin": 5, "randomMax": 3)", 5},
        {"one-value random span", R"("variableAssignValueType": 2, "randomMin": -4, "randomMax": -4)", -4},
        {"other type assigns 0", R"("variableAssignValueType": 9, "assignValue": 4)", 0},
        {"failing script", R"("variableAssignValueType": 3, "assignScript": "return 1;")", NAN},
        {"empty script", R"("variableAssignValueType": 3, "assignScript": "")", 0},
    };
    for (const auto& c : cases) {
        // Every row writes to the same variable, and some leave NaN in it, so the start value is
        // put back each time.
        play()->getCommonVariableData(COUNT)->setValue(7);
        t->changeSwitchVariableAssign({record<Assign>(
            R"({"swtch": false, "variableObjectId": 0, "variableId": 60, )" + c.members + "}")});
        // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(common(COUNT))) << c.what << ": " << common(COUNT);
        else
            EXPECT_EQ(common(COUNT), c.expected) << c.what;
    }
    // The failing script is the last row but one. Finding its message at the very end also shows
    // that the empty script after it logged nothing.
    const std::vector<std::string> log =
        zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("Runtime error in changeSwitchVariableAssign(x: 2, y: 0, script: return 1;)."),
              std::string::npos);

    // The assignment of 9 must have no effect: the variable keeps its initial 3 from the project
    // text.
    play()->getCommonVariableData(LOCKED)->setReadOnly(true);
    t->changeSwitchVariableAssign(
        {record<Assign>(R"({"swtch": false, "variableObjectId": 0, "variableId": 61, "assignValue": 9})")});
    EXPECT_EQ(common(LOCKED), 3);
}

TEST_F(TileGimmickTest, ObjectsOverTheTileChangeOnceEach) {
    zerv::Tile* t = gimmick(2, "");
    // Two wall areas over the tile, one just beside it.
    auto twoAreas = over(Rect(66, 224, 8, 8), 4);
    // Both areas lie within the tile's x range of 64 to 96. If the tile counted areas instead of
    // objects, HP would go from 5 to 7, and the switch would be toggled twice and end up off
    // again.
    static_cast<collisiontest::AreaPlayer*>(twoAreas->getPlayer())
        ->setAreas(0,
                   {collisiontest::quadOf(Rect(66, 224, 8, 8)), collisiontest::quadOf(Rect(80, 224, 8, 8))});
    // Starts 0.4 beyond the tile's right edge at 96. That is inside the 0.6 margin of switch
    // entries but outside the reach of variable entries, so this object's switch toggles while its
    // HP stays 5.
    auto beside = over(Rect(96.4f, 200, 8, 8), 5);
    auto away = over(Rect(200, 300, 8, 8), 6);
    t->changeSwitchVariableAssign(
        {record<Assign>(
             R"({"swtch": false, "variableObjectId": -6, "variableQualifierId": -2, "variableId": 2,
                           "variableAssignOperator": 1, "assignValue": 1})"),
         record<Assign>(R"({"swtch": true, "switchObjectId": -6, "switchQualifierId": -2, "switchId": 1,
                           "switchValue": 2})")});
    EXPECT_EQ(twoAreas->getPlayObjectData()->getHp(), 6);
    EXPECT_EQ(beside->getPlayObjectData()->getHp(), 5);  // only switches reach 0.6 beyond
    EXPECT_EQ(away->getPlayObjectData()->getHp(), 5);
    const auto invincible = [](const Actor& a) {
        return a.getPlayObjectData()->getSwitchData(1)->getValue();
    };
    // Checked before the lambda is used, since that follows the pointer without a test.
    ASSERT_TRUE(twoAreas->getPlayObjectData()->getSwitchData(1));
    EXPECT_TRUE(invincible(*twoAreas));  // toggled once
    EXPECT_TRUE(invincible(*beside));
    EXPECT_FALSE(invincible(*away));
}

// Objects made by gimmick tiles, recorded by the creation hook.
std::vector<engine::RefPtr<zerv::Object>>* madeObjects = nullptr;

// Stands in for object creation and ignores what the tile asks for. It sets neither id nor layer,
// so the values the test finds on the objects were given to them after this returned. madeObjects
// must point to a vector before a tile fires.
engine::RefPtr<zerv::Object> makeObject(zerv::SceneLayer*, int, int, const Vec2&, const Vec2&, float, int,
                                        int, int, int) {
    auto made = collisiontest::TestObject::create();
    madeObjects->push_back(made);
    return made;
}

TEST_F(TileGimmickTest, AMadeObjectTakesTheLayersNextId) {
    std::vector<engine::RefPtr<zerv::Object>> made;
    madeObjects = &made;
    zerv::Object::setCreate(&makeObject);
    zerv::Tile* t = gimmick(2, R"("appearObject": true, "appearObjectId": 1)");
    // Two objects the layer made earlier and has lost since.
    layer->publishObjectId();
    // Each call hands out an id and uses it up, so the next one is this result plus 1. The layer's
    // list is still empty here, which tells a running counter from an id worked out from the
    // number of objects.
    const int next = layer->publishObjectId() + 1;
    ASSERT_TRUE(frame(t));
    ASSERT_TRUE(frame(t));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->getId(), next);
    EXPECT_EQ(made[1]->getId(), next + 1);
    EXPECT_EQ(made[0]->getLayerId(), 1);
    // The tile also adds what it makes to the layer; the hook itself does not.
    EXPECT_EQ(layer->getObjectList().size(), 2u);
    madeObjects = nullptr;
}

TEST_F(TileGimmickTest, ACellChangeKeepsTheQuartersAndARemovedTileLeavesTheMap) {
    // A quartered tile of cell (2, 0) at map cell (1, 5).
    zerv::TileMap::TileList tiles = {
        tiletest::placed(tiletest::PLAIN, 2, 0, 1, 5, "[[0, 1], [2, 3], [4, 0], [6, 1]]"),
        tiletest::placed(tiletest::PLAIN, 1, 1, 2, 5)};
    // Takes the place of the fixture's map, and the layer is given the new one too, so both refer
    // to the same tiles.
    map = zerv::TileMap::create(tiles, layer.get());
    map->initTileMap(16, 12);
    layer->setTileMapList({map});
    zerv::Tile* quartered = map->getTile(1, 5);
    ASSERT_EQ(quartered->getChildrenCount(), 4u);
    // Copied before the change, to compare with the quarters afterwards.
    std::vector<Rect> quarters;
    for (const auto& child : quartered->getChildren())
        quarters.push_back(static_cast<zerv::Subtile*>(child.get())->getTextureRect());

    quartered->setTilesetType(zerv::data::TilesetData::EnumTilesetType::Gimmick);
    // Move type 0 needs no contact, so the single update below is enough to fire. The change
    // target is the tileset cell itself, not an offset: from (2, 0) the tile goes to (1, 0), not
    // to (3, 0).
    quartered->setTileData(
        record<zerv::data::TileData>(
            R"({"playerMoveType": 0, "changeTileType": 2, "changeTileX": 1, "changeTileY": 0})")
            .get());
    // A value well away from 0, so that the check below shows the cell change resets it.
    quartered->setDelta(5);
    quartered->update(FRAME);
    EXPECT_EQ(quartered->getX(), 1);
    // Column 1 of 32-pixel cells starts at x 32. The tile's own rect moves to the new cell while
    // its quarters, checked below, keep theirs.
    EXPECT_EQ(quartered->getTextureRect(), Rect(32, 0, 32, 32));
    EXPECT_EQ(quartered->getTileData(), tileset(tiletest::PLAIN)->getTileData(1, 0));
    EXPECT_EQ(quartered->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(quartered->getDelta(), 0.0f);
    for (size_t k = 0; k < quarters.size(); ++k)
        EXPECT_EQ(static_cast<zerv::Subtile*>(quartered->getChildren()[k].get())->getTextureRect(),
                  quarters[k])
            << k;
    // The new cell has walls on top only: still in both grids.
    EXPECT_EQ(map->getTile(1, 5), quartered);
    EXPECT_EQ(map->getTile2(1, 5), quartered);

    // Held by a counted reference because the map lets go of the tile during the update, and the
    // checks after it still read from it.
    const engine::RefPtr<zerv::Tile> gone = map->getTile(2, 5);
    gone->setTilesetType(zerv::data::TilesetData::EnumTilesetType::Gimmick);
    gone->setTileData(record<zerv::data::TileData>(R"({"playerMoveType": 0, "changeTileType": 0})").get());
    const size_t listed = map->getChildrenList().size();
    // Makes sure there is a parent to lose, or the null check after the update would prove
    // nothing.
    ASSERT_TRUE(gone->getParent());
    // The map's update is called here, not the tile's: the tile has to be out of both grids, the
    // child list and the updated list by the time it returns.
    map->update(FRAME);
    EXPECT_TRUE(gone->getRemoveFlag());
    EXPECT_EQ(map->getTile(2, 5), nullptr);
    EXPECT_EQ(map->getTile2(2, 5), nullptr);
    EXPECT_EQ(gone->getParent(), nullptr);
    EXPECT_EQ(map->getChildrenList().size(), listed - 1);
    for (const auto& updated : map->getUpdatedTileList()) EXPECT_NE(updated.get(), gone.get());
    // A removed tile ignores further updates, even when someone still holds it and calls one: its
    // delta stays as it was.
    const float delta = gone->getDelta();
    gone->update(FRAME);
    EXPECT_EQ(gone->getDelta(), delta);
}

}  // namespace
