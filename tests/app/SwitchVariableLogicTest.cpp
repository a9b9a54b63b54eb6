// The game manager's switch and variable logic over a running scene of fake
// objects: lookups by object and qualifier, conditions, assignments and
// assignment lists, action programs, the initialise request and the
// per-object write-back.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "SwitchVariableTestSupport.h"
#include "app/ActionLog.h"
#include "debug/DebugManager.h"
#include "data/ValueOperation.h"
#include "engine/files/FileUtils.h"
#include "engine/script/ScriptingCore.h"

namespace {

using namespace svtest;
using zerv::data::PlaySwitchData;
using zerv::data::PlayVariableData;
using zerv::data::SwitchVariableAssignData;
using zerv::data::SwitchVariableConditionData;
using Compare = SwitchVariableConditionData::EnumCompareOperator;
using CompareType = SwitchVariableConditionData::EnumCompareValueType;
using SwitchType = SwitchVariableConditionData::EnumSwitchValueType;
using SwitchState = PlaySwitchData::EnumState;
using Assign = SwitchVariableAssignData::EnumVariavleAssignValue;
using SwitchAssign = SwitchVariableAssignData::EnumSwitchAssignValue;
using ValueType = SwitchVariableAssignData::EnumVariableAssignValueType;
using Place = GameManager::EnumPlaceType;

// Serves both as an input and as the mark for "expect not a number" in the tables. It equals
// nothing, itself included, so results are checked with isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using SwitchVariableLogicTest = SwitchVariableFixture;

// Runs each operator over four pairs of value and operand. Two NaNs count as equal, so LessEqual,
// Equal and GreaterEqual hold for them, unlike in plain floating-point comparison. One NaN against
// a number satisfies NotEqual alone. The unknown operator 6 holds for no pair.
TEST_F(SwitchVariableLogicTest, VariableConditionsCompareNotANumberByTheirOwnRule) {
    struct Case {
        Compare op;
        // value NaN and operand NaN, value NaN and operand 1, value 1 and
        // operand NaN, value 1 and operand 1
        bool bothNaN, valueNaN, operandNaN, equal;
    };
    const Case cases[] = {
        {Compare::Less, false, false, false, false},
        {Compare::LessEqual, true, false, false, true},
        {Compare::Equal, true, false, false, true},
        {Compare::GreaterEqual, true, false, false, true},
        {Compare::Greater, false, false, false, false},
        {Compare::NotEqual, false, true, true, false},
        {static_cast<Compare>(6), false, false, false, false},
    };
    for (const Case& c : cases) {
        // The three zeros are qualifier, object id and variable id, which matter only when the
        // operand is a variable.
        const auto test = [&](double value, CompareType type, double constant) {
            return manager->checkVariableCondition(type, value, c.op, constant, 0, 0, 0);
        };
        const int op = static_cast<int>(c.op);
        // Type 2 compares with not a number whatever the constant.
        EXPECT_EQ(test(NaN, CompareType::NotANumber, 1.0), c.bothNaN) << op;
        EXPECT_EQ(test(NaN, CompareType::Constant, NaN), c.bothNaN) << op;
        EXPECT_EQ(test(NaN, CompareType::Constant, 1.0), c.valueNaN) << op;
        // The constant passed here is 1, the same as the value. Equal must still fail, which shows
        // that the constant is ignored for this operand type.
        EXPECT_EQ(test(1.0, CompareType::NotANumber, 1.0), c.operandNaN) << op;
        EXPECT_EQ(test(1.0, CompareType::Constant, 1.0), c.equal) << op;
    }
    // An unknown operand type compares with not a number too.
    EXPECT_TRUE(
        manager->checkVariableCondition(static_cast<CompareType>(9), NaN, Compare::Equal, 0.0, 0, 0, 0));
}

TEST_F(SwitchVariableLogicTest, VariableConditionsCompareWithTheFirstComparedVariableFound) {
    // Three different values, so the one that compares equal tells which object was read.
    hero->ownVariable(GOLD)->setValue(5.0);
    slimeA->ownVariable(GOLD)->setValue(9.0);
    slimeB->ownVariable(GOLD)->setValue(2.0);
    const auto holds = [&](double value, Compare op, int qualifier, int objectId, int id) {
        return manager->checkVariableCondition(CompareType::Variable, value, op, 0.0, qualifier, objectId,
                                               id);
    };
    EXPECT_TRUE(holds(5.0, Compare::Equal, 11, HERO, GOLD));
    // Every slime: the first in scene order (21, holding 9) is the operand.
    EXPECT_TRUE(holds(9.0, Compare::Equal, -2, SLIME, GOLD));
    // The single slime is 22.
    EXPECT_TRUE(holds(2.0, Compare::Equal, -1, SLIME, GOLD));
    // Object 0 with qualifier 0 names the common variables, and SCORE starts at 7.
    EXPECT_TRUE(holds(7.0, Compare::Equal, 0, 0, SCORE));
    // No compared variable: false whatever the operator.
    EXPECT_FALSE(holds(5.0, Compare::NotEqual, 99, HERO, GOLD));
    // NotEqual would hold against a default of 0 or against not a number, so false shows that no
    // comparison is made at all. The two lines try an unknown variable and a kind without
    // instances.
    EXPECT_FALSE(holds(5.0, Compare::NotEqual, 11, HERO, 9999));
    EXPECT_FALSE(holds(5.0, Compare::NotEqual, -1, GHOST, GOLD));
}

// On and Off go by the value alone, whereas TurnedOn and TurnedOff also need the matching change.
// A switch that is on but did not change is therefore On without being TurnedOn. The unknown type
// 4 never holds, even for a switch that is on and has just been switched.
TEST_F(SwitchVariableLogicTest, SwitchConditionsByValueAndChange) {
    struct Case {
        SwitchType type;
        bool value;
        SwitchState state;
        bool holds;
    };
    const Case cases[] = {
        {SwitchType::On, true, SwitchState::NoChange, true},
        {SwitchType::On, false, SwitchState::SwitchedOff, false},
        {SwitchType::Off, false, SwitchState::NoChange, true},
        {SwitchType::TurnedOn, true, SwitchState::SwitchedOn, true},
        {SwitchType::TurnedOn, true, SwitchState::NoChange, false},
        {SwitchType::TurnedOff, false, SwitchState::SwitchedOff, true},
        {SwitchType::TurnedOff, false, SwitchState::SwitchedOn, false},
        {static_cast<SwitchType>(4), true, SwitchState::SwitchedOn, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->checkSwitchCondition(c.type, c.value, c.state), c.holds)
            << static_cast<int>(c.type) << " " << c.value;
}

// Dividing by 0 gives not a number rather than infinity. Remainder works on whole numbers: 7.9 and
// 3.2 truncate to 7 and 3, which leaves 1, where a floating-point remainder would leave 1.5. The
// result takes the sign of the dividend, so -7 by 3 leaves -1.
TEST_F(SwitchVariableLogicTest, VariableAssignmentsGuardDivisionAndRemainder) {
    struct Case {
        Assign op;
        double value, operand, expected;
    };
    const Case cases[] = {
        {Assign::Set, 4.0, 9.0, 9.0},
        {Assign::Add, 4.0, 0.5, 4.5},
        {Assign::Subtract, 4.0, 6.0, -2.0},
        {Assign::Multiply, 4.0, -2.5, -10.0},
        {Assign::Divide, 4.0, 0.5, 8.0},
        {Assign::Divide, 4.0, 0.0, NaN},
        {Assign::Remainder, 7.9, 3.2, 1.0},
        {Assign::Remainder, -7.0, 3.0, -1.0},
        // The divisor truncates to 0.
        {Assign::Remainder, 4.0, 0.5, NaN},
        {Assign::Remainder, 4.0, 0.0, NaN},
        // The smallest int by -1 has no int result; it must not trap.
        {Assign::Remainder, static_cast<double>(INT_MIN), -1.0, 0.0},
        // An unknown operator leaves the variable as it is.
        {static_cast<Assign>(6), 4.0, 9.0, 4.0},
    };
    PlayVariableData* variable = common(SCORE);
    for (const Case& c : cases) {
        // One variable serves all rows, so each row sets its own starting value first.
        variable->initValue(c.value);
        GameManager::assignVariableData(c.op, variable, c.operand);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(variable->getValue())) << static_cast<int>(c.op) << " " << c.operand;
        } else {
            EXPECT_DOUBLE_EQ(variable->getValue(), c.expected) << static_cast<int>(c.op) << " " << c.operand;
        }
    }

