// Switch and variable change and reset, timer and script evaluation commands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "CommandTestSupport.h"
#include "data/ObjectCommandScriptEvaluate.h"
#include "data/ObjectCommandSwitchVariableChangeData.h"
#include "data/ObjectCommandSwitchVariableResetData.h"
#include "data/ObjectCommandTimerData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using SwitchVariableCommands = test::CommandRecordTest;
using Change = ObjectCommandSwitchVariableChangeData;

// The last two numbers of a field are its value when absent from a file and when absent from a
// script object. They often differ: an absent randomMax is 0 from a file but 100 from a script,
// and absent ids are 0 against -1. Changing one side must not touch the other.
TEST_F(SwitchVariableCommands, ChangeDefaults) {
    using T = Change;
    checkFields<T>(31, "switchVariableChange",
                   {
                       FIELD_BOOL(T, Swtch, 0, 1),
                       FIELD_INT(T, SwitchObjectId, 0, -1),
                       FIELD_INT(T, SwitchId, 0, -1),
                       FIELD_INT(T, SwitchQualifierId, 0, -1),
                       FIELD_INT(T, SwitchValue, 0, 0),
                       FIELD_INT(T, VariableObjectId, 0, -1),
                       FIELD_INT(T, VariableId, 0, -1),
                       FIELD_INT(T, VariableQualifierId, 0, -1),
                       FIELD_INT(T, VariableAssignOperator, 0, 0),
                       FIELD_INT(T, VariableAssignValueType, 0, 0),
                       FIELD_DOUBLE(T, AssignValue, 0, 0),
                       FIELD_INT(T, AssignVariableObjectId, 0, -1),
                       FIELD_INT(T, AssignVariableId, 0, -1),
                       FIELD_INT(T, AssignVariableQualifierId, 0, -1),
                       FIELD_INT(T, RandomMin, 0, 0),
                       FIELD_INT(T, RandomMax, 0, 100),
                   });
}

