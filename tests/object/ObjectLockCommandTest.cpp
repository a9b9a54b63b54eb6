// The lock command: what each pick gathers, the object and switch or
// variable filters, and the locking lists it writes, on a small layer of
// objects without animation (their rectangles are points).

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "data/ObjectCommandData.h"
#include "data/ObjectViewportLightSettingData.h"
#include "object/ObjectAction.h"

using namespace objecttest;
using zerv::Object;

namespace {

// Seer (group 0) has one view light of radius 100 and 90 degrees, turned
// to point right; Target (group 1) and Rock (group 2) have nothing.
const char* const kLockProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "switchList": [{"id": 1, "name": "lamp", "folder": false, "initialValue": false}],
  "variableList": [{"id": 1, "name": "level", "folder": false, "initialValue": 4}],
  "objectList": [
    {"id": 1, "name": "Seer", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "viewportLightSettingFlag": true,
     "viewportLightSettingList": [{"id": 1, "name": "eye", "viewport": true, "objectSwitch": false,
       "objectSwitchId": -1, "systemSwitchId": 1, "angleRange": 90, "radius": 100, "scaleX": 100, "scaleY": 100,
       "rotation": 90, "positionType": 0}],
     "actionList": [{"id": 1, "name": "Look"}]},
    {"id": 2, "name": "Target", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 3, "name": "Rock", "folder": false, "group": 2, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

// Fixture for the lock tests. SetUp places four objects, lock() builds a command from JSON and
// runs it on the seer's current action, and locks() reads back who was locked. A locking list can
// hold the same id several times and keeps its entries between runs, so a test that runs several
// commands on the same objects has to call unlockAll() wherever an earlier lock would distort the
// next count.
class ObjectLockCommandTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kLockProject; }

    void SetUp() override {
        ObjectFixture::SetUp();
        seer = make(1, engine::Vec2(100, 100));
        // Offset (80, 10) from the seer: about 81 px away and 7 degrees off the light's axis, so
        // well inside a radius of 100 and a 90 degree fan.
        ahead = make(2, engine::Vec2(180, 110));  // in the light
        // Offset (0, 90): near enough for the radius of 100, but 90 degrees off the axis. Its
        // angle alone keeps it out until the light is turned down.
        below = make(2, engine::Vec2(100, 190));  // below the seer
        // About 424 px from the seer, so out of the light's reach whichever way it points.
        rock = make(3, engine::Vec2(400, 400));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the four
        // pointers without checking them again.
        ASSERT_TRUE(seer && ahead && below && rock);
    }

    // Runs the lock command with these members of "objectLock" as the seer.
    void lock(const std::string& members) {
        rapidjson::Document doc;
        // The members are pasted between the inner braces, so callers pass comma-separated pairs
        // without braces of their own.
        const std::string text = R"({"id": 5, "commandType": 1, "objectLock": {)" + members + "}}";
        doc.Parse(text.c_str());
        // A failed ASSERT here returns from lock() alone. The calling test goes on and its next
        // check of locks() runs as well.
        ASSERT_FALSE(doc.HasParseError()) << text;
        const auto command = zerv::data::ObjectCommandData::create(doc);
        ASSERT_TRUE(command);
        ASSERT_NE(seer->getCurrentObjectAction(), nullptr);
        // The result must be false on each run, also when the filters leave nothing to lock.
        EXPECT_FALSE(seer->getCurrentObjectAction()->execActionObjectLock(command.get()));
    }

    // How often the seer's instance id stands in each object's locking
    // list: seer, ahead, below, rock.
    std::vector<int> locks() const {
        std::vector<int> counts;
        // This order fixes the meaning of the expected vectors: {0, 1, 1, 0} means ahead and below
        // were locked once each.
        for (const Object* object : {seer, ahead, below, rock}) {
            const auto& ids = object->getPlayObjectData()->getLockingObjectIdList();
            // Counts instead of searching, because an object gathered twice by a pick gets the id
            // twice and the tests tell 1 from 2.
            counts.push_back(static_cast<int>(std::count(ids.begin(), ids.end(), seer->getInstanceId())));
        }
        return counts;
    }

    // Empties the four locking lists so that the next count starts from zero. Positions, switch
    // values and the light settings stay as the test left them.
    void unlockAll() {
        for (Object* object : {seer, ahead, below, rock}) object->getPlayObjectData()->setLockingObjectIdList({});
    }

    // Gives the seer's first light setting for a test to change in place. Taking begin() without a
    // check relies on the project text giving Seer one light.
    zerv::data::ObjectViewportLightSettingData* light() const {
        return seer->getObjectData()->getViewportLightSettingList().begin()->second.get();
    }

    Object* seer = nullptr;
    Object* ahead = nullptr;
    Object* below = nullptr;
    Object* rock = nullptr;
};

// With no pick flag the whole layer is the starting set, the seer included. Type 0 then filters by
// group, where -1 lets any group through, and type 1 by object id, where -1 and -2 match nothing
// here. An unknown type such as 7 does not filter, so its group 2 is ignored and the result is {1,
// 1, 1, 1}.
TEST_F(ObjectLockCommandTest, WithoutPickEveryObjectIsNarrowedByItsObjectFilter) {
    struct Case {
        const char* filter;
        std::vector<int> locked;
    };
    const Case cases[] = {
        {R"("objectType": 0, "objectGroup": -1)", {1, 1, 1, 1}},  // the owner included
        {R"("objectType": 0, "objectGroup": 1)", {0, 1, 1, 0}},
        {R"("objectType": 1, "objectId": 3)", {0, 0, 0, 1}},
        {R"("objectType": 1, "objectId": -1)", {0, 0, 0, 0}},
        {R"("objectType": 1, "objectId": -2)", {0, 0, 0, 0}},
        {R"("objectType": 7, "objectGroup": 2)", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        unlockAll();
        // Use type 2 is neither the switch test (0) nor the variable test (1), so the object
        // filter alone decides the result.
        lock(std::string(c.filter) + R"(, "useType": 2)");
        EXPECT_EQ(locks(), c.locked) << c.filter;
    }
    // A locked object records the lock: switch 3 on, its definition id.
    EXPECT_TRUE(objectSwitch(rock, EnumObjectSystemSwitch::LockTarget)->getValue());
    EXPECT_EQ(rock->getPlayObjectData()->getObjectId(), 3u);
}

// A touch pick gathers from the seer's wall lists without removing duplicates. Ahead stands in the
// left and the down list and gets two entries, below stands in one and gets one. Rock passes the
// filter too but touches nothing, so it stays at 0.
TEST_F(ObjectLockCommandTest, AnObjectWallingTwoSidesIsLockedTwice) {
    seer->setLeftWallObjectList(new Object::ObjectPointerList());
    seer->setDownWallObjectList(new Object::ObjectPointerList());
    seer->getLeftWallObjectList()->add(ahead);
    seer->getDownWallObjectList()->add(ahead);
    seer->getDownWallObjectList()->add(below);
    lock(R"("lockTouchedObject": true, "objectType": 0, "objectGroup": -1, "useType": 2)");
    seer->getLeftWallObjectList()->clear();
    seer->getDownWallObjectList()->clear();
    EXPECT_EQ(locks(), (std::vector<int>{0, 2, 1, 0}));

    zerv::data::PlayObjectData* play = ahead->getPlayObjectData();
    // One call takes out a single entry. With two entries the object is still locked after the
    // first removal and free after the second.
    play->removeLocking(seer->getInstanceId());
    EXPECT_TRUE(play->isLocked(seer->getInstanceId()));
    play->removeLocking(seer->getInstanceId());
    EXPECT_FALSE(play->isLocked(seer->getInstanceId()));
}

TEST_F(ObjectLockCommandTest, AViewLightPicksWhatItsFanCoversWhileItsSwitchIsOn) {
    const std::string pick = R"("lockViewportLightObject": true, "objectType": 0, "objectGroup": -1, "useType": 2)";
    // The light follows project switch 1, which is off.
    light()->setObjectSwitchId(0);
    // With the lamp off nothing is gathered, so the lists are still empty and the next run needs
    // no unlockAll().
    lock(pick);
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 0, 0}));

    manager->getPlayData()->getCommonSwitchData(1)->setValue(true);
    lock(pick);
    // The light covers ahead but does not pick the seer, which stands at its origin.
    EXPECT_EQ(locks(), (std::vector<int>{0, 1, 0, 0}));

    // A negative object switch id is always on; turned to point down, the
    // fan covers the other target instead.
    unlockAll();
    // Switching the lamp off again proves that the light is on because of the negative id and not
    // because of the project switch.
    manager->getPlayData()->getCommonSwitchData(1)->setValue(false);
    light()->setObjectSwitchId(-1);
    // Rotation 90 points right and 180 down. Below is now on the axis at 90 px, while ahead is
    // about 83 degrees off it and drops out.
    light()->setRotation(180);
    lock(pick);
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(ObjectLockCommandTest, OnScreenAndAttackPicks) {
    // The id filter leaves just the seer, which shows that the pick does not exclude the command's
    // owner.
    lock(R"("lockObjectOnScreen": true, "objectType": 1, "objectId": 1, "useType": 2)");
    EXPECT_EQ(locks(), (std::vector<int>{1, 0, 0, 0}));  // the owner locks itself

    unlockAll();
    // Rock is entered twice on purpose: like the wall lists, the attack list is not reduced to
    // distinct objects, so two entries give two locks.
    seer->getAttackObjectList() = {engine::RefPtr<Object>(rock), engine::RefPtr<Object>(rock)};
    lock(R"("lockObjectTouchedByThisObjectAttack": true, "objectType": 0, "objectGroup": -1, "useType": 2)");
    seer->getAttackObjectList().clear();
    EXPECT_EQ(locks(), (std::vector<int>{0, 0, 0, 2}));
}

