/*
 * Checks the arithmetic behind switch and variable handling, then the records that apply it. The
 * first tests call the ValueOperation functions directly with tables of operators, operands and
 * raw random numbers, including not a number, infinities and the limits of int. The later ones
 * parse JSON records, require that a record lacking a tested member is refused, and run the
 * condition and assignment methods on the parsed values. Two tests change one record step by step
 * through its setters, so their checks depend on the order in which they stand.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "DataTestSupport.h"
#include "data/ObjectActionExcecData.h"
#include "data/SwitchVariableAssignData.h"
#include "data/SwitchVariableConditionData.h"
#include "data/ValueOperation.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// Unequal to itself under the C++ operators, so results are checked with isnan and never with an
// equality check.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Operators 0 to 5 are <, <=, ==, >=, > and !=. The table departs from plain C++ where both sides
// are not a number: there C++ makes == false and != true, while compare treats the two as equal.
// Replacing compare with the built-in operators would break those rows.
TEST(ValueOperation, ComparisonTableWithNotANumber) {
    struct Case {
        int op;
        double v;
        double c;
        bool holds;
    };
    const Case cases[] = {
        // Numbers compare as usual.
        {0, 1, 2, true},
        {0, 2, 2, false},
        {1, 2, 2, true},
        {1, 3, 2, false},
        {2, 2, 2, true},
        {2, 2, 3, false},
        {3, 2, 2, true},
        {3, 1, 2, false},
        {4, 3, 2, true},
        {4, 2, 2, false},
        {5, 2, 3, true},
        {5, 2, 2, false},
        // One side not a number: only != holds.
        {0, NaN, 1, false},
        {1, NaN, 1, false},
        {2, NaN, 1, false},
        {3, NaN, 1, false},
        {4, NaN, 1, false},
        {5, NaN, 1, true},
        {0, 1, NaN, false},
        {1, 1, NaN, false},
        {2, 1, NaN, false},
        {3, 1, NaN, false},
        {4, 1, NaN, false},
        {5, 1, NaN, true},
        // Both not a number: <=, == and >= hold, <, > and != do not.
        {0, NaN, NaN, false},
        {1, NaN, NaN, true},
        {2, NaN, NaN, true},
        {3, NaN, NaN, true},
        {4, NaN, NaN, false},
        {5, NaN, NaN, false},
        // Unknown operators never hold.
        {6, 1, 1, false},
        {-1, 1, 1, false},
        {6, NaN, NaN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " v " << c.v << " c " << c.c);
        EXPECT_EQ(ValueOperation::compare(c.op, c.v, c.c), c.holds);
    }
}

// Operators 0 to 5 are set, add, subtract, multiply, divide and remainder, and an unknown one
// returns the old value: 6 and -1 leave 5 as it is. The remainder drops the fractions first, so
// 7.9 and 3.2 give 7 and 3 and leave 1, and its sign follows the left side. A right side with
// integer part 0, such as 0.5 or -0.9, gives not a number.
TEST(ValueOperation, AssignmentOperators) {
    struct Case {
        int op;
        double v;
        double x;
        double expected;  // NaN means not a number
    };
    const Case cases[] = {
        {0, 5, 3, 3},     {1, 5, 3, 8},   {2, 5, 3, 2},     {3, 5, 3, 15},     {4, 6, 3, 2},
        {4, 5, 0, NaN},   {4, 0, 0, NaN}, {5, 7, 3, 1},     {5, -7, 3, -1},    {5, 7, -3, 1},
        {5, 7.9, 3.2, 1}, {5, 7, 0, NaN}, {5, 7, 0.5, NaN}, {5, 7, -0.9, NaN}, {5, NaN, 3, NaN},
        {5, 6, 3, 0},     {6, 5, 3, 5},   {-1, 5, 3, 5},
    };
    // One capture spans the whole table because the messages are looked for after the loop.
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " v " << c.v << " x " << c.x);
        const double result = ValueOperation::assign(c.op, c.v, c.x);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(result)) << result;
        } else {
            EXPECT_EQ(result, c.expected);
        }
    }
    EXPECT_TRUE(log.contains("division by 0"));
    // The message shows the operand as it was given, 0.5, and not the integer part 0 that made the
    // remainder impossible.
    EXPECT_TRUE(log.contains("remainder by 0.5"));
}

TEST(ValueOperation, RemainderOfValuesBeyondTheIntegerRangeStaysDefined) {
    // Integer parts beyond 64 bits, infinities and the INT_MIN / -1 pair
    // never reach an integer division.
    EXPECT_EQ(ValueOperation::integerRemainder(1e20, 7), std::fmod(1e20, 7));
    // The quotient of this pair is 2147483648, one more than int can hold, although the remainder
    // is simply 0.
    EXPECT_EQ(ValueOperation::integerRemainder(INT_MIN, -1), 0.0);
    // The integer part of -0.5 has to come out as plain 0. An equality check would not notice a
    // negative zero, since -0.0 equals 0.0, so the sign bit is tested.
    EXPECT_FALSE(std::signbit(ValueOperation::integerRemainder(-0.5, 3)));
    // An infinite left side has no remainder, while an infinite right side in the next check
    // leaves the left side unchanged, as fmod does.
    EXPECT_TRUE(std::isnan(ValueOperation::integerRemainder(INFINITY, 3)));
    EXPECT_EQ(ValueOperation::integerRemainder(5, INFINITY), 5.0);
}

TEST(ValueOperation, RandomOperandCoversItsBoundsAndStaysInRange) {
    // 1 to 6: r % 6 walks every value, both bounds included.
    std::set<int> seen;
    // Twelve raw numbers go round the six values twice: 0 gives 1, 5 gives 6, and 6 starts again
    // at 1.
    for (uint64_t r = 0; r < 12; ++r) seen.insert(ValueOperation::randomInRange(1, 6, r));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));

    struct Case {
        int min;
        int max;
        uint64_t r;
        int expected;
    };
    // The result is the lower bound plus r modulo the number of values. -5 to 5 has 11 values, so
    // 10 gives 5 and 11 wraps to -5. The full range has 2 to the 32 values, so a raw number of
    // exactly that wraps to INT_MIN. For 0 and -1 the swapped range is -1 to 0, and r = 1 gives 0.
    const Case cases[] = {
        // The span of the whole int range does not overflow.
        {INT_MIN, INT_MAX, 0, INT_MIN},
        {INT_MIN, INT_MAX, UINT64_MAX, INT_MAX},
        {INT_MIN, INT_MAX, uint64_t{1} << 32, INT_MIN},
        {INT_MAX, INT_MAX, 12345, INT_MAX},
        {-3, -3, 99, -3},
        {-5, 5, 10, 5},
        {-5, 5, 11, -5},
        // Bounds given the wrong way round are swapped; the span is never 0.
        {6, 1, 0, 1},
        {6, 1, 5, 6},
        {0, -1, 1, 0},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " r " << c.r);
        EXPECT_EQ(ValueOperation::randomInRange(c.min, c.max, c.r), c.expected);
    }
    EXPECT_TRUE(log.contains("bounds swapped"));

    std::set<int> small;
    // Without a raw number the function draws its own. With five evenly spread values, 1000 draws
    // miss a given one with probability 0.8 to the power 1000, so a missing value points to the
    // range and not to bad luck.
    for (int i = 0; i < 1000; ++i) small.insert(ValueOperation::randomInRange(-2, 2));
    EXPECT_EQ(small, (std::set<int>{-2, -1, 0, 1, 2}));
}

// A complete record that three tests start from. Its nine id members all have different values, so
// a getter that returned the wrong one of them would show. As a variable test it reads "at least
// the constant 10.5", which the behaviour test below relies on.
const char* kCondition = R"({"compareOperator": 3, "compareValueType": 0, "comparedValue": 10.5,
    "comparedVariableId": 4, "comparedVariableObjectId": 7, "comparedVariableQualifierId": -2,
    "switchId": 5, "switchObjectId": 0, "switchQualifierId": -1, "switchValue": 2, "swtch": true,
    "variableId": 3, "variableObjectId": 12, "variableQualifierId": 9})";

// The enum members are stored as numbers: switchValue 2 is TurnedOn, compareOperator 3 is
// GreaterEqual and compareValueType 0 is Constant.
TEST(SwitchVariableConditionData, ReadsEveryMember) {
    const auto condition = SwitchVariableConditionData::create(parseJson(kCondition));
    ASSERT_NE(condition, nullptr);
    EXPECT_TRUE(condition->getSwtch());
    EXPECT_EQ(condition->getSwitchId(), 5);
    EXPECT_EQ(condition->getSwitchObjectId(), 0);
    EXPECT_EQ(condition->getSwitchQualifierId(), -1);
    EXPECT_EQ(condition->getSwitchValue(), SwitchVariableConditionData::EnumSwitchValueType::TurnedOn);
    EXPECT_EQ(condition->getVariableId(), 3);
    EXPECT_EQ(condition->getVariableObjectId(), 12);
    EXPECT_EQ(condition->getVariableQualifierId(), 9);
    EXPECT_EQ(condition->getCompareOperator(),
              SwitchVariableConditionData::EnumCompareOperator::GreaterEqual);
    EXPECT_EQ(condition->getCompareValueType(), SwitchVariableConditionData::EnumCompareValueType::Constant);
    EXPECT_EQ(condition->getComparedValue(), 10.5);
    EXPECT_EQ(condition->getComparedVariableId(), 4);
    EXPECT_EQ(condition->getComparedVariableObjectId(), 7);
    EXPECT_EQ(condition->getComparedVariableQualifierId(), -2);
}

// These records do not fill gaps with defaults: one missing member makes create return null.
TEST(SwitchVariableRecords, AMissingMemberRejectsTheRecordWhateverTheFlagSays) {
    // Each record tests every member, also those of the half its flag does
    // not select.
    for (const char* key : {"variableQualifierId", "compareOperator", "comparedValue", "swtch"}) {
        SCOPED_TRACE(key);
        // Parsed afresh on each pass, so that just one member is missing at a time and the refusal
        // can be put down to that key.
        rapidjson::Document doc = parseJson(kCondition);
        doc.RemoveMember(key);
        LogCapture log;
        EXPECT_EQ(SwitchVariableConditionData::create(doc), nullptr);
        // The log has to name the missing member, since the null result does not tell which one it
        // was.
        EXPECT_TRUE(log.contains(key));
    }
    // The flag selects the variable half and the value type is random, yet removing switchValue or
    // assignScript must still cause a refusal. An empty assignScript is accepted; a missing one is
    // not.
    const char* assign = R"({"swtch": false, "switchId": 1, "switchObjectId": 0, "switchQualifierId": 0,
        "switchValue": 0, "variableId": 2, "variableObjectId": 0, "variableQualifierId": 0,
        "variableAssignValueType": 2, "variableAssignOperator": 1, "assignValue": 0, "assignVariableId": 0,
        "assignVariableObjectId": 0, "assignVariableQualifierId": 0, "randomMin": 1, "randomMax": 6,
        "assignScript": ""})";
    // The complete record has to be accepted first. Otherwise the nulls in the loop below could
    // come from some other fault in the JSON and would prove nothing.
    ASSERT_NE(SwitchVariableAssignData::create(parseJson(assign)), nullptr);
    for (const char* key : {"swtch", "switchValue", "randomMax", "assignScript"}) {
        SCOPED_TRACE(key);
        rapidjson::Document doc = parseJson(assign);
        doc.RemoveMember(key);
        EXPECT_EQ(SwitchVariableAssignData::create(doc), nullptr);
    }
    const char* call = R"({"actionBox": true, "actionId": 3, "commonActionId": 4, "objectId": 5,
        "qualifierId": -2})";
    const auto exec = ObjectActionExcecData::create(parseJson(call));
    ASSERT_NE(exec, nullptr);
    EXPECT_TRUE(exec->getActionBox());
    EXPECT_EQ(exec->getActionId(), 3);
    EXPECT_EQ(exec->getCommonActionId(), 4);
    EXPECT_EQ(exec->getObjectId(), 5);
    EXPECT_EQ(exec->getQualifierId(), -2);
    // The record has five members and each is removed in turn, including the id of whichever
    // action the actionBox flag does not point to.
    for (const char* key : {"actionBox", "actionId", "commonActionId", "objectId", "qualifierId"}) {
        SCOPED_TRACE(key);
        rapidjson::Document doc = parseJson(call);
        doc.RemoveMember(key);
        EXPECT_EQ(ObjectActionExcecData::create(doc), nullptr);
    }
}

TEST(SwitchVariableConditionData, TestsSwitchesAndVariables) {
    using Change = SwitchVariableConditionData::SwitchChange;
    using Value = SwitchVariableConditionData::EnumSwitchValueType;
    // The same record is used to the end of the test. The setters below change its value type and
    // operator, and each check runs with what the earlier steps left in place.
    auto condition = SwitchVariableConditionData::create(parseJson(kCondition));

    // value is the state of the switch now, and change is how it got there. TurnedOn needs the
    // change as well: a switch that is on but Unchanged meets On and fails TurnedOn.
    struct SwitchCase {
        Value wanted;
        bool value;
        Change change;
        bool holds;
    };
    // The last row uses a number outside the named values, and such a wish is never met, even by a
    // switch that is on and was just turned on.
    for (const SwitchCase& c : {SwitchCase{Value::On, true, Change::Unchanged, true},
                                SwitchCase{Value::On, false, Change::TurnedOff, false},
                                SwitchCase{Value::Off, false, Change::Unchanged, true},
                                SwitchCase{Value::TurnedOn, true, Change::TurnedOn, true},
                                SwitchCase{Value::TurnedOn, true, Change::Unchanged, false},
                                SwitchCase{Value::TurnedOff, false, Change::TurnedOff, true},
                                SwitchCase{Value::TurnedOff, false, Change::TurnedOn, false},
                                SwitchCase{Value{4}, true, Change::TurnedOn, false}}) {
        condition->setSwitchValue(c.wanted);
        EXPECT_EQ(condition->testSwitch(c.value, c.change), c.holds)
            << static_cast<int>(c.wanted) << " " << c.value << " " << static_cast<int>(c.change);
    }

    // Against the constant 10.5 with >=.
    EXPECT_TRUE(condition->testVariable(10.5));
    EXPECT_FALSE(condition->testVariable(10));
    // Against another variable: a missing one fails the condition.
    condition->setCompareValueType(SwitchVariableConditionData::EnumCompareValueType::Variable);
    const double other = 20;
    // The operator is still >=, so 10.5 fails against 20 while 30 passes. The same 30 fails once
    // the pointer is null, which stands for a variable that was not found.
    EXPECT_FALSE(condition->testVariable(10.5, &other));
    EXPECT_TRUE(condition->testVariable(30, &other));
    EXPECT_FALSE(condition->testVariable(30, nullptr));
    // Against not a number: != tests that the variable holds a number.
    condition->setCompareValueType(SwitchVariableConditionData::EnumCompareValueType::NotANumber);
    // Both sides now go through the rule that not a number equals itself: a number differs from it
    // and passes, and a variable that is itself not a number fails.
    condition->setCompareOperator(SwitchVariableConditionData::EnumCompareOperator::NotEqual);
    for (double v : {0.0, -1.0, 1e300, 10.5}) EXPECT_TRUE(condition->testVariable(v)) << v;
    EXPECT_FALSE(condition->testVariable(NaN));
    condition->setCompareOperator(SwitchVariableConditionData::EnumCompareOperator::Equal);
    EXPECT_TRUE(condition->testVariable(NaN));
    EXPECT_FALSE(condition->testVariable(0));
    // Unknown value types compare with not a number too.
    condition->setCompareValueType(SwitchVariableConditionData::EnumCompareValueType{7});
    // The operator is still Equal from the step above, so this holds just because the unknown type
    // 7 is compared with not a number.
    EXPECT_TRUE(condition->testVariable(NaN));
}

// The flag says switch, but assignSwitch, assignVariable and getRandomOperand are called directly
// and work from their own members, so one record serves for both halves. Operator 4 divides, and
// the random bounds are 1 and 6.
TEST(SwitchVariableAssignData, AppliesSwitchValuesAndOperators) {
    auto assign = SwitchVariableAssignData::create(parseJson(R"({"swtch": true, "switchId": 1,
        "switchObjectId": 0, "switchQualifierId": 0, "switchValue": 2, "variableId": 2, "variableObjectId": 3,
        "variableQualifierId": -1, "variableAssignValueType": 2, "variableAssignOperator": 4,
        "assignValue": 1.5, "assignVariableId": 6, "assignVariableObjectId": 7,
        "assignVariableQualifierId": -2, "randomMin": 1, "randomMax": 6, "assignScript": "x + 1"})"));
    ASSERT_NE(assign, nullptr);
    EXPECT_EQ(assign->getVariableAssignValueType(),
              SwitchVariableAssignData::EnumVariableAssignValueType::Random);
    EXPECT_EQ(assign->getAssignValue(), 1.5);
    EXPECT_EQ(assign->getAssignVariableQualifierId(), -2);
    EXPECT_EQ(assign->getAssignScript(), "x + 1");

    using Value = SwitchVariableAssignData::EnumSwitchAssignValue;
    // Each row gives the wanted value, the state before and the state after. Toggle is tried from
    // both states, as one alone would look like On or Off. None and the unknown number 9 leave the
    // switch as it was.
    for (const auto& [value, from, to] :
         {std::tuple{Value::On, false, true}, std::tuple{Value::Off, true, false},
          std::tuple{Value::Toggle, true, false}, std::tuple{Value::Toggle, false, true},
          std::tuple{Value::None, true, true}, std::tuple{Value{9}, false, false}}) {
        assign->setSwitchValue(value);
        EXPECT_EQ(assign->assignSwitch(from), to) << static_cast<int>(value);
    }

    // Dividing by an operand of 0 leaves not a number.
    EXPECT_TRUE(std::isnan(assign->assignVariable(5, 0)));
    // Division keeps the fraction; only the remainder operator works on integer parts.
    EXPECT_EQ(assign->assignVariable(5, 2), 2.5);

    std::set<double> seen;
    // 7919 leaves 5 when divided by 6, so the products run through the remainders 0, 5, 4, 3, 2, 1
    // and repeat. Sixty steps make ten full rounds, and every value from 1 to 6 must turn up. A
    // factor sharing a divisor with 6 would skip some.
    for (uint64_t r = 0; r < 60; ++r) seen.insert(assign->getRandomOperand(r * 7919));
    EXPECT_EQ(seen, (std::set<double>{1, 2, 3, 4, 5, 6}));
    for (int i = 0; i < 200; ++i) {
        const double x = assign->getRandomOperand();
        // The operand is returned as a double, so it is also checked to be a whole number and not
        // just to lie within the bounds.
        EXPECT_TRUE(x >= 1 && x <= 6 && x == std::floor(x)) << x;
    }
}

}  // namespace
}  // namespace zerv::data