    // The previous value is kept; a read-only variable and null are left alone.
    variable->initValue(3.0);
    // 3 + 2 gives 5 with 3 kept as the previous value. The same 5 must still be there after the
    // refused assignment of 100.
    GameManager::assignVariableData(Assign::Add, variable, 2.0);
    EXPECT_EQ(variable->getOldValue(), 3.0);
    variable->setReadOnly(true);
    GameManager::assignVariableData(Assign::Set, variable, 100.0);
    EXPECT_EQ(variable->getValue(), 5.0);
    // There is nothing to compare here; the call passes by returning.
    GameManager::assignVariableData(Assign::Set, nullptr, 1.0);
}

TEST_F(SwitchVariableLogicTest, SwitchAssignmentsKeepThePreviousValueAndLeaveReadOnlySwitchesAlone) {
    PlaySwitchData* door = commonSwitch(DOOR);
    GameManager::assignSwitchData(SwitchAssign::Toggle, door);
    EXPECT_TRUE(door->getValue());
    EXPECT_EQ(door->isState(), SwitchState::SwitchedOn);
    GameManager::assignSwitchData(SwitchAssign::On, door);
    // Switching on what is already on makes the previous and the current value alike, so the
    // change seen one step earlier is gone.
    EXPECT_EQ(door->isState(), SwitchState::NoChange);
    GameManager::assignSwitchData(SwitchAssign::None, door);
    EXPECT_TRUE(door->getValue());

    // The door is on at this point, so either Toggle or Off would show if it got through.
    door->setReadOnly(true);
    GameManager::assignSwitchData(SwitchAssign::Toggle, door);
    EXPECT_TRUE(door->getValue());
    GameManager::assignSwitchData(SwitchAssign::Off, door);
    EXPECT_TRUE(door->getValue());
    GameManager::assignSwitchData(SwitchAssign::On, nullptr);

    // A switch that mirrors an engine value keeps the new value pending.
    PlaySwitchData* lamp = hero->ownSwitch(LAMP);
    lamp->setType(PlaySwitchData::EnumType::External);
    GameManager::assignSwitchData(SwitchAssign::On, lamp);
    // Both checks are needed: one tells that a value is waiting, the other which value. A pending
    // "off" could otherwise not be told from nothing waiting.
    EXPECT_TRUE(lamp->isExternalValue());
    EXPECT_TRUE(lamp->getExternalValue());
}

