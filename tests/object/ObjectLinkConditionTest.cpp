// Link conditions of object actions: each kind asked through a link of the
// owner's current action, on a small layer of two or three objects whose
// wall contacts, directions, HP, switches and locks the cases set.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "collision/ObjectCollision.h"
#include "collision/ObjectWallIntersect.h"
#include "collision/Slope.h"
#include "data/ObjectActionLinkData.h"
#include "data/OthersSlopeData.h"
#include "debug/DebugExecuteLogWindow.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "object/ObjectAction.h"

using namespace objecttest;
using zerv::Object;
using zerv::ObjectAction;

namespace {

// Hero (group 0, player-controlled), Enemy (group 1), Rock (group 1, no
// actions of its own but one), Shooter (group 1) whose hit-object groups
// leave out the player group.
const char* const kConditionProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "switchList": [{"id": 1, "name": "door", "folder": false, "initialValue": false}],
  "variableList": [{"id": 1, "name": "score", "folder": false, "initialValue": 0}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true, "appearCondition": 1,
     "initialActionId": 1, "hitObjectGroupBit": 3, "collideWithTileGroupBit": 1,
     "actionList": [{"id": 1, "name": "Stand"}, {"id": 2, "name": "Walk"}]},
    {"id": 2, "name": "Enemy", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hitObjectGroupBit": 3, "collideWithTileGroupBit": 1,
     "actionList": [{"id": 1, "name": "Idle"}, {"id": 2, "name": "Chase"}]},
    {"id": 3, "name": "Rock", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Shooter", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "hitObjectGroupBit": 2, "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

// The tests write wall bits, directions, contacts and variables straight into the objects instead
// of running frames, then ask holds() for one condition at a time. The JSON text for most
// conditions comes from kind(). State set by one check stays for the next within a test, so the
// order of the lines matters.
class ObjectLinkConditionTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kConditionProject; }

    void TearDown() override {
        // The scripting core is a singleton that startScripts() brings up, so it would outlive the
        // test that used it. The hasInstance() check spares the tests that run no scripts, and the
        // core goes down before the fixture takes its objects apart.
        if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::cleanup();
        ObjectFixture::TearDown();
    }

    // Whether a link out of the owner's current action with this one
    // condition fires.
    static bool holds(Object* owner, const std::string& condition) {
        rapidjson::Document doc;
        // The link leads from action 1 back to action 1, the initial action of the definitions in
        // the project. Its id 7 matters to the script and plugin tests, which expect to see it
        // among the arguments of the call.
        const std::string text = R"({"id": 7, "actionIdPair": [1, 1], "priority": 1, "changeConditionType": 0,
            "linkConditionList": [)" + condition + "]}";
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError()) << text;
        ObjectAction* action = owner->getCurrentObjectAction();
        EXPECT_NE(action, nullptr);
        // EXPECT_NE records a failure but lets the function run on, and the ASSERT macros cannot
        // be used in a function that returns a value. This return therefore keeps a missing action
        // from being dereferenced.
        if (!action) return false;
        // One owner is asked many conditions in a row, and a false one often follows a true one
        // with no change of state between them. The expectations therefore rely on this call
        // replacing the links registered before.
        action->registActionLink({zerv::data::ObjectActionLinkData::create(doc)});
        // The result is -1 when no link fires. With a single link holding a single condition,
        // anything else means that the condition held.
        return action->checkActionLinkCondition() != -1;
    }
    // A condition of one kind with its parameters.
    static std::string kind(int type, const char* key, const std::string& parameters) {
        // The key names the object that carries the parameters, and the parameters go in unquoted,
        // so they must be a JSON object themselves. For example kind(0, "wallTouched", {"wallBit":
        // 2}) gives {"id": 3, "type": 0, "condAnd": false, "wallTouched": {"wallBit": 2}}.
        return R"({"id": 3, "type": )" + std::to_string(type) + R"(, "condAnd": false, ")" + key +
               "\": " + parameters + "}";
    }

    static engine::RefPtr<zerv::ObjectCollision::ObjectWallIntersectTemp> contact(
        Object* other, zerv::ObjectWallIntersect::EnumWallType side) {
        // One contact with a single intersection on the given side. The point is left at its
        // default, since the cases differ in the side and in the object touched.
        return zerv::ObjectCollision::ObjectWallIntersectTemp::create(
            other, {zerv::ObjectWallIntersect::create(side, engine::Vec2())});
    }

    void startScripts(const std::string& source) {
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // with scripts that may not be running. Look at the first reported failure when a script
        // test breaks.
        ASSERT_TRUE(core->start());
        ASSERT_TRUE(core->evalString(source)) << source;
    }
    static std::string jsText(JS::HandleValue value) {
        std::string text;
        engine::fromScript(engine::ScriptingCore::getInstance()->getGlobalContext(), value, text);
        return text;
    }
    static int consoleCount(const std::string& text) {
        int n = 0;
        for (const std::string& line :
             zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            n += line.find(text) != std::string::npos;
        return n;
    }
};