// assignScript is used unless useCoffeeScript is the boolean true, in which case javaScript is.
// The number 1 does not count as true, so that row still gives "a + 1". When the chosen text is
// missing or not a string, the command is created all the same with an empty script, and the log
// says so.
TEST_F(SwitchVariableCommands, ChangeScriptTextFromFiles) {
    struct Case {
        const char* parameters;
        const char* script;
        bool warned;
    };
    const Case cases[] = {
        {R"({"assignScript": "a + 1", "javaScript": "b"})", "a + 1", false},
        {R"({"useCoffeeScript": false, "assignScript": "a + 1", "javaScript": "b"})", "a + 1", false},
        {R"({"useCoffeeScript": true, "assignScript": "a + 1", "javaScript": "b"})", "b", false},
        {R"({"useCoffeeScript": 1, "assignScript": "a + 1", "javaScript": "b"})", "a + 1", false},
        {R"({"useCoffeeScript": true, "assignScript": "a + 1"})", "", true},
        {R"({"assignScript": 12})", "", true},
        {R"({})", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        // A new capture for each row, set up before the command is created, so that a warning from
        // an earlier row cannot satisfy a later one.
        LogCapture log;
        const auto command = fromJson(commandJson(31, "switchVariableChange", c.parameters));
        ASSERT_NE(command, nullptr) << "a missing text reads as empty";
        EXPECT_EQ(as<Change>(command).getAssignScript(), c.script);
        EXPECT_EQ(log.contains("read as empty script"), c.warned);
    }
}

// Script values are more lenient than file values: numbers and booleans become their text, so 12
// gives "12" here, whereas the same number in a file gives an empty script. Null, an object or a
// missing property still gives an empty text.
TEST_F(SwitchVariableCommands, ChangeScriptTextFromScripts) {
    struct Case {
        const char* object;
        const char* script;
    };
    const Case cases[] = {
        {"{}", ""},
        {"{assignScript: 'v * 2'}", "v * 2"},
        {"{assignScript: 12}", "12"},
        {"{assignScript: 2.5}", "2.5"},
        {"{assignScript: true}", "true"},
        {"{assignScript: null}", ""},
        {"{assignScript: {}}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const auto command = fromScript(31, c.object);
        EXPECT_EQ(as<Change>(command).getAssignScript(), c.script);
    }
}

// The random operand covers its whole range, bounds included, even for the
// full int range (whose span does not fit 32 bits) and for bounds given the
// wrong way round, and never leaves it.
TEST_F(SwitchVariableCommands, RandomOperandStaysInItsRange) {
    // low and high are the bounds in ascending order, so the row with randomMin 6 and randomMax 3
    // expects 3 to 6. everyValue marks ranges small enough for the draws to hit each number.
    struct Case {
        const char* object;
        int low;
        int high;
        bool everyValue;
    };
    const Case cases[] = {
        {"{randomMin: 3, randomMax: 6}", 3, 6, true},
        {"{randomMin: 5, randomMax: 5}", 5, 5, true},
        {"{randomMin: 6, randomMax: 3}", 3, 6, true},
        {"{randomMin: -2147483648, randomMax: 2147483647}", std::numeric_limits<int>::min(),
         std::numeric_limits<int>::max(), false},
        {"{randomMin: 2147483646, randomMax: 2147483647}", 2147483646, 2147483647, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        LogCapture log;
        const auto command = fromScript(31, c.object);
        const auto& change = as<Change>(command);
        std::set<int> seen;
        bool negative = false;
        // 400 draws make a chance failure negligible if the numbers are evenly spread. For 3 to 6,
        // a given value is missed with probability 0.75 to the power 400, about 1 in 10 to the 50.
        // For the full range, the chance of no negative number is 1 in 2 to the 400.
        for (int i = 0; i < 400; ++i) {
            const int r = change.getRandomOperand();
            ASSERT_GE(r, c.low);
            ASSERT_LE(r, c.high);
            seen.insert(r);
            negative = negative || r < 0;
        }
        if (c.everyValue) {
            // With values inside the bounds, the count of distinct ones proves that none is
            // missing: 3 to 6 needs 6 - 3 + 1 = 4. The subtraction comes first, so the row ending
            // at 2147483647 stays within int. The full range would overflow here, which is one
            // reason it is not marked everyValue.
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1));
        } else {
            EXPECT_TRUE(negative) << "the lower half of the full range is reached";
        }
    }
}

// Operators 0 to 5 are set, add, subtract, multiply, divide and remainder. The remainder works on
// the integer parts and takes the sign of the current value: 9.7 and 4.2 become 9 and 4 and leave
// 1, and -9 with 4 leaves -1. An operand of 0.5 or -0.9 has integer part 0, so it gives not a
// number just as 0 does.
TEST_F(SwitchVariableCommands, AssignmentOperators) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int op;
        double current;
        double operand;
        double result;
    };
    const Case cases[] = {
        {0, 4, 9, 9},    {1, 4, 9, 13},    {2, 4, 9, -5},     {3, 4, 9, 36},
        {4, 9, 4, 2.25}, {4, 9, 0, nan},   {5, 9.7, 4.2, 1},  {5, -9, 4, -1},
        {5, 9, 0, nan},  {5, 9, 0.5, nan}, {5, 9, -0.9, nan}, {5, 1e300, 7, std::fmod(1e300, 7.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << ": " << c.current << ", " << c.operand);
        LogCapture log;
        // Only the operator is set on the command. The current value and the operand are handed to
        // applyAssignment directly, so no variable has to exist for this test.
        const auto command = fromScript(31, "{variableAssignOperator: " + std::to_string(c.op) + "}");
        const auto& change = as<Change>(command);
        const double result = change.applyAssignment(c.current, c.operand);
        // Not a number is unequal even to itself, so an equality check could never pass for these
        // rows and they are tested with isnan.
        if (std::isnan(c.result)) {
            EXPECT_TRUE(std::isnan(result)) << result;
            EXPECT_FALSE(log.lines.empty()) << "not a number is logged";
        } else {
            EXPECT_DOUBLE_EQ(result, c.result);
        }
    }
}