TEST_F(SwitchVariableLogicTest, LookupsByObjectAndQualifier) {
    // Only slime 21 has its lamp on. The 0 read for qualifier -1 therefore shows that slime 22 was
    // picked.
    slimeA->ownSwitch(LAMP)->setValue(true);
    commonSwitch(DOOR)->setValue(true);
    struct Case {
        int objectId, qualifier, id;
        // 1 is on, 0 is off, and 2 says that there is no single switch to read, either because
        // none matched or because several did.
        int switchValue;
        size_t records;
    };
    const Case cases[] = {
        {0, 0, DOOR, 1, 1},
        {0, 0, 777, 2, 0},  // no such common switch
        {SLIME, 21, LAMP, 1, 1},
        {SLIME, 22, LAMP, 0, 1},
        {SLIME, -1, LAMP, 0, 1},  // the single slime, 22
        {SLIME, -2, LAMP, 2, 2},  // every slime: a list of two, no single value
        {SLIME, 99, LAMP, 2, 0},  // no such instance
        {SLIME, 0, LAMP, 2, 0},   // qualifier 0 names nothing
        {SLIME, -3, LAMP, 2, 0},  // neither does any other negative qualifier
        {SLIME, 21, 9999, 2, 0},  // no such switch
        {GHOST, -1, LAMP, 2, 0},  // a kind without instances
        {-2, 21, LAMP, 2, 0},     // negative object ids name no switch
        {COIN, 31, static_cast<int>(EnumObjectSystemSwitch::Invincible), 0, 1},  // menu layer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(manager->getSwitchValue(c.objectId, c.qualifier, c.id), c.switchValue)
            << c.objectId << "/" << c.qualifier << "/" << c.id;
        GameManager::SwitchDataList records;
        // The argument order differs between the two lookups: getSwitchValue takes the object id
        // first, this one the qualifier. Both are ints, so the compiler would not notice a mix-up.
        manager->getSwitchVariableDataList(c.qualifier, c.objectId, c.id, records);
        EXPECT_EQ(records.size(), c.records) << c.objectId << "/" << c.qualifier << "/" << c.id;
    }
    GameManager::SwitchDataList every;
    manager->getSwitchVariableDataList(-2, SLIME, LAMP, every);
    ASSERT_EQ(every.size(), 2u);
    // Comparing pointers shows that the list refers to the object's own switch rather than to a
    // copy, and that it follows scene order.
    EXPECT_EQ(every[0].get(), slimeA->ownSwitch(LAMP));

    // A hidden menu layer's objects are not in the scene's object list.
    menuLayer->shown = false;
    // The same lookup gave 0 in the table while the layer was shown; now it finds no switch and
    // gives 2.
    EXPECT_EQ(manager->getSwitchValue(COIN, 31, static_cast<int>(EnumObjectSystemSwitch::Invincible)), 2);
}

