// The link conditions on state, time, chance, switches and variables,
// another object's action, project scripts and plugins.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataTestSupport.h"
#include "KindTableSupport.h"
#include "data/ObjectActionLinkConditionBuriedInWallData.h"
#include "data/ObjectActionLinkConditionCameraOutOfRangeData.h"
#include "data/ObjectActionLinkConditionCustomData.h"
#include "data/ObjectActionLinkConditionHpZeroData.h"
#include "data/ObjectActionLinkConditionObjectActionChangedData.h"
#include "data/ObjectActionLinkConditionProbabilityData.h"
#include "data/ObjectActionLinkConditionScriptData.h"
#include "data/ObjectActionLinkConditionSwitchVariableChangedData.h"
#include "data/ObjectActionLinkConditionWaitTimeData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using test::Values;
using test::values;
using Condition = ObjectActionLinkConditionData;
using Type = Condition::EnumObjActionLinkConditionType;
using Fields = std::function<Values(const Condition&)>;

// The cast is unchecked, so the condition must really be a K. Here that holds when the type number
// given to create or createFromScript belongs to the class the reader names. Pairing a type with
// the wrong reader would be undefined behaviour, not a clean test failure.
template <class K>
const K& as(const Condition& c) {
    return static_cast<const K&>(c);
}

// The readers turn a condition into a plain list of values so that one loop can compare different
// kinds. The order of the getters is the order of the expected numbers in the tables, and a bool
// counts as 0 or 1.
const Fields kHpZero = [](const Condition& c) { return values(as<ObjectActionLinkConditionHpZeroData>(c).getObjectId()); };
const Fields kCamera = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionCameraOutOfRangeData>(c);
    return values(k.getObjectId(), k.getDistanceFlag(), k.getDistance());
};
const Fields kBuried = [](const Condition& c) {
    return values(as<ObjectActionLinkConditionBuriedInWallData>(c).getObjectId());
};
const Fields kProbability = [](const Condition& c) {
    return values(as<ObjectActionLinkConditionProbabilityData>(c).getProbability());
};
const Fields kWaitTime = [](const Condition& c) { return values(as<ObjectActionLinkConditionWaitTimeData>(c).getTime()); };
// For {objectId: 2, actionId: 5, otherActions: true} this gives 2, 5, 1.
const Fields kActionChanged = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionObjectActionChangedData>(c);
    return values(k.getObjectId(), k.getActionId(), k.getOtherActions());
};
// Fourteen values in a fixed order: the flag, four for the switch, then nine for the variable and
// what it is compared with. A getter added or moved here shifts the meaning of every expected row
// of this kind in both tables.
const Fields kSwitchVariable = [](const Condition& c) {
    const auto& k = as<ObjectActionLinkConditionSwitchVariableChangedData>(c);
    return values(k.getSwtch(), k.getSwitchObjectId(), k.getSwitchId(), k.getSwitchQualifierId(),
                  k.getSwitchCondition(), k.getVariableObjectId(), k.getVariableId(), k.getVariableQualifierId(),
                  k.getCompareVariableOperator(), k.getCompareValueType(), k.getCompareValue(),
                  k.getCompareVariableObjectId(), k.getCompareVariableId(), k.getCompareVariableQualifierId());
};

// One row for both tables of this file. The same members field is read in two ways: the file test
// wraps the bare member text in braces itself, while the script test evaluates it as a complete
// object literal and therefore needs "{}" for an empty one.
struct Case {
    Type type;
    Fields fields;
    const char* members;  // file: of the kind's sub-object (null: none); script: the object literal
    Values expected;
};

// A condition whose sub-object is missing is still created, with its members at 0. The script
// defaults further down differ: an HpZero without an object id reads 0 from a file but -2 from a
// script.
TEST(StateConditions, ReadFromTheProjectFile) {
    const Case cases[] = {
        {Type::HpZero, kHpZero, R"("objectId": -3)", {-3}},
        {Type::HpZero, kHpZero, nullptr, {0}},
        {Type::CameraOutOfRange, kCamera, R"("objectId": 4, "distanceFlag": true, "distance": 32)", {4, 1, 32}},
        {Type::BuriedInWall, kBuried, R"("objectId": -2)", {-2}},
        {Type::Probability, kProbability, R"("probability": 12.5)", {12.5}},
        {Type::Probability, kProbability, R"("probability": 40)", {40}},
        {Type::WaitTime, kWaitTime, R"("time": 1.25)", {1.25}},
        {Type::ObjectActionChanged, kActionChanged, R"("objectId": 3, "actionId": 7, "otherActions": true)",
         {3, 7, 1}},
        {Type::SwitchVariableChanged, kSwitchVariable,
         R"("swtch": false, "switchObjectId": 1, "switchId": 2, "switchQualifierId": -2, "switchCondition": 3,
            "variableObjectId": 0, "variableId": 5, "variableQualifierId": 12, "compareVariableOperator": 4,
            "compareValueType": 1, "compareValue": 2.5, "compareVariableObjectId": 6, "compareVariableId": 7,
            "compareVariableQualifierId": -1)",
         {0, 1, 2, -2, 3, 0, 5, 12, 4, 1, 2.5, 6, 7, -1}},
        {Type::SwitchVariableChanged, kSwitchVariable, nullptr, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The first row becomes an object with id 2, the number of HpZero as type and, under that
        // kind's key, {"objectId": -3}. With null members the key is left out altogether, which is
        // not the same input as an empty sub-object.
        std::string json = R"({"id": 2, "type": )" + std::to_string(static_cast<int>(c.type));
        if (c.members) json += std::string(R"(, ")") + Condition::getTypeKey(c.type) + R"(": {)" + c.members + "}";
        json += "}";
        SCOPED_TRACE(json);
        // The parsed document is a temporary that is gone after this statement, while the getters
        // run later. The condition must therefore hold its own values and not point into the JSON.
        const auto condition = Condition::create(parseJson(json));
        // The lines below dereference the pointer, so a null has to stop here. ASSERT leaves the
        // whole test, and the rows after a failing one are then not run.
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->getType(), c.type);
        EXPECT_EQ(c.fields(*condition), c.expected);
    }
}