// Files and scripts fill gaps differently in a reset entry: a file entry without swtch is a
// variable entry with item 0, while an empty script entry is a switch entry with object and item
// -1.
TEST_F(SwitchVariableCommands, ResetListFromFilesAndScripts) {
    using Reset = ObjectCommandSwitchVariableResetData;
    const auto fromFile = fromJson(commandJson(32, "switchVariableReset", R"([
        {"swtch": true, "objectId": 0, "itemId": 3},
        {"swtch": false, "objectId": 12, "itemId": 4},
        {"objectId": 7}
    ])"));
    const auto& list = as<Reset>(fromFile).getSwitchVariableResetList();
    // The size is asserted before the elements are indexed, since reading past the end of the list
    // would be undefined.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0]->getSwtch());
    EXPECT_EQ(list[0]->getItemId(), 3);
    EXPECT_FALSE(list[1]->getSwtch());
    EXPECT_EQ(list[1]->getObjectId(), 12);
    EXPECT_EQ(list[2]->getObjectId(), 7);
    EXPECT_FALSE(list[2]->getSwtch());
    EXPECT_EQ(list[2]->getItemId(), 0);

    // Without its parameters the command still exists and resets nothing.
    const auto bare = fromJson(R"({"commandType": 32})");
    EXPECT_TRUE(as<Reset>(bare).getSwitchVariableResetList().empty());
    {
        LogCapture log;
        // Skipped elements leave no gap, so the entry with item 2 moves from position 3 in the
        // file to position 1 in the list.
        const auto odd =
            fromJson(commandJson(32, "switchVariableReset", R"([{"itemId": 1}, 5, null, {"itemId": 2}])"));
        const auto& kept = as<Reset>(odd).getSwitchVariableResetList();
        ASSERT_EQ(kept.size(), 2u) << "elements that are not objects are left out";
        EXPECT_EQ(kept[1]->getItemId(), 2);
        EXPECT_TRUE(log.contains("is not an object"));
        // A file value of the wrong shape costs the list but not the command. The script path is
        // stricter and gives no command for a plain object, as the end of this test shows.
        const auto notArray = fromJson(commandJson(32, "switchVariableReset", R"({"itemId": 1})"));
        ASSERT_NE(notArray, nullptr);
        EXPECT_TRUE(as<Reset>(notArray).getSwitchVariableResetList().empty());
        EXPECT_TRUE(log.contains("is not an array"));
    }

    // From a script the argument is the array itself, not an object that holds one. The number 3
    // is dropped as in files, which leaves two entries.
    const auto fromArray = fromScript(32, "[{}, {swtch: false, objectId: 2, itemId: 8}, 3]");
    ASSERT_NE(fromArray, nullptr);
    EXPECT_EQ(fromArray->getCommandType(), static_cast<Type>(32));
    const auto& scripted = as<Reset>(fromArray).getSwitchVariableResetList();
    ASSERT_EQ(scripted.size(), 2u);
    EXPECT_TRUE(scripted[0]->getSwtch());
    EXPECT_EQ(scripted[0]->getObjectId(), -1);
    EXPECT_EQ(scripted[0]->getItemId(), -1);
    EXPECT_FALSE(scripted[1]->getSwtch());
    EXPECT_EQ(scripted[1]->getItemId(), 8);

    // An empty array is a valid list and gives a command, which sets it apart from the plain
    // object below.
    const auto empty = fromScript(32, "[]");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(as<Reset>(empty).getSwitchVariableResetList().empty());
    LogCapture log;
    EXPECT_EQ(fromScript(32, "{swtch: true}"), nullptr) << "a plain object is not a list";
}

// An absent start or countUp is false from a file but true from a script, and an absent second300
// is 0 against 300. A script can thus leave out what a file has to spell out.
TEST_F(SwitchVariableCommands, TimerDefaults) {
    using T = ObjectCommandTimerData;
    // Absent qualifiers read as -1 from files too.
    checkFields<T>(42, "timer",
                   {
                       FIELD_BOOL(T, Start, 0, 1),
                       FIELD_INT(T, TimerVariableObjectId, 0, -1),
                       FIELD_INT(T, TimerVariableQualifierId, -1, -1),
                       FIELD_INT(T, TimerVariableId, 0, -1),
                       FIELD_BOOL(T, CountUp, 0, 1),
                       FIELD_INT(T, SecondType, 0, 0),
                       FIELD_INT(T, Second300, 0, 300),
                       FIELD_INT(T, SecondVariableObjectId, 0, -1),
                       FIELD_INT(T, SecondVariableQualifierId, -1, -1),
                       FIELD_INT(T, SecondVariableId, 0, -1),
                   });
}

// The text is chosen as for the assignment script: javaScript when useCoffeeScript is true,
// otherwise script, and empty if the chosen one is missing. Unlike the other commands tested here,
// this one cannot be made from a script object.
TEST_F(SwitchVariableCommands, ScriptEvaluationTextFromFilesOnly) {
    struct Case {
        const char* parameters;
        const char* script;
    };
    // The raw strings need the delimiter j because the texts contain a closing parenthesis
    // followed by a quote, as in "s()", which would end a plain raw string early.
    const Case cases[] = {
        {R"j({"useCoffeeScript": false, "script": "s()", "javaScript": "j()"})j", "s()"},
        {R"j({"script": "s()", "javaScript": "j()"})j", "s()"},
        {R"j({"useCoffeeScript": true, "script": "s()", "javaScript": "j()"})j", "j()"},
        {R"j({"useCoffeeScript": true, "script": "s()"})j", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        LogCapture log;
        const auto command = fromJson(commandJson(50, "scriptEvaluate", c.parameters));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(as<ObjectCommandScriptEvaluate>(command).getScript(), c.script);
    }
    LogCapture log;
    // Null is the expected answer even though the object has a usable script property.
    EXPECT_EQ(fromScript(50, "{script: 's()'}"), nullptr);
}

}  // namespace
}  // namespace zerv::data