// Reading a variable is not free of side effects. The caller receives the stored value as it was,
// and only then is the variable brought within its limits, so a second read could give a different
// number.
TEST_F(SwitchVariableLogicTest, ReadingAVariableAdjustsItAfterwards) {
    const int hp = static_cast<int>(EnumObjectSystemVariable::HP);
    hero->ownVariable(hp)->setValue(45.0);  // above MaxHP 30
    double value = 0.0;
    ASSERT_TRUE(manager->getVariableValue(HERO, 11, hp, value, nullptr));
    // The first read hands out 45, and the variable is lowered to 30 after that.
    EXPECT_EQ(value, 45.0);
    EXPECT_EQ(hero->ownVariable(hp)->getValue(), 30.0);

    // Common variables with limits follow the same order: 150 is handed out, 100 is left behind.
    common(24)->setValue(150.0);  // BgmVolume, limited to 100
    ASSERT_TRUE(manager->getVariableValue(0, 0, 24, value, nullptr));
    EXPECT_EQ(value, 150.0);
    EXPECT_EQ(common(24)->getValue(), 100.0);
}

TEST_F(SwitchVariableLogicTest, VariablesOfOtherObjectsAndOfTheAskingOne) {
    slimeA->ownVariable(GOLD)->setValue(10.0);
    slimeB->ownVariable(GOLD)->setValue(20.0);
    hero->ownVariable(GOLD)->setValue(1.0);
    coin->getPlayObjectData()->setParentObjectInstanceId(21);
    // A lock is recorded on the locked object and names the instance id of the locker. Finding
    // what the hero locked therefore means looking for objects that carry 11.
    slimeB->getPlayObjectData()->addLocking(11);  // slime 22 is locked by the hero
    struct Case {
        int objectId, qualifier;
        TestObject* asking;
        bool found;
        double value;
    };
    // Negative object ids are relative to the asking object: -2 is that object itself, -7 its
    // parent and -5 the objects it has locked. Without an asking object, a parent or a locked
    // object, the lookup reports failure. The values 10, 20 and 1 tell slime 21, slime 22 and the
    // hero apart.
    const Case cases[] = {
        {SLIME, 21, nullptr, true, 10.0}, {SLIME, -1, nullptr, true, 20.0},
        {SLIME, -2, nullptr, true, 20.0},  // every slime is read, the last wins
        {SLIME, 99, nullptr, false, 0.0}, {SLIME, -3, nullptr, false, 0.0},
        {-2, 0, hero, true, 1.0},                                     // the asking object
        {-2, 0, nullptr, false, 0.0},     {-7, 0, coin, true, 10.0},  // its parent
        {-7, 0, hero, false, 0.0},                                    // no parent (-1)
        {-5, 0, hero, true, 20.0},                                    // the objects it locked
        {-5, 0, slimeA, false, 0.0},      {-4, 0, hero, false, 0.0},
    };
    for (const Case& c : cases) {
        // The rows that find nothing expect this 0 to be there after the call.
        double value = 0.0;
        EXPECT_EQ(manager->getVariableValue(c.objectId, c.qualifier, GOLD, value, c.asking), c.found)
            << c.objectId << "/" << c.qualifier;
        EXPECT_EQ(value, c.value) << c.objectId << "/" << c.qualifier;
    }
}

TEST_F(SwitchVariableLogicTest, ObjectsOfTheCurrentScene) {
    EXPECT_EQ(manager->getTargetObjectByInstanceId(22), slimeB);
    // The coin lies on the menu layer, so the lookup by instance id is not confined to the layer
    // of the hero and the slimes.
    EXPECT_EQ(manager->getTargetObjectByInstanceId(31), coin);
    EXPECT_EQ(manager->getTargetObjectByInstanceId(99), nullptr);

    const auto slimes = manager->getTargetObjectListByObjectId(SLIME);
    ASSERT_TRUE(slimes);
    ASSERT_EQ(slimes->size(), 2u);
    EXPECT_EQ((*slimes)[1].get(), slimeB);
    // A kind without instances gives an empty list, not nothing.
    const auto ghosts = manager->getTargetObjectListByObjectId(GHOST);
    ASSERT_TRUE(ghosts);
    EXPECT_TRUE(ghosts->empty());

    slimeA->getPlayObjectData()->addLocking(11);
    coin->getPlayObjectData()->addLocking(11);
    // Layer type 2 covers both layers: slime 21 and the menu layer's coin are both locked by the
    // hero. The calls below narrow the search to one layer and find one object each.
    EXPECT_EQ(manager->getTargetObjectLocked(hero, 2).size(), 2u);
    // A negative layer type takes the kind of the object's own layer.
    ASSERT_EQ(manager->getTargetObjectLocked(hero, -1).size(), 1u);
    EXPECT_EQ(manager->getTargetObjectLocked(hero, -1)[0].get(), slimeA);
    EXPECT_EQ(manager->getTargetObjectLocked(hero, 1)[0].get(), coin);

    manager->setCurrentScene(nullptr);
    // Without a scene there is no list at all. Callers have to tell this apart from the empty list
    // of a kind without instances, and must test the pointer before using it.
    EXPECT_FALSE(manager->getTargetObjectListByObjectId(SLIME));
    EXPECT_EQ(manager->getTargetObjectByInstanceId(22), nullptr);
}