TEST_F(ObjectLockCommandTest, SwitchAndVariableTestsNarrowThePick) {
    // The variable that the cases below address as variableId 4.
    const auto minimumAttack = [](Object* object) {
        return object->getPlayObjectData()->getVariableData(
            static_cast<int>(EnumObjectSystemVariable::MinimumAttack));
    };
    // Four different values, so a comparison shows in the result exactly whom it kept: equal to 4
    // keeps ahead, and operator 4 against 5 keeps the 9 of below.
    minimumAttack(seer)->setValue(0);
    minimumAttack(ahead)->setValue(4);
    minimumAttack(below)->setValue(9);
    minimumAttack(rock)->setValue(1);
    // The switch that the cases below address as switchId 2.
    const auto freeMove = [](Object* object) {
        return object->getPlayObjectData()->getSwitchData(static_cast<int>(EnumObjectSystemSwitch::FreeMove));
    };
    // Each switch's last two values: seer off, off; ahead on, off (turned
    // off); below on, on; rock off, on (turned on).
    const bool values[][2] = {{false, false}, {true, false}, {true, true}, {false, true}};
    Object* const objects[] = {seer, ahead, below, rock};
    for (int i = 0; i < 4; ++i) {
        freeMove(objects[i])->setValue(values[i][0]);
        // The second write makes the first value the previous one. Conditions 2 and 3 look at that
        // change, so both writes are needed and their order matters.
        freeMove(objects[i])->setValue(values[i][1]);
    }

    const std::string targets = R"("objectType": 0, "objectGroup": -1, )";
    const std::string variableTest = targets + R"("useType": 1, "variableId": 4, )";
    const std::string switchTest = targets + R"("useType": 0, "switchId": 2, )";
    struct Case {
        std::string test;
        std::vector<int> locked;
    };
    // Conditions 0 and 1 ask for on and off, 2 and 3 for just turned on and just turned off, and
    // an unknown condition such as 9 keeps everyone. A tested switch or variable that does not
    // exist (777) drops the object even then, whereas variable id -1 means no test at all.
    const Case cases[] = {
        {variableTest + R"("compareValueType": 0, "compareValue": 4, "compareVariableOperator": 2)", {0, 1, 0, 0}},
        {variableTest + R"("compareValueType": 0, "compareValue": 5, "compareVariableOperator": 4)", {0, 0, 1, 0}},
        // Project variable 1 holds 4.
        {variableTest + R"("compareValueType": 1, "compareVariableObjectId": 0, "compareVariableQualifierId": -1,
                           "compareVariableId": 1, "compareVariableOperator": 2)",
         {0, 1, 0, 0}},
        // A compare variable that does not exist drops the test.
        {variableTest + R"("compareValueType": 1, "compareVariableObjectId": 0, "compareVariableId": 99,
                           "compareVariableOperator": 2)",
         {1, 1, 1, 1}},
        // Not a number with != keeps every object whose variable holds one.
        {variableTest + R"("compareValueType": 2, "compareVariableOperator": 5)", {1, 1, 1, 1}},
        {targets + R"("useType": 1, "variableId": 777, "compareVariableOperator": 5, "compareValueType": 2)",
         {0, 0, 0, 0}},
        {targets + R"("useType": 1, "variableId": -1, "compareVariableOperator": 2)", {1, 1, 1, 1}},
        {switchTest + R"("switchCondition": 0)", {0, 0, 1, 1}},
        {switchTest + R"("switchCondition": 1)", {1, 1, 0, 0}},
        {switchTest + R"("switchCondition": 2)", {0, 0, 0, 1}},
        {switchTest + R"("switchCondition": 3)", {0, 1, 0, 0}},
        {switchTest + R"("switchCondition": 9)", {1, 1, 1, 1}},
        {targets + R"("useType": 0, "switchId": 777, "switchCondition": 9)", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The values set above serve the whole table, so the locking lists are the one thing to
        // reset between cases.
        unlockAll();
        lock(c.test);
        EXPECT_EQ(locks(), c.locked) << c.test;
    }
}

}  // namespace