using Side = zerv::ObjectWallIntersect::EnumWallType;

// Sides are bits: 1 up, 2 left, 4 right, 8 down. Masks add them up, so 3 asks for up and left, and
// 10 for left and down.
TEST_F(ObjectLinkConditionTest, TileWallsAndSlopes) {
    Object* hero = make(1, engine::Vec2(100, 100));
    Object* enemy = make(2, engine::Vec2(200, 100));
    // One touched wall entry with the given sides and no second member. With 0 bits the list still
    // has its entry, but that entry names no side.
    const auto touched = [](int bits) { return Object::TileWallList{{bits, nullptr}}; };
    struct Case {
        const char* name;
        int tileBits, slopeBits;
        std::string condition;
        bool heroHolds;
    };
    // For the "no wall" kinds one blocked side out of those asked is enough to fail: mask 3 fails
    // with a wall on the left (3 & 2 = 2) and holds with one on the right (3 & 4 = 0). A slope
    // blocks like a wall, so mask 10 fails on slope bit 8. A mask of 0 fails even though nothing
    // is touched.
    const Case cases[] = {
        {"touched right, asked left", 4, 0, kind(0, "wallTouched", R"({"wallBit": 2})"), false},
        {"touched right, asked right", 4, 0, kind(0, "wallTouched", R"({"wallBit": 4})"), true},
        {"tile group 0 not asked", 4, 0, kind(0, "wallTouched", R"({"wallBit": 4, "useTileGroup": true,
                                                                   "tileGroup": 2})"), false},
        {"no wall below on a slope", 0, 8, kind(1, "noWall", R"({"wallBit": 8})"), false},
        {"no wall left on a slope", 0, 8, kind(1, "noWall", R"({"wallBit": 2})"), true},
        {"no wall up or left, wall left", 2, 0, kind(1, "noWall", R"({"wallBit": 3})"), false},
        {"no wall up or left, wall right", 4, 0, kind(1, "noWall", R"({"wallBit": 3})"), true},
        {"no wall left or down, slope below", 0, 8, kind(1, "noWall", R"({"wallBit": 10})"), false},
        {"no wall asks no side", 0, 0, kind(1, "noWall", R"({"wallBit": 0})"), false},
        {"no wall ahead down, slope ahead", 0, 8, kind(3, "noWallAhead", R"({"wallBit": 8})"), false},
        {"no wall ahead left or down, slope ahead", 0, 8, kind(3, "noWallAhead", R"({"wallBit": 10})"), false},
        {"no wall ahead right, wall right", 4, 0, kind(3, "noWallAhead", R"({"wallBit": 4})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The present and the ahead values get the same bits, so one row can serve the kinds that
        // look at either. All four are written again for each row, which keeps the bits of one row
        // out of the next.
        for (Object* object : {hero, enemy}) {
            object->setLinkConditionTileWall(touched(c.tileBits));
            object->setAheadTileWall(touched(c.tileBits));
            object->setSlopeBit(c.slopeBits);
            object->setAheadSlopeBit(c.slopeBits);
        }
        EXPECT_EQ(holds(hero, c.condition), c.heroHolds);
    }

    // A wall ahead counts for a player-controlled object only while its
    // input points at it.
    const std::string ahead = kind(2, "wallAhead", R"({"wallBit": 4})");
    for (Object* object : {hero, enemy}) object->setAheadTileWall(touched(4));
    // Directions are keypad digits: 5 is the centre, 6 right and 4 left. The wall ahead is on the
    // right (bit 4), so of these three just 6 lets the hero's condition hold. The enemy is not
    // operatable in the project and holds without any input.
    hero->setInputDirectionId(5);
    EXPECT_FALSE(holds(hero, ahead));
    EXPECT_TRUE(holds(enemy, ahead));
    hero->setInputDirectionId(6);
    EXPECT_TRUE(holds(hero, ahead));
    hero->setInputDirectionId(4);
    EXPECT_FALSE(holds(hero, ahead));

    // The not-flag turns a result round.
    hero->setLinkConditionTileWall(touched(4));
    // The same question without the flag held in the table above, so the flag alone turns this
    // result to false.
    EXPECT_FALSE(holds(hero, R"({"id": 3, "type": 0, "condAnd": false, "notFlag": true,
                                  "wallTouched": {"wallBit": 4}})"));
}

TEST_F(ObjectLinkConditionTest, SlopeTouchedByDirectionAndType) {
    Object* hero = make(1);
    rapidjson::Document doc;
    // Rising to the right: type 0.
    doc.Parse(R"({"id": 1, "name": "s", "startX": 0, "startY": 100, "endX": 100, "endY": 50})");
    auto slopeData = zerv::data::OthersSlopeData::create(doc);
    ASSERT_TRUE(slopeData);
    auto slope = zerv::Slope::create(slopeData.get(), 1, scene->getSceneData());
    ASSERT_TRUE(slope);
    // The object owns its lists.
    hero->setSlopeTouchedList(new zerv::Object::SlopePointerList());
    // The list is handed a raw pointer. The local reference stays in scope until the end of the
    // test and so outlasts the checks that read the list.
    hero->getSlopeTouchedList()->add(slope.get());
    hero->setSlopeBit(8);  // standing on it
    // The checks first vary the direction with downward type 2, then the downward type with
    // direction 0. This slope matches downward types 0 and 2 and fails 1 and 3.
    const auto slopeTouched = [&](int direction, int downward) {
        return holds(hero, kind(21, "slopeTouched", "{\"directionType\": " + std::to_string(direction) +
                                                        ", \"downwardType\": " + std::to_string(downward) + "}"));
    };
    EXPECT_TRUE(slopeTouched(0, 2));
    EXPECT_FALSE(slopeTouched(1, 2));  // only the down bit
    EXPECT_TRUE(slopeTouched(2, 2));
    EXPECT_TRUE(slopeTouched(0, 0));
    EXPECT_FALSE(slopeTouched(0, 1));
    EXPECT_FALSE(slopeTouched(0, 3));
    // The down bit is still 8 here. The condition fails all the same, because it also needs a
    // slope in the touched list.
    hero->getSlopeTouchedList()->clear();
    EXPECT_FALSE(slopeTouched(0, 0));
}

TEST_F(ObjectLinkConditionTest, WallObjectsAndAttackContacts) {
    Object* hero = make(1, engine::Vec2(100, 100));
    Object* enemy = make(2, engine::Vec2(130, 100));
    Object* shooter = make(4, engine::Vec2(70, 100));

    // Just the right-hand list is filled, so the enemy can be found through bit 4 or a mask that
    // contains it, such as 15, but not through bit 2.
    hero->setRightWallObjectList(new zerv::Object::ObjectPointerList());
    hero->getRightWallObjectList()->add(enemy);
    EXPECT_TRUE(holds(hero, kind(4, "objectWallTouched", R"({"wallBit": 4, "objectType": 1, "objectId": 2})")));
    EXPECT_FALSE(holds(hero, kind(4, "objectWallTouched", R"({"wallBit": 2, "objectType": 1, "objectId": 2})")));
    // Object type 0 picks by group and type 1 by object id. The enemy is in group 1, so the same
    // contact holds for group 1 and fails for group 0 in the next check.
    EXPECT_TRUE(holds(hero, kind(4, "objectWallTouched", R"({"wallBit": 15, "objectType": 0, "objectGroup": 1})")));
    EXPECT_FALSE(holds(hero, kind(4, "objectWallTouched", R"({"wallBit": 15, "objectType": 0, "objectGroup": 0})")));
    // The negated kind fails as soon as a matching object touches the asked side. The enemy on the
    // right matches type 2 here and does not match type 1 in the next check, which therefore
    // holds.
    EXPECT_FALSE(holds(hero, kind(23, "noObjectWallTouched", R"({"wallBit": 4, "objectType": 0,
                                                                 "objectTypeByType": 2})")));
    EXPECT_TRUE(holds(hero, kind(23, "noObjectWallTouched", R"({"wallBit": 4, "objectType": 0,
                                                                "objectTypeByType": 1})")));
    // Negative object ids are references: -2 is the owner of the condition, -3 the other objects,
    // -1 nobody. The hero is not in its own wall list, so "not touched by -2" holds while the
    // enemy is still there.
    EXPECT_TRUE(holds(hero, kind(23, "noObjectWallTouched", R"({"wallBit": 4, "objectType": 1, "objectId": -2})")));
    hero->getRightWallObjectList()->clear();

    // Attacks that hit the hero: the enemy's from the right, the shooter's
    // (whose hit groups leave out the player group) from the left.
    hero->getCollisionHitAttackList() = {contact(enemy, Side::Right), contact(shooter, Side::Left)};
    const auto touched = [&](const std::string& parameters) {
        return holds(hero, kind(5, "attackAreaTouched", parameters));
    };
    // Group -1 leaves the group open, so what decides is whether the attacker can hit the hero at
    // all. Group g is bit 1 << g of hitObjectGroupBit: the enemy's 3 contains the hero's bit 1,
    // while the shooter's 2 does not. The right-hand contact therefore counts, and the left-hand
    // one below is passed over.
    EXPECT_TRUE(touched(R"({"wallBit": 4, "objectType": 0, "objectGroup": -1})"));
    EXPECT_FALSE(touched(R"({"wallBit": 2, "objectType": 0, "objectGroup": -1})"));
    // Asking for the shooter by id on all four sides does not help either: its contact is ruled
    // out by its hit groups, not by side or selection.
    EXPECT_FALSE(touched(R"({"wallBit": 15, "objectType": 1, "objectId": 4})"));
    EXPECT_FALSE(touched(R"({"wallBit": 15, "objectType": 1, "objectId": -1})"));
    // Attribute type 2 compares the attacker's own attribute variable with the given value. With 3
    // on both sides the equal form holds and the unequal form fails, although side and object
    // match in both.
    variable(enemy, EnumObjectSystemVariable::AttackAttribute)->setValue(3);
    EXPECT_TRUE(touched(R"({"wallBit": 4, "objectType": 1, "objectId": 2, "attributeType": 2,
                            "attributeValue": 3, "attributeEqual": true})"));
    EXPECT_FALSE(touched(R"({"wallBit": 4, "objectType": 1, "objectId": 2, "attributeType": 2,
                             "attributeValue": 3, "attributeEqual": false})"));

    // The hero's own hits count only while it shows an attack area: it has
    // no animation, so never.
    hero->getCollisionAttackHitList() = {contact(enemy, Side::Left)};
    EXPECT_FALSE(holds(hero, kind(25, "objectHit", R"({"wallBit": 15, "objectType": 1, "objectId": -3})")));

    // Buried in a wall: every object named must be.
    EXPECT_FALSE(holds(hero, kind(22, "buriedInWall", R"({"objectId": -2})")));
    hero->setBuriedInWallFlag(true);
    EXPECT_TRUE(holds(hero, kind(22, "buriedInWall", R"({"objectId": -2})")));
    enemy->setBuriedInWallFlag(true);
    EXPECT_FALSE(holds(hero, kind(22, "buriedInWall", R"({"objectId": -3})")));  // the shooter is not
    shooter->setBuriedInWallFlag(true);
    EXPECT_TRUE(holds(hero, kind(22, "buriedInWall", R"({"objectId": -3})")));
    // By now all three objects are buried, so this failure comes from -1 naming nobody.
    EXPECT_FALSE(holds(hero, kind(22, "buriedInWall", R"({"objectId": -1})")));
}

// The hero is alone, so -3 stands for an empty set, and here an empty set fails. The HP condition
// of type 12 holds for an empty set instead, so code shared by the two has to keep their empty
// results apart.
TEST_F(ObjectLinkConditionTest, BuriedOthersOverAnEmptyLayerDoNotHold) {
    Object* hero = make(1);
    hero->setBuriedInWallFlag(true);
    EXPECT_FALSE(holds(hero, kind(22, "buriedInWall", R"({"objectId": -3})")));
}

TEST_F(ObjectLinkConditionTest, NearFacingAndDirections) {
    Object* hero = make(1, engine::Vec2(0, 100));
    Object* enemy = make(2, engine::Vec2(100, 100));
    hero->setDispDirection(6);
    enemy->setDispDirection(4);
    const std::string eachOther = kind(8, "objectFacingEachOther", R"({"objectType": 1, "objectId": 2})");
    EXPECT_TRUE(holds(hero, eachOther));
    // The enemy now looks right, away from the hero, which ends facing each other. The one-sided
    // facing check that follows still holds, since it asks where the hero looks.
    enemy->setDispDirection(6);
    EXPECT_FALSE(holds(hero, eachOther));

    EXPECT_TRUE(holds(hero, kind(9, "objectFacing", R"({"objectType": 1, "objectId": -3})")));
    // Direction 0 points to neither side, so the hero faces nobody. It is set back to 6 afterwards
    // because the later checks use the hero's own direction.
    hero->setDispDirection(0);
    EXPECT_FALSE(holds(hero, kind(9, "objectFacing", R"({"objectType": 1, "objectId": -3})")));
    hero->setDispDirection(6);

    const auto near = [&](const std::string& parameters) { return holds(hero, kind(7, "objectNear", parameters)); };
    // Direction masks use bit 1 << digit, so 990 = 2 + 4 + 8 + 16 + 64 + 128 + 256 + 512 covers
    // the eight keypad directions without the centre. Even with all of them allowed, the owner
    // does not count as near itself.
    EXPECT_FALSE(near(R"({"objectType": 1, "objectId": -2, "directionBit": 990})"));
    // The two objects stand exactly 100 apart. Distance type 2 is an upper bound that includes its
    // limit, so 100 holds and 99 fails. Type 1 is a lower bound, so 99 holds.
    EXPECT_TRUE(near(R"({"objectType": 1, "objectId": 2, "directionBit": 990, "distanceType": 2,
                         "distance": 100})"));
    EXPECT_FALSE(near(R"({"objectType": 1, "objectId": 2, "directionBit": 990, "distanceType": 2,
                          "distance": 99})"));
    EXPECT_TRUE(near(R"({"objectType": 1, "objectId": 2, "directionBit": 990, "distanceType": 1,
                         "distance": 99})"));
    // The flag turns the mask round: with all eight directions given none is left, so an enemy
    // that was near a moment ago no longer matches.
    EXPECT_FALSE(near(R"({"objectType": 1, "objectId": 2, "directionBit": 990, "otherDirections": true})"));
    // The enemy lies to the right (6) of the hero.
    EXPECT_TRUE(near(R"({"objectType": 1, "objectId": 2, "directionBit": 64})"));
    // Bit 16 is 1 << 4, the left, where no enemy stands. With the flag in the next check the same
    // mask means the directions other than left, and the enemy on the right is found.
    EXPECT_FALSE(near(R"({"objectType": 1, "objectId": 2, "directionBit": 16})"));
    EXPECT_TRUE(near(R"({"objectType": 1, "objectId": 2, "directionBit": 16, "otherDirections": true})"));
    // The hero's own direction, 6, takes the place of the mask here. The enemy lies that way, so
    // this holds and its inverted form fails.
    EXPECT_TRUE(near(R"({"objectType": 1, "objectId": 2, "objectDirection": true})"));
    EXPECT_FALSE(near(R"({"objectType": 1, "objectId": 2, "objectDirection": true, "otherDirections": true})"));
    EXPECT_TRUE(near(R"({"objectType": 0, "objectGroup": 1, "directionBit": 990})"));
    // The hero is the one object of group 0 on the layer, and it is not near itself.
    EXPECT_FALSE(near(R"({"objectType": 0, "objectGroup": 0, "directionBit": 990})"));

    // Facing the same way as the hero.
    EXPECT_TRUE(holds(hero, kind(11, "objectFacingDirection", R"({"objectType": 1, "objectId": 2,
                                                                  "objectDirection": true})")));
    // Until here both objects looked right. After the turn the enemy no longer shares the hero's
    // direction, but it matches mask 4, which is 1 << 2.
    enemy->setDispDirection(2);
    EXPECT_FALSE(holds(hero, kind(11, "objectFacingDirection", R"({"objectType": 1, "objectId": 2,
                                                                   "objectDirection": true})")));
    EXPECT_TRUE(holds(hero, kind(11, "objectFacingDirection", R"({"objectType": 1, "objectId": 2,
                                                                  "directionBit": 4})")));

    // Without areas there is nothing to be near; without lights nothing is found.
    EXPECT_FALSE(holds(hero, kind(6, "attackAreaNear", R"({"objectType": 1, "objectId": 2, "directionBit": 990})")));
    EXPECT_FALSE(holds(hero, kind(10, "objectFound", R"({"viewportId": 1, "objectType": 1, "objectId": 2})")));
}

TEST_F(ObjectLinkConditionTest, HpCameraAndLocks) {
    Object* hero = make(1, engine::Vec2(100, 100));
    EXPECT_TRUE(holds(hero, kind(12, "hpZero", R"({"objectId": 5})")));   // nobody of definition 5
    EXPECT_TRUE(holds(hero, kind(12, "hpZero", R"({"objectId": -3})")));  // nobody else
    EXPECT_FALSE(holds(hero, kind(12, "hpZero", R"({"objectId": -1})")));
    // Unlike the HP condition two lines up, the camera condition fails when there are no others to
    // ask about.
    EXPECT_FALSE(holds(hero, kind(13, "cameraOutOfRange", R"({"objectId": -3})")));  // alone
    EXPECT_FALSE(holds(hero, kind(13, "cameraOutOfRange", R"({"objectId": -1})")));

    Object* enemy = make(2, engine::Vec2(200, 100));
    variable(enemy, EnumObjectSystemVariable::HP)->setValue(5);
    variable(hero, EnumObjectSystemVariable::HP)->setValue(0);
    EXPECT_TRUE(holds(hero, kind(12, "hpZero", R"({"objectId": -2})")));
    // The hero is at 0 by now, but the condition asks for definition 2, whose one instance still
    // has 5.
    EXPECT_FALSE(holds(hero, kind(12, "hpZero", R"({"objectId": 2})")));
    variable(enemy, EnumObjectSystemVariable::HP)->setValue(0);
    EXPECT_TRUE(holds(hero, kind(12, "hpZero", R"({"objectId": -3})")));

    // Locks: the hero locks the enemy.
    const std::string lockedByHero =
        kind(14, "locked", R"({"lockingObjectId": -2, "lockedObjectType": 1, "lockedObjectId": -3})");
    EXPECT_FALSE(holds(hero, lockedByHero));
    // The lock is kept on the locked object, as the instance id of the one that locks it. The
    // conditions name both sides by definition, group or reference instead.
    enemy->getPlayObjectData()->addLocking(hero->getInstanceId());
    EXPECT_TRUE(holds(hero, lockedByHero));
    // From the hero's side -3 as the locking object means the enemy, which locks nothing. The same
    // -3 asked by the enemy below means the hero, and holds.
    EXPECT_FALSE(holds(hero, kind(14, "locked", R"({"lockingObjectId": -3, "lockedObjectType": 1,
                                                    "lockedObjectId": -3})")));
    EXPECT_TRUE(holds(enemy, kind(14, "locked", R"({"lockingObjectId": 1, "lockedObjectType": 1,
                                                   "lockedObjectId": -2})")));
    EXPECT_TRUE(holds(enemy, kind(14, "locked", R"({"lockingObjectId": -3, "lockedObjectType": 0,
                                                   "lockedObjectGroup": 1})")));
    EXPECT_FALSE(holds(hero, kind(14, "locked", R"({"lockingObjectId": -1, "lockedObjectType": 0,
                                                    "lockedObjectGroup": -1})")));
}

TEST_F(ObjectLinkConditionTest, ProbabilityFollowsTheSeededGenerator) {
    Object* hero = make(1);
    const auto chance = [&](const char* percent) {
        return holds(hero, kind(15, "probability", std::string("{\"probability\": ") + percent + "}"));
    };
    std::srand(7);
    std::vector<int> draws;
    // This pass records what the generator will give, and the same seed then replays it for the
    // conditions. The comparison works just as long as an evaluation takes one number from
    // std::rand; a further draw would shift the rest out of step.
    for (int i = 0; i < 200; ++i) draws.push_back(std::rand() % 10000);
    std::srand(7);
    int held = 0;
    for (int i = 0; i < 200; ++i) {
        // Percentages count in hundredths, so 50 becomes the limit 5000 for a draw from 0 to 9999,
        // and 0.01 becomes 1, which a draw of 0 alone can meet.
        const bool expected = draws[i] < 5000;
        EXPECT_EQ(chance("50"), expected) << "draw " << i;
        held += expected;
    }
    // The numbers behind a seed differ between C libraries, so the bounds lie loosely around the
    // expected 100. They catch a sequence that is nearly all hits or all misses, with which the
    // loop above would prove little.
    EXPECT_GT(held, 60);
    EXPECT_LT(held, 140);
    std::srand(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(chance("0.01"), draws[i] == 0);
    // These results do not depend on the draw: it is below 10000 for 100 percent and cannot be
    // below 0 for 0 percent. That is why no new seed is needed.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(chance("100"));
        EXPECT_FALSE(chance("0"));
    }
}

TEST_F(ObjectLinkConditionTest, SwitchesAndVariables) {
    Object* hero = make(1);
    Object* enemy = make(2);
    zerv::data::PlayData* play = manager->getPlayData();
    zerv::data::PlaySwitchData* door = play->getSwitchData(zerv::data::PlayData::COMMON_PLAY_DATA_ID, 1);
    ASSERT_NE(door, nullptr);
    // Object id 0 addresses the common switches rather than those of an object. Condition 0 asks
    // whether the switch is on, and 2 whether it has just been turned on.
    const auto commonSwitch = [&](int state) {
        return holds(hero, kind(17, "switchVariableChanged",
                                R"({"swtch": true, "switchObjectId": 0, "switchId": 1, "switchCondition": )" +
                                    std::to_string(state) + "}"));
    };
    door->setValue(true);  // turned on in this frame
    EXPECT_TRUE(commonSwitch(0));
    EXPECT_TRUE(commonSwitch(2));
    EXPECT_FALSE(commonSwitch(3));
    door->setValue(true);  // on since before its previous value was taken
    EXPECT_TRUE(commonSwitch(0));
    // Writing on over on leaves no change to see, so condition 2 ends while condition 0 goes on
    // holding.
    EXPECT_FALSE(commonSwitch(2));

    // An object's switch by reference: the owner, every instance, one
    // instance, references that name nobody.
    const int disabled = static_cast<int>(EnumObjectSystemSwitch::Disabled);
    objectSwitch(enemy, EnumObjectSystemSwitch::Disabled)->setValue(true);
    // The object id is a definition or a negative reference. The qualifier picks among the
    // instances of a definition: -2 for every one of them, otherwise an instance id.
    const auto objectSwitchOn = [&](Object* owner, int objectId, int qualifier) {
        return holds(owner, kind(17, "switchVariableChanged",
                                 "{\"swtch\": true, \"switchObjectId\": " + std::to_string(objectId) +
                                     ", \"switchQualifierId\": " + std::to_string(qualifier) +
                                     ", \"switchId\": " + std::to_string(disabled) + ", \"switchCondition\": 0}"));
    };
    EXPECT_TRUE(objectSwitchOn(enemy, -2, -1));
    EXPECT_FALSE(objectSwitchOn(hero, -2, -1));
    EXPECT_TRUE(objectSwitchOn(hero, 2, -2));
    EXPECT_TRUE(objectSwitchOn(hero, 2, enemy->getInstanceId()));
    // An instance id that no enemy has fails, whereas asking every instance of a definition
    // without instances holds in the next check.
    EXPECT_FALSE(objectSwitchOn(hero, 2, enemy->getInstanceId() + 100));
    EXPECT_TRUE(objectSwitchOn(hero, 3, -2));  // every instance of none
    // The reference -3 names nobody here, although it stands for the other objects in the HP and
    // buried conditions.
    for (const int nobody : {-1, -3, -4, -6, -8}) EXPECT_FALSE(objectSwitchOn(hero, nobody, -2)) << nobody;
    EXPECT_FALSE(objectSwitchOn(hero, -7, -2));  // no parent

    // Variables: compare types and operators.
    play->getVariableData(zerv::data::PlayData::COMMON_PLAY_DATA_ID, 1)->setValue(4);
    // Compare type 0 uses the given value, type 1 another variable, here common variable 99, and
    // type 2 asks whether the variable holds a number. Variable 1 is 4, so against the value 4
    // operator 2 holds and operator 4 fails.
    const auto commonVariable = [&](int variable, int compareType, int op, double value) {
        return holds(hero, kind(17, "switchVariableChanged",
                                "{\"swtch\": false, \"variableObjectId\": 0, \"variableId\": " +
                                    std::to_string(variable) + ", \"compareValueType\": " +
                                    std::to_string(compareType) + ", \"compareVariableOperator\": " +
                                    std::to_string(op) + ", \"compareValue\": " + std::to_string(value) +
                                    ", \"compareVariableObjectId\": 0, \"compareVariableId\": 99}"));
    };
    EXPECT_TRUE(commonVariable(1, 0, 2, 4));
    EXPECT_FALSE(commonVariable(1, 0, 4, 4));
    EXPECT_TRUE(commonVariable(1, 2, 5, 0));   // holds a number
    EXPECT_FALSE(commonVariable(1, 2, 2, 0));  // is not a number
    EXPECT_FALSE(commonVariable(1, 1, 5, 0));  // compared with a variable that does not exist
    // A missing variable fails the condition on either side of the comparison: 99 is the second
    // operand in the check above and the first one here.
    EXPECT_FALSE(commonVariable(99, 0, 5, 0));
    for (const int nobody : {-1, -3, -4})
        EXPECT_FALSE(holds(hero, kind(17, "switchVariableChanged",
                                      "{\"swtch\": false, \"variableObjectId\": " + std::to_string(nobody) +
                                          ", \"variableId\": 1, \"compareVariableOperator\": 5}")))
            << nobody;
}

TEST_F(ObjectLinkConditionTest, ActionsJumpTopAndAnimation) {
    Object* hero = make(1);
    Object* enemy = make(2);
    const std::string chasing = kind(20, "objectActionChanged", R"({"objectId": 2, "actionId": 2})");
    // The enemy starts in action 1, so asking for action 2 fails and asking for an action other
    // than 2 holds. The setup() call below moves it to action 2 and turns the first answer round.
    EXPECT_FALSE(holds(hero, chasing));
    EXPECT_TRUE(holds(hero, kind(20, "objectActionChanged", R"({"objectId": 2, "actionId": 2,
                                                               "otherActions": true})")));
    enemy->setup(2, -1, -1, false);
    EXPECT_TRUE(holds(hero, chasing));
    // No object of definition 9 exists. The inverted form does not turn that into a match, so at
    // least one object has to be there.
    EXPECT_FALSE(holds(hero, kind(20, "objectActionChanged", R"({"objectId": 9, "actionId": 2,
                                                                "otherActions": true})")));

    const std::string top = R"({"id": 3, "type": 19, "condAnd": false})";
    EXPECT_FALSE(holds(hero, top));
    hero->setJumpTop(true);
    EXPECT_TRUE(holds(hero, top));
    // Without an animation the animation counts as finished.
    EXPECT_TRUE(holds(hero, R"({"id": 3, "type": 18, "condAnd": false})"));
}

TEST_F(ObjectLinkConditionTest, ScriptConditionsByTheirResults) {
    Object* hero = make(1);
    // The script object takes the place of the game's script side. It records the arguments of
    // each call and returns whatever the test last put into answer, or throws when that is the
    // text "throw".
    startScripts(R"(
        var Zerv = {scriptFunctions: {calls: [], answer: undefined,
            execObjectLinkConditionScript: function(objectId, instanceId, linkId, conditionId) {
                this.calls.push([objectId, instanceId, linkId, conditionId].join(","));
                if (this.answer === "throw") throw new Error("broken");
                return this.answer;
            }}};)");
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    const std::string condition = R"({"id": 3, "type": 24, "condAnd": false, "script": {"script": "x > 1"}})";
    struct Case {
        const char* answer;
        bool holds;
    };
    // The results do not follow JavaScript truthiness, under which 0.5 and 'yes' would hold.
    // Numbers behave as if cut to an integer and compared with 0: 1.5 gives 1 and holds, 0.5 gives
    // 0 and fails, -2 holds. Strings, NaN and null fail.
    for (const Case c : {Case{"1.5", true}, Case{"0.5", false}, Case{"-2", true}, Case{"true", true},
                         Case{"false", false}, Case{"'yes'", false}, Case{"NaN", false}, Case{"null", false}}) {
        ASSERT_TRUE(core->evalString(std::string("Zerv.scriptFunctions.answer = ") + c.answer + ";"));
        EXPECT_EQ(holds(hero, condition), c.holds) << c.answer;
    }
    // The value is rooted so that the engine's garbage collector knows about it while the C++ side
    // still reads it.
    JS::RootedValue calls(core->getGlobalContext());
    ASSERT_TRUE(core->evalString("Zerv.scriptFunctions.calls[0]", &calls));
    // The first recorded call carries definition 1, the hero's instance id, link 7 from holds()
    // and condition 3, in that order.
    EXPECT_EQ(jsText(calls),
              "1," + std::to_string(hero->getInstanceId()) + ",7,3");

    // A failing call writes one line per evaluation.
    const std::string error = "Runtime error in linkConditionScript(objectId: 1, instanceId: " +
                              std::to_string(hero->getInstanceId()) + ", script: x > 1).";
    ASSERT_TRUE(core->evalString("Zerv.scriptFunctions.answer = 'throw';"));
    EXPECT_FALSE(holds(hero, condition));
    EXPECT_FALSE(holds(hero, condition));
    EXPECT_EQ(consoleCount(error), 2);
    // With the function gone the call fails in another way than by throwing, yet it ends the same:
    // the condition is false and one more line is written.
    ASSERT_TRUE(core->evalString("delete Zerv.scriptFunctions.execObjectLinkConditionScript;"));
    EXPECT_FALSE(holds(hero, condition));
    EXPECT_EQ(consoleCount(error), 3);
    // An empty script is never asked.
    EXPECT_FALSE(holds(hero, R"({"id": 3, "type": 24, "condAnd": false, "script": {"script": ""}})"));
    EXPECT_EQ(consoleCount(error), 3);
}

TEST_F(ObjectLinkConditionTest, PluginConditionsAskPluginAndIndex) {
    Object* hero = make(1);
    const std::string condition =
        R"({"id": 4, "type": 1203, "condAnd": false, "custom": {"customId": 1203, "valueJson": "{\"a\":1}"}})";
    // Without a script host the condition fails with its line.
    EXPECT_FALSE(holds(hero, condition));
    EXPECT_EQ(consoleCount("Runtime error in linkConditionCustom(pluginId: 2, index: 3, value: {\"a\":1}, "
                           "objectId: 1, instanceId: " +
                           std::to_string(hero->getInstanceId()) + ", linkId: 7)."),
              1);
    // The script side comes up only now, because the check above needs it to be absent. The
    // function returns a real boolean for plugin 2 and the number 1 for other plugins, which the
    // last check makes use of.
    startScripts(R"(
        var Zerv = {plugins: {last: "", execLinkCondition: function(pluginId, index, value, objectId, instanceId,
                                                                    actionId, conditionId) {
            this.last = [pluginId, index, value, objectId, instanceId, actionId, conditionId].join("|");
            return pluginId === 2 ? true : 1;
        }}};)");
    EXPECT_TRUE(holds(hero, condition));
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    JS::RootedValue last(core->getGlobalContext());
    ASSERT_TRUE(core->evalString("Zerv.plugins.last", &last));
    // Type 1203 arrives as plugin 2 and index 3, and the value as the unparsed JSON text. After
    // the two object ids come link 7 from holds() and condition 4.
    EXPECT_EQ(jsText(last),
              "2|3|{\"a\":1}|1|" + std::to_string(hero->getInstanceId()) + "|1|4");
    // A result that is not a boolean does not hold.
    EXPECT_FALSE(holds(hero, R"({"id": 4, "type": 1103, "condAnd": false, "custom": {"valueJson": ""}})"));
}

}  // namespace