TEST_F(SwitchVariableLogicTest, AssignmentListsReachTheirTargetsByQualifier) {
    const int hp = static_cast<int>(EnumObjectSystemVariable::HP);
    // One list holds every kind of target and is applied in order. The entry with qualifier 0 on
    // the slimes and the one with object id -2 reach nothing, and the closing null is passed over;
    // none of them stops the list.
    manager->calcSwichVariableChange(
        {setVariable(0, 0, SCORE, 40.0), setVariable(SLIME, -2, GOLD, 8.0), setVariable(HERO, 11, hp, 99.0),
         setVariable(SLIME, -1, hp, 2.0), setVariable(SLIME, 0, hp, 1.0), setVariable(-2, 11, GOLD, 1.0),
         setSwitch(SLIME, -1, LAMP, SwitchAssign::On), setSwitch(0, 0, DOOR, SwitchAssign::Toggle),
         setSwitch(SLIME, -2, LAMP, SwitchAssign::Toggle), nullptr},
        Place::SceneCourse, 0, 0, 0);
    EXPECT_EQ(common(SCORE)->getValue(), 40.0);
    EXPECT_EQ(slimeA->ownVariable(GOLD)->getValue(), 8.0);
    EXPECT_EQ(slimeB->ownVariable(GOLD)->getValue(), 8.0);
    // One instance is brought into its limits after its assignment.
    EXPECT_EQ(hero->ownVariable(hp)->getValue(), 30.0);
    // Both instances start with different HP, so the 2 here shows that qualifier -1 reached slime
    // 22 alone.
    EXPECT_EQ(slimeB->ownVariable(hp)->getValue(), 2.0);
    // Slime 21 keeps its starting 4. The 1 assigned with qualifier 0 did not arrive anywhere.
    EXPECT_EQ(slimeA->ownVariable(hp)->getValue(), 4.0);
    // Object id -2 means the asking object when a variable is read, but here it names no target,
    // even with the hero's instance id as qualifier.
    EXPECT_EQ(hero->ownVariable(GOLD)->getValue(), 0.0);
    EXPECT_TRUE(commonSwitch(DOOR)->getValue());
    // Single slime on, then every slime toggled.
    EXPECT_TRUE(slimeA->ownSwitch(LAMP)->getValue());
    // Slime 22 was already on when the toggle came, so it ends off. Had the entries run the other
    // way round, it would have ended on.
    EXPECT_FALSE(slimeB->ownSwitch(LAMP)->getValue());
}

TEST_F(SwitchVariableLogicTest, OperandsFromOtherVariablesAndRandomRanges) {
    slimeB->ownVariable(GOLD)->setValue(12.0);
    // Builds an assignment to a common variable whose operand is read from another variable. The
    // constant 0 given to setVariable plays no part once the value type is Variable.
    const auto fromVariable = [](int target, int objectId, int qualifier, int id) {
        auto record = setVariable(0, 0, target, 0.0);
        record->setVariableAssignValueType(ValueType::Variable);
        record->setAssignVariableObjectId(objectId);
        record->setAssignVariableQualifierId(qualifier);
        record->setAssignVariableId(id);
        return record;
    };
    manager->calcSwichVariableChange(
        {fromVariable(SCORE, SLIME, -1, GOLD), fromVariable(LEVEL, SLIME, 0, GOLD)}, Place::SceneCourse, 0, 0,
        0);
    EXPECT_EQ(common(SCORE)->getValue(), 12.0);
    // A qualifier below 1 leaves the operand not a number.
    EXPECT_TRUE(std::isnan(common(LEVEL)->getValue()));

    // The list stops at a missing common source and at a source object with
    // no matching instance; the entries before it stay applied.
    for (const auto& missing : {fromVariable(LEVEL, 0, 0, 777), fromVariable(LEVEL, GHOST, 1, GOLD),
                                fromVariable(LEVEL, SLIME, 99, GOLD)}) {
        // LEVEL was left as not a number above, and SCORE changes with each pass, so both start
        // again from 0.
        common(SCORE)->initValue(0.0);
        common(LEVEL)->initValue(0.0);
        manager->calcSwichVariableChange(
            {setVariable(0, 0, SCORE, 1.0), missing, setVariable(0, 0, SCORE, 2.0)}, Place::SceneCourse, 0, 0,
            0);
        // The last entry would have made SCORE 2, so 1 shows that it was never reached.
        EXPECT_EQ(common(SCORE)->getValue(), 1.0);
        // The entry with the missing source assigns nothing either. This differs from a qualifier
        // below 1, which does assign, and makes the target not a number.
        EXPECT_EQ(common(LEVEL)->getValue(), 0.0);
    }

    // Random integers from min to max; a range whose max is min - 1 (an
    // empty span) is taken the other way round instead of dividing by 0.
    auto random = setVariable(0, 0, SCORE, 0.0);
    random->setVariableAssignValueType(ValueType::Random);
    random->setRandomMin(5);
    random->setRandomMax(4);
    // The draws are random, so each one is checked for lying in the range; the test does not ask
    // that both 4 and 5 turn up.
    for (int i = 0; i < 20; ++i) {
        manager->calcSwichVariableChange({random}, Place::SceneCourse, 0, 0, 0);
        const double value = common(SCORE)->getValue();
        EXPECT_TRUE(value == 4.0 || value == 5.0) << value;
    }
    // The full int range holds 2^32 values, one more than the largest 32-bit unsigned number, so a
    // span counted in 32 bits would wrap to 0. The third argument is the raw random number, and 7
    // must come out as an offset of 7 from the minimum.
    EXPECT_EQ(zerv::data::ValueOperation::randomInRange(INT_MIN, INT_MAX, 7u), INT_MIN + 7);
}