// The flag alone decides which text is used: javaScript when useCoffeeScript is true, script when
// it is false or missing. There is no falling back to the other text, so a CoffeeScript condition
// without javaScript gives an empty script even though script is filled. A script that is not a
// string, such as 5, is read as empty too.
TEST(StateConditions, ScriptConditionsRunTheJavaScriptTextOfCoffeeScriptSources) {
    const struct {
        const char* members;
        const char* script;
    } cases[] = {
        {R"("useCoffeeScript": true, "script": "a = 1", "javaScript": "var a = 1;")", "var a = 1;"},
        {R"("useCoffeeScript": false, "script": "x > 1", "javaScript": "ignored")", "x > 1"},
        {R"("script": "x > 1")", "x > 1"},
        {R"("useCoffeeScript": true, "script": "x > 1")", ""},
        {R"("script": 5)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        // The members are spliced into the "script" sub-object, and the two closing braces end
        // that object and the condition. The type is written as the number 24, which has to stay
        // the script kind for the cast below to be valid.
        const auto condition =
            Condition::create(parseJson(std::string(R"({"type": 24, "script": {)") + c.members + "}}"));
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(as<ObjectActionLinkConditionScriptData>(*condition).getScript(), c.script);
    }
}

// The type number 1200 comes back unchanged from getType, while the data sits under the key
// "custom". The parameters are a JSON text inside a JSON string: parsing the file removes one
// level of escaping, and the inner text is then kept as text, down to the space after the colon.
TEST(StateConditions, PluginConditionsKeepTheirNumberAndParameterText) {
    const auto condition = Condition::create(
        parseJson(R"({"type": 1200, "custom": {"customId": 4, "valueJson": "{\"n\": 1}"}})"));
    ASSERT_NE(condition, nullptr);
    const auto& custom = as<ObjectActionLinkConditionCustomData>(*condition);
    EXPECT_EQ(custom.getType(), static_cast<Type>(1200));
    EXPECT_EQ(custom.getCustomId(), 4);
    EXPECT_EQ(custom.getValueJson(), R"({"n": 1})");
}

using StateConditionsFromScripts = test::ScriptObjects;

// Members missing from a script object take defaults of their own: -2 as the object of the HP,
// camera and wall conditions, -1 for the ids of the action and switch or variable conditions.
// Members that are given replace just their own default, so {distance: 16, distanceFlag: 1} still
// has object -2.
TEST_F(StateConditionsFromScripts, TakeTheScriptDefaults) {
    const Case cases[] = {
        {Type::HpZero, kHpZero, "{}", {-2}},
        {Type::HpZero, kHpZero, "{objectId: 9}", {9}},
        {Type::CameraOutOfRange, kCamera, "{}", {-2, 0, 0}},
        {Type::CameraOutOfRange, kCamera, "{distanceFlag: 1, distance: 16}", {-2, 1, 16}},
        {Type::BuriedInWall, kBuried, "{}", {-2}},
        {Type::Probability, kProbability, "{}", {0}},
        {Type::Probability, kProbability, "{probability: 33.3}", {33.3}},
        {Type::ObjectActionChanged, kActionChanged, "{}", {-1, -1, 0}},
        {Type::ObjectActionChanged, kActionChanged, "{objectId: 2, actionId: 5, otherActions: true}", {2, 5, 1}},
        // Without properties: a switch test on switch -1.
        {Type::SwitchVariableChanged, kSwitchVariable, "{}", {1, -1, -1, -1, 0, -1, -1, -1, 0, 0, 0, -1, -1, -1}},
        {Type::SwitchVariableChanged, kSwitchVariable,
         "{swtch: false, variableObjectId: 0, variableId: 3, compareVariableOperator: 5, compareValue: 1.5}",
         {0, -1, -1, -1, 0, 0, 3, -1, 5, 0, 1.5, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.members);
        // The rooted handle keeps the object alive, and known to the garbage collector, while
        // createFromScript reads its properties, which may allocate and so start a collection.
        JS::RootedObject o(cx(), object(c.members));
        // The type is passed beside the object because the literals do not carry it, unlike the
        // file form, where create reads it from the "type" member.
        const auto condition = Condition::createFromScript(c.type, cx(), o);
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->getType(), c.type);
        EXPECT_EQ(c.fields(*condition), c.expected);
    }
}

}  // namespace
}  // namespace zerv::data