// The script host with the project's script functions.
class ScriptOperandTest : public SwitchVariableFixture {
protected:
    void SetUp() override {
        // Paths and log are set before the base set-up and the start of the script host, so
        // neither runs with those of an earlier test.
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        GameManager::setApplicationPath(dir.path());
        ActionLog::restart();
        SwitchVariableFixture::SetUp();
        ASSERT_TRUE(engine::ScriptingCore::getInstance()->start());
        // setErrorSink returns the sink it replaces. The new one holds a pointer to this fixture,
        // so TearDown must take it out before the fixture is destroyed.
        _previousSink =
            engine::ScriptingCore::setErrorSink([this](const std::string& line) { errors.push_back(line); });
    }
    void TearDown() override {
        engine::ScriptingCore::setErrorSink(_previousSink);
        SwitchVariableFixture::TearDown();  // the manager's purge ends the script host
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    // An entry whose operand is the result of a script function; the constant 0 is not used, not
    // even when the script gives no number.
    static engine::RefPtr<SwitchVariableAssignData> scripted(int target, const std::string& script) {
        auto record = setVariable(0, 0, target, 0.0);
        record->setVariableAssignValueType(ValueType::Script);
        record->setAssignScript(script);
        return record;
    }
    // Reads the global array "calls", which the test's own script must have defined first. Joining
    // with ";" makes an unexpected second call visible in a plain comparison.
    std::string calls() const {
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        // The garbage collector may run during evaluation; rooting keeps the result alive and its
        // reference current until it is converted.
        JS::RootedValue result(core->getGlobalContext());
        EXPECT_TRUE(core->evalString("calls.join(';')", &result));
        std::string text;
        EXPECT_TRUE(engine::fromScript(core->getGlobalContext(), result, text));
        return text;
    }
    // The lines of the Action Log Console.
    static std::string actionLog() {
        std::string text;
        for (const std::string& line : zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            text += line + "\n";
        return text;
    }

    apptest::TempDir dir;
    std::vector<std::string> errors;

private:
    std::string _writable;
    engine::ScriptingCore::ErrorSink _previousSink;
};

TEST_F(ScriptOperandTest, EachPlaceCallsItsFunctionWithTheCallersValuesAndTheEntryIndex) {
    // Each function made by record() notes its name and arguments and returns 2.5 whatever it is
    // given. The text of the assignment's script is not among the arguments.
    ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString(R"(
        var calls = [];
        function record(name) {
            return function () { calls.push(name + '(' + Array.prototype.join.call(arguments, ',') + ')');
                                 return 2.5; };
        }
        var Zerv = { log: function () {}, scriptFunctions: {
            execSceneCourseSwitchVariableChange: record('course'),
            execPortalPreMoveSwitchVariableChange: record('pre'),
            execPortalPostMoveSwitchVariableChange: record('post'),
            execTransitionLinkPostMoveSwitchVariableChange: record('link') } };)"));
    struct Case {
        Place place;
        int a3;
        const char* call;
    };
    // The last argument is the entry's index in the list, 1 in each row. Before it come the
    // caller's values 4, 8 and a3: a course passes all three, a link only the first. A portal
    // passes the first two and uses a3 to choose the function, 0 for "pre" and 1 for "post".
    const Case cases[] = {
        {Place::SceneCourse, 9, "course(4,8,9,1)"},
        {Place::Portal, 0, "pre(4,8,1)"},
        {Place::Portal, 1, "post(4,8,1)"},
        {Place::TransitionLinkPostMove, 0, "link(4,1)"},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the comparison also fails if a second function is called.
        ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString("calls = [];"));
        common(LEVEL)->initValue(0.0);
        // The plain assignment in front moves the script entry to index 1, so an index that was
        // always 0 would be noticed.
        manager->calcSwichVariableChange({setVariable(0, 0, SCORE, 1.0), scripted(LEVEL, "1 + 1.5")}, c.place,
                                         4, 8, c.a3);
        EXPECT_EQ(calls(), c.call);
        EXPECT_EQ(common(LEVEL)->getValue(), 2.5);
    }
    EXPECT_EQ(actionLog().find("Runtime error"), std::string::npos);
}

TEST_F(ScriptOperandTest, ResultsThatAreNoNumberAndFailedCalls) {
    // "answer" is a global so that later lines can change what the course function returns. The
    // portal functions are left undefined for the missing-function case below.
    ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString(R"(
        var answer = 3;
        var Zerv = { log: function () {}, scriptFunctions: {
            execSceneCourseSwitchVariableChange: function () { return answer; },
            execTransitionLinkPostMoveSwitchVariableChange: function () { throw new Error('boom'); } } };)"));
    // LEVEL goes back to 0 before each call, so a result from the previous run cannot pass for
    // this one.
    const auto run = [&](Place place, const std::string& script) {
        common(LEVEL)->initValue(0.0);
        manager->calcSwichVariableChange({scripted(LEVEL, script)}, place, 1, 2, 0);
        return common(LEVEL)->getValue();
    };
    // The script engine keeps a whole number such as 3 as an int32 rather than a double, so this
    // covers a different form of number from the 2.5 in the test above.
    EXPECT_EQ(run(Place::SceneCourse, "int"), 3.0);
    ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString("answer = 'three';"));
    // A text result is not treated as a failed call: the operand becomes not a number, and nothing
    // is written to the log.
    EXPECT_TRUE(std::isnan(run(Place::SceneCourse, "text")));
    // An empty script is no call and no error.
    EXPECT_TRUE(std::isnan(run(Place::SceneCourse, "")));
    EXPECT_EQ(actionLog().find("Runtime error"), std::string::npos);

    // A throwing function, a missing function, a missing Zerv: the line
    // names the script (kept as it is, '%' included) and the operand is not
    // a number.
    EXPECT_TRUE(std::isnan(run(Place::TransitionLinkPostMove, "throws %s")));
    // run() passes 0 as the third value, which selects the portal's "pre" function, and this
    // script does not define it.
    EXPECT_TRUE(std::isnan(run(Place::Portal, "missing")));
    // The name still exists but holds undefined, so looking up scriptFunctions on it fails before
    // any function is reached.
    ASSERT_TRUE(engine::ScriptingCore::getInstance()->evalString("Zerv = undefined;"));
    EXPECT_TRUE(std::isnan(run(Place::SceneCourse, "no Zerv")));
    const std::string log = actionLog();
    EXPECT_NE(log.find("Runtime error in switchVariableChange(script: throws %s)."), std::string::npos)
        << log;
    EXPECT_NE(log.find("Runtime error in switchVariableChange(script: missing)."), std::string::npos) << log;
    EXPECT_NE(log.find("Runtime error in switchVariableChange(script: no Zerv)."), std::string::npos) << log;
    // The script's own error is reported by the host as well.
    ASSERT_EQ(errors.size(), 1u);
    // Only the throwing function produces a script error. The missing function and the missing
    // Zerv appear in the Action Log but not in this sink.
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(SwitchVariableLogicTest, ActionProgramsPlayOnTheNamedInstancesFacingTheirWay) {
    rapidjson::Document doc;
    // Each record carries both action 4 and common action 9, so the number played tells which one
    // was taken: 4 with the action box flag set, 9 without it.
    const auto program = [&](bool actionBox, int objectId, int qualifier) {
        doc.Parse(
            R"({"actionBox": false, "actionId": 4, "commonActionId": 9, "objectId": 0, "qualifierId": 0})");
        auto record = zerv::data::ObjectActionExcecData::create(doc);
        record->setActionBox(actionBox);
        record->setObjectId(objectId);
        record->setQualifierId(qualifier);
        return record;
    };
    struct Case {
        engine::RefPtr<zerv::data::ObjectActionExcecData> entry;
        std::vector<TestObject*> playing;
        int action;
    };
    // The last three rows name no instance: qualifier 0, a kind without instances and an unknown
    // instance id. They must pass without playing anything.
    const Case cases[] = {
        {program(true, SLIME, -2), {slimeA, slimeB}, 4},
        {program(false, SLIME, -1), {slimeB}, 9},
        {program(true, SLIME, 21), {slimeA}, 4},
        {program(true, SLIME, 0), {}, 4},
        {program(true, GHOST, -2), {}, 4},
        {program(true, SLIME, 99), {}, 4},
    };
    for (const Case& c : cases) {
        for (TestObject* object : {hero, slimeA, slimeB}) {
            // The objects are shared by all rows, so their records are emptied before each program
            // runs.
            object->played.clear();
            object->action->updates.clear();
        }
        manager->calcObjectActionProgram({c.entry});
        for (TestObject* object : {hero, slimeA, slimeB}) {
            const bool plays = std::find(c.playing.begin(), c.playing.end(), object) != c.playing.end();
            // A named instance must have played exactly once and the others not at all, so a
            // repeated play fails just as a missing one does.
            const std::vector<std::vector<int>> played =
                plays ? std::vector<std::vector<int>>{{c.action, 6, -1}} : std::vector<std::vector<int>>{};
            EXPECT_EQ(object->played, played);
            // The new action is updated once, by 0.
            const std::vector<float> updates = plays ? std::vector<float>{0.0f} : std::vector<float>{};
            EXPECT_EQ(object->action->updates, updates);
        }
    }
}

TEST_F(SwitchVariableLogicTest, TheInitialiseRequestResetsThePlayStateAndKeepsInstanceIds) {
    common(SCORE)->setValue(99.0);
    slimeA->ownVariable(GOLD)->setValue(50.0);
    commonSwitch(DOOR)->setValue(true);

    // Without the request nothing happens.
    manager->checkRequestVariableAndSwitch();
    EXPECT_EQ(common(SCORE)->getValue(), 99.0);

    scene->setRequestSwitchInit(true);
    manager->checkRequestVariableAndSwitch();
    // The run clears the request itself, so one request gives one reset and later checks leave the
    // play state alone.
    EXPECT_FALSE(scene->getRequestSwitchInit());
    // Each value returns to its starting value: 7 for SCORE, off for the door and 3 for the
    // slime's GOLD.
    EXPECT_EQ(common(SCORE)->getValue(), 7.0);
    EXPECT_FALSE(commonSwitch(DOOR)->getValue());
    EXPECT_EQ(slimeA->ownVariable(GOLD)->getValue(), 3.0);
    // Instance ids must survive the reset, since lookups by qualifier, such as 21 or 31, depend on
    // them.
    EXPECT_EQ(slimeA->getInstanceId(), 21);
    EXPECT_EQ(coin->getInstanceId(), 31);
    // The kind still names 22 as its single instance, the slime that qualifier -1 stands for in
    // the tests above.
    EXPECT_EQ(kindVariable(SLIME, EnumObjectSystemVariable::SingleInstanceID)->getValue(), 22.0);
}

TEST_F(SwitchVariableLogicTest, TheWriteBackAppliesDisabledAndInvincibleToEveryObject) {
    const int disabled = static_cast<int>(EnumObjectSystemSwitch::Disabled);
    const int invincible = static_cast<int>(EnumObjectSystemSwitch::Invincible);
    // Three cases in one pass: a disabled object, an invincible one and one whose invincibility is
    // already running. Slime 22 has neither switch on and shows what an untouched object looks
    // like.
    slimeA->ownSwitch(disabled)->setValue(true);
    hero->ownSwitch(invincible)->setValue(true);
    coin->ownSwitch(invincible)->setValue(true);
    coin->invincible->invincible = true;  // already invincible: not started again

    // The write-back reaches the objects of both layers: the coin gets its single connection check
    // just as the hero and the slimes do.
    manager->updateByChangingVariableAndSwitch();
    for (TestObject* object : {hero, slimeA, slimeB, coin})
        EXPECT_EQ(object->connectChecks, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_FALSE(slimeA->isVisible());
    EXPECT_EQ(slimeA->removedParticles, std::vector<int>{-2});
    EXPECT_TRUE(slimeB->isVisible());
    EXPECT_TRUE(slimeB->removedParticles.empty());
    EXPECT_EQ(hero->invincible->starts, std::vector<bool>{true});
    EXPECT_TRUE(slimeA->invincible->starts.empty());
    // The coin's switch is on like the hero's, so only the invincibility already running keeps it
    // from being started.
    EXPECT_TRUE(coin->invincible->starts.empty());

    // Hidden once: the particles are not removed again; turned off, shown.
    manager->updateObjectVariableAndSwitch();
    // Still one entry after the second pass: the removal belongs to the moment of hiding, not to
    // each pass in which the switch is on.
    EXPECT_EQ(slimeA->removedParticles, std::vector<int>{-2});
    slimeA->ownSwitch(disabled)->setValue(false);
    manager->updateObjectVariableAndSwitch();
    EXPECT_TRUE(slimeA->isVisible());
    // Three write-backs have run, each adding one start. The hero's fake records a start without
    // becoming invincible, so each pass finds the switch on and the effect not running.
    EXPECT_EQ(hero->invincible->starts.size(), 3u);
}

}  // namespace
