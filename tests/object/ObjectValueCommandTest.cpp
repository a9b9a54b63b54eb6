// The commands that change play state: switches and variables (with their
// operators, operands and owners), their reset, game speed, the scene end
// and variable timers, each run through the owner's command dispatcher.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "ObjectTestSupport.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "debug/DebugExecuteLogWindow.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "object/ObjectAction.h"
#include "scene/SceneGameSpeed.h"

using namespace objecttest;
using zerv::Object;

namespace {

// Each test builds objects from a small embedded project, sends one command at a time as JSON text
// through the object's current action, and then reads the play data, scene or manager it should
// have changed. The helpers in the fixture wrap this path: the switch and variable helpers add
// their flag and hand over to the general runner, which parses, creates and executes the command.
// State lives in the manager's play data for common items and in each object's own play data for
// its items, so it carries over between commands inside a test. Tables of cases therefore put the
// target back to a known value before each run.
constexpr int DOOR = 1;   // common switch
constexpr int SCORE = 1;  // common variable, 0
constexpr int BONUS = 2;  // common variable, 4
// This id is not in the project's variable list, yet the play data holds a common variable under
// it, and its value is bounded when a command assigns it.
constexpr int BGM_VOLUME = 24;
// Hero and Enemy both use this id, but the value is held per instance, so changing it on one
// object leaves the others alone.
constexpr int LIT = 1001;   // switch of Hero and Enemy
constexpr int MANA = 3000;  // variable of Hero and Enemy, 10

// The values are the definition ids in the project's object list. They are not instance ids, which
// are given to objects when they are made and have to be read with getInstanceId.
enum ValueIds : int {
    HERO = 1,   // group 0
    ENEMY = 2,  // group 2
    ROCK = 3,   // group 1, no switches or variables of its own
};

// The ids and initial values here must agree with the constants above and with numbers written
// into the tests. Bonus starts at 4 and mana at 10, for example, and the reset test expects
// exactly those back. Rock deliberately has neither list, which gives the tests an object on which
// switch 1001 cannot be found.
const char* const kValueProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "switchList": [{"id": 1, "name": "door", "folder": false, "initialValue": false}],
  "variableList": [{"id": 1, "name": "score", "folder": false, "initialValue": 0},
                   {"id": 2, "name": "bonus", "folder": false, "initialValue": 4}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Stand"}],
     "switchList": [{"id": 1001, "name": "lit", "folder": false, "initialValue": false}],
     "variableList": [{"id": 3000, "name": "mana", "folder": false, "initialValue": 10}]},
    {"id": 2, "name": "Enemy", "folder": false, "group": 2, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}],
     "switchList": [{"id": 1001, "name": "lit", "folder": false, "initialValue": false}],
     "variableList": [{"id": 3000, "name": "mana", "folder": false, "initialValue": 10}]},
    {"id": 3, "name": "Rock", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectValueCommandTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kValueProject; }

    // Scripting is cleaned up before the fixture takes down the rest. The question comes first
    // because only a test that used scripts needs to have an instance to clean up.
    void TearDown() override {
        if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::cleanup();
        ObjectFixture::TearDown();
    }

    // Runs one command of the kind with its parameters through the owner's
    // dispatcher.
    static void run(Object* owner, int type, const char* key, const std::string& parameters, int id = 9) {
        rapidjson::Document doc;
        // The parameters go in as raw JSON under the command's own key. Type 35 with key
        // sceneTerminate and parameters {} becomes {"commandType": 35, "id": 9, "sceneTerminate":
        // {}}.
        const std::string text = R"({"commandType": )" + std::to_string(type) + R"(, "id": )" +
                                 std::to_string(id) + R"(, ")" + key + "\": " + parameters + "}";
        doc.Parse(text.c_str());
        // A fatal assertion leaves only this helper, not the test that called it. The text is
        // printed because a slip in a hand-written fragment is otherwise hard to find.
        ASSERT_FALSE(doc.HasParseError()) << text;
        engine::RefPtr<zerv::data::ObjectCommandData> command = zerv::data::ObjectCommandData::create(doc);
        ASSERT_TRUE(command) << text;
        zerv::ObjectAction* action = owner->getCurrentObjectAction();
        ASSERT_NE(action, nullptr);
        // The new list replaces whatever the action held, so the call below executes this command
        // alone and nothing from an earlier run.
        action->setObjCommandList({command});
        action->updateOtherExecAction();
    }
    // A variable change: the operand by its fields, on the variable named.
    static void changeVariable(Object* owner, const std::string& fields) {
        // Switch and variable changes share command type 31, and the swtch flag tells them apart.
        // The fields are spliced in after it, so they must be bare "name": value pairs without
        // enclosing braces.
        run(owner, 31, "switchVariableChange", "{\"swtch\": false, " + fields + "}");
    }
    static void changeSwitch(Object* owner, const std::string& fields) {
        run(owner, 31, "switchVariableChange", "{\"swtch\": true, " + fields + "}");
    }

    zerv::data::PlayVariableData* common(int id) const {
        return manager->getPlayData()->getCommonVariableData(id);
    }
    zerv::data::PlaySwitchData* door() const { return manager->getPlayData()->getCommonSwitchData(DOOR); }
    // Returns the live data of that one instance, so a test can set it up and later read back
    // through the same call.
    static zerv::data::PlayVariableData* mana(const Object* object) {
        return object->getPlayObjectData()->getVariableData(MANA);
    }
    static zerv::data::PlaySwitchData* lit(const Object* object) {
        return object->getPlayObjectData()->getSwitchData(LIT);
    }
    // Counts lines that contain the text, not occurrences within a line. The window belongs to a
    // singleton and keeps its lines between commands, so a later count includes the earlier ones.
    static int consoleCount(const std::string& text) {
        int n = 0;
        // The comparison yields a bool, which adds 1 for a line with the text and 0 for one
        // without.
        for (const std::string& line :
             zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            n += line.find(text) != std::string::npos;
        return n;
    }
};

// Builds the fields for a constant operand (value type 0) on common variable 1. The number is
// written with six decimals, so 20.9 travels as 20.900000 and 0.5 as 0.500000. It must be finite,
// since JSON has no spelling for the other values.
std::string score(int assignOperator, double value) {
    return R"("variableObjectId": 0, "variableId": 1, "variableAssignValueType": 0, "variableAssignOperator": )" +
           std::to_string(assignOperator) + R"(, "assignValue": )" + std::to_string(value);
}

// Switch value 0 turns on, 1 turns off and 2 toggles. The door goes from off to on to off by two
// toggles, is turned on by 0, keeps that through the unknown 7, and is turned off by 1.
TEST_F(ObjectValueCommandTest, SwitchesTurnOnOffAndToggleWithTheirChangeState) {
    using State = zerv::data::PlaySwitchData::EnumState;
    Object* hero = make(HERO);
    const std::string commonDoor = R"("switchObjectId": 0, "switchId": 1, "switchValue": )";
    changeSwitch(hero, commonDoor + "2");
    EXPECT_TRUE(door()->getValue());
    EXPECT_EQ(door()->isState(), State::SwitchedOn);
    changeSwitch(hero, commonDoor + "2");
    EXPECT_FALSE(door()->getValue());
    // The old value is what the door held before the command. With it the state can tell a switch
    // that has just gone off from one that was off all along.
    EXPECT_TRUE(door()->getOldValue());
    EXPECT_EQ(door()->isState(), State::SwitchedOff);
    changeSwitch(hero, commonDoor + "0");
    EXPECT_TRUE(door()->getValue());
    // The door is on at this point, so a 7 taken for either off or toggle would show.
    changeSwitch(hero, commonDoor + "7");  // no such assignment
    EXPECT_TRUE(door()->getValue());
    changeSwitch(hero, commonDoor + "1");
    EXPECT_FALSE(door()->getValue());
    // The owner's own switch.
    changeSwitch(hero, R"("switchObjectId": -2, "switchId": 1001, "switchValue": 0)");
    EXPECT_TRUE(lit(hero)->getValue());
}

// Operators 0 to 5 assign, add, subtract, multiply, divide and take the remainder. Any other
// number, here 9 and -1, gives 0 instead of leaving the variable as it was.
TEST_F(ObjectValueCommandTest, OperatorsOnAVariable) {
    const double nan = std::nan("");
    struct Case {
        double current;
        int assignOperator;
        double operand;
        double expected;
    };
    // The remainder works on whole numbers with the fractions cut off: 20.9 and 7 become 20 and 7,
    // leaving 6, where a floating remainder would leave 6.9. The sign follows the left side, so
    // -20.9 gives -6. An operand of 0.5 is cut to 0 and so gives not a number, just as a division
    // or remainder by 0 does.
    const Case cases[] = {
        {3, 0, 2, 2},      {3, 1, 2, 5},   {3, 2, 2, 1},   {3, 3, 2, 6},     {7, 4, 2, 3.5}, {20.9, 5, 7, 6},
        {-20.9, 5, 7, -6}, {7, 4, 0, nan}, {7, 5, 0, nan}, {7, 5, 0.5, nan}, {3, 9, 2, 0},   {3, -1, 2, 0},
    };
    Object* hero = make(HERO);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " op " + std::to_string(c.assignOperator) + " " +
                     std::to_string(c.operand));
        // Set anew for each case, since the previous result is still in the variable.
        common(SCORE)->setValue(c.current);
        changeVariable(hero, score(c.assignOperator, c.operand));
        // Not a number is unequal even to itself, so an equality check could never pass for these
        // cases.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(common(SCORE)->getValue()));
        else
            EXPECT_DOUBLE_EQ(common(SCORE)->getValue(), c.expected);
    }
}

// Both ends belong to the range, and a minimum above the maximum means the same range turned
// round: 5 and 4 draw from 4 and 5.
TEST_F(ObjectValueCommandTest, RandomOperandsStayInTheirRangeEitherWayRound) {
    Object* hero = make(HERO);
    struct Case {
        int min, max;
        std::set<double> expected;
    };
    for (const Case& c : {Case{3, 5, {3, 4, 5}}, Case{5, 4, {4, 5}}, Case{-2, -2, {-2}}}) {
        std::set<double> seen;
        // The sets are compared for equality, so every value must turn up and no other may. With
        // three values drawn evenly, the chance that 200 draws miss one is vanishingly small.
        for (int draw = 0; draw < 200; ++draw) {
            // Value type 2 takes the operand from randomMin and randomMax. Operator 0 assigns it,
            // so the score afterwards is the draw itself.
            changeVariable(hero, R"("variableObjectId": 0, "variableId": 1, "variableAssignValueType": 2,
                                    "variableAssignOperator": 0, "randomMin": )" +
                                     std::to_string(c.min) + R"(, "randomMax": )" + std::to_string(c.max));
            seen.insert(common(SCORE)->getValue());
        }
        EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max;
    }
}

// Value type 1 reads the operand from another variable. The sources hold different numbers (4 for
// bonus, 7 for the hero, 30 for the enemy), so the result tells which one was read.
TEST_F(ObjectValueCommandTest, OperandsFromOtherVariables) {
    Object* hero = make(HERO);
    Object* enemy = make(ENEMY);
    mana(hero)->setValue(7);
    mana(enemy)->setValue(30);
    // A kind's single instance is kept as an instance id in a variable of the definition, not of
    // the object. Qualifier -1 looks it up there, so it is pointed at this enemy explicitly.
    manager->getPlayData()
        ->getVariableData(ENEMY, static_cast<int>(EnumObjectSystemVariable::SingleInstanceID))
        ->setValue(enemy->getInstanceId());
    struct Case {
        const char* name;
        std::string source;
        double expected;
    };
    const std::string enemyInstance = std::to_string(enemy->getInstanceId());
    // Object id 0 means the common variables, -2 the owner, -5 the objects the owner has locked on
    // to, -7 its parent, and a positive id a definition narrowed by the qualifier. A qualifier of
    // -2 means every instance, which serves as a target in other tests but gives no single value
    // to read here.
    const Case cases[] = {
        {"common", R"("assignVariableObjectId": 0, "assignVariableId": 2)", 4},
        {"owner's", R"("assignVariableObjectId": -2, "assignVariableId": 3000)", 7},
        {"single instance", R"("assignVariableObjectId": 2, "assignVariableQualifierId": -1,
                               "assignVariableId": 3000)",
         30},
        {"instance by id",
         R"("assignVariableObjectId": 2, "assignVariableQualifierId": )" + enemyInstance +
             R"(, "assignVariableId": 3000)",
         30},
        {"missing variable: no change", R"("assignVariableObjectId": 0, "assignVariableId": 77)", -1},
        {"every instance names no source", R"("assignVariableObjectId": 2, "assignVariableQualifierId": -2,
                                               "assignVariableId": 3000)",
         -1},
        {"no locked object", R"("assignVariableObjectId": -5, "assignVariableId": 3000)", -1},
        {"no parent", R"("assignVariableObjectId": -7, "assignVariableId": 3000)", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No source holds -1, so finding it afterwards proves that the command left the variable
        // alone rather than assigning 0.
        common(SCORE)->setValue(-1);
        changeVariable(hero, R"("variableObjectId": 0, "variableId": 1, "variableAssignValueType": 1,
                                "variableAssignOperator": 0, )" +
                                 c.source);
        EXPECT_EQ(common(SCORE)->getValue(), c.expected);
    }
}

// The same owner and qualifier numbers that choose a source also choose the target, where several
// objects may be meant. Each step adds 5 to mana that starts at 10, so the sums show who was
// reached.
TEST_F(ObjectValueCommandTest, VariablesOfTheNamedObjectsAndTheirBounds) {
    Object* hero = make(HERO);
    Object* first = make(ENEMY);
    Object* second = make(ENEMY);
    const std::string secondId = std::to_string(second->getInstanceId());
    // The caller supplies only the fields naming the owner, while the variable, the operator and
    // the amount stay the same for every step.
    const auto add = [&](const std::string& owner) {
        changeVariable(hero, owner + R"(, "variableId": 3000, "variableAssignValueType": 0,
                                        "variableAssignOperator": 1, "assignValue": 5)");
    };
    // Both enemies go from 10 to 15. The next step names one instance id and takes only the second
    // to 20.
    add(R"("variableObjectId": 2, "variableQualifierId": -2)");
    EXPECT_EQ(mana(first)->getValue(), 15);
    EXPECT_EQ(mana(second)->getValue(), 15);
    add(R"("variableObjectId": 2, "variableQualifierId": )" + secondId);
    EXPECT_EQ(mana(first)->getValue(), 15);
    EXPECT_EQ(mana(second)->getValue(), 20);
    add(R"("variableObjectId": -2)");
    EXPECT_EQ(mana(hero)->getValue(), 15);
    // The lock is recorded on the target with the id of the object that locks. Hero's -5 then
    // finds the first enemy, whose mana goes from 15 to 20, while the second was at 20 already and
    // stays there.
    first->getPlayObjectData()->addLocking(hero->getInstanceId());
    add(R"("variableObjectId": -5)");
    EXPECT_EQ(mana(first)->getValue(), 20);
    EXPECT_EQ(mana(second)->getValue(), 20);
    add(R"("variableObjectId": -1)");  // names no one
    EXPECT_EQ(mana(hero)->getValue(), 15);

    // Volumes stay within 0..100; HP within 0..MaxHP.
    changeVariable(hero, R"("variableObjectId": 0, "variableId": 24, "variableAssignValueType": 0,
                            "variableAssignOperator": 0, "assignValue": 150)");
    // The 150 asked for is cut to the upper bound instead of being refused.
    EXPECT_EQ(common(BGM_VOLUME)->getValue(), 100);
    // The upper bound for HP is the object's own MaxHP, so it has to be in place before the
    // command: 99 then ends as 40.
    variable(hero, EnumObjectSystemVariable::MaxHP)->setValue(40);
    changeVariable(hero,
                   R"("variableObjectId": -2, "variableId": )" +
                       std::to_string(static_cast<int>(EnumObjectSystemVariable::HP)) +
                       R"(, "variableAssignValueType": 0, "variableAssignOperator": 0, "assignValue": 99)");
    EXPECT_EQ(variable(hero, EnumObjectSystemVariable::HP)->getValue(), 40);
}

// Whether the command reached its end is seen through the bystander, which the command does not
// name and which only the final update hides.
TEST_F(ObjectValueCommandTest, AMissingSwitchEndsTheCommandBeforeTheFinalUpdate) {
    Object* hero = make(HERO);
    Object* enemy = make(ENEMY);
    Object* rock = make(ROCK);
    // Disabled but still shown: the final update hides it.
    Object* bystander = make(ROCK);
    // Setting the switch data directly does not hide the object by itself, as the assertion below
    // makes sure. Without that the later visibility checks would prove nothing.
    objectSwitch(bystander, EnumObjectSystemSwitch::Disabled)->setValue(true);
    ASSERT_TRUE(bystander->isVisible());
    enemy->getPlayObjectData()->addLocking(hero->getInstanceId());
    // Hero now has two locked objects, the enemy with switch 1001 and this rock without it, so the
    // command meets both a hit and a miss.
    rock->getPlayObjectData()->addLocking(hero->getInstanceId());

    const std::string lockedOn = R"("switchObjectId": -5, "switchId": 1001, "switchValue": 0)";
    changeSwitch(hero, lockedOn);
    // The enemy's switch has been set even though the command ended early: what was done before
    // the miss is not taken back.
    EXPECT_TRUE(lit(enemy)->getValue());
    EXPECT_TRUE(bystander->isVisible());
    // A missing parent ends it too.
    changeSwitch(hero, R"("switchObjectId": -7, "switchId": 1001, "switchValue": 0)");
    EXPECT_TRUE(bystander->isVisible());

    // With the rock's lock gone, only the enemy is named and nothing is missing. The same command
    // now runs through, which shows that the earlier visibility came from the early end and not
    // from a command that never hides.
    rock->getPlayObjectData()->removeLocking(hero->getInstanceId());
    changeSwitch(hero, lockedOn);
    EXPECT_FALSE(bystander->isVisible());
}

// Value type 3 hands the work to a function in the script world, here replaced by a stub that
// returns whatever answer was set last. The stub never looks at the script text, so the results
// depend on the answer alone.
TEST_F(ObjectValueCommandTest, AScriptValueIsAssignedAsItIsAndAFailureGivesNotANumber) {
    Object* hero = make(HERO);
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    ASSERT_TRUE(core->start());
    ASSERT_TRUE(core->evalString(R"(
        var Zerv = {scriptFunctions: {answer: 7, args: "",
            execObjectActionCommandSwitchVariableChange: function(objectId, instanceId, actionId, commandId) {
                this.args = [objectId, instanceId, actionId, commandId].join(",");
                if (this.answer === "throw") throw new Error("broken");
                return this.answer;
            }}};)"));
    // The operator is always 1, add, to show that it plays no part. The script is put between JSON
    // quotes without escaping, so it must not contain quotes or backslashes.
    const auto byScript = [&](const char* script) {
        changeVariable(hero,
                       std::string(R"("variableObjectId": 0, "variableId": 1, "variableAssignValueType": 3,
                                            "variableAssignOperator": 1, "assignScript": ")") +
                           script + "\"");
    };
    common(SCORE)->setValue(10);
    byScript("score + 1");
    // Not 10 + 7: the operator is not applied.
    EXPECT_EQ(common(SCORE)->getValue(), 7);
    // The rooted value keeps the string reachable for the garbage collector while it is fetched
    // and converted.
    JS::RootedValue args(core->getGlobalContext());
    ASSERT_TRUE(core->evalString("Zerv.scriptFunctions.args", &args));
    std::string passed;
    ASSERT_TRUE(engine::fromScript(core->getGlobalContext(), args, passed));
    // Definition, instance, action and command ids.
    EXPECT_EQ(passed, "1," + std::to_string(hero->getInstanceId()) + ",1,9");

    // A result that is not a number gives not a number, without a line.
    ASSERT_TRUE(core->evalString("Zerv.scriptFunctions.answer = 'seven';"));
    byScript("score + 1");
    EXPECT_TRUE(std::isnan(common(SCORE)->getValue()));
    // This text already holds the %d of the later throwing script. The check below counts by the
    // shorter prefix, so an error line for any script would be noticed.
    const std::string error = "Runtime error in switchVariableChange(objectId: 1, instanceId: " +
                              std::to_string(hero->getInstanceId()) +
                              ", actionId: 1, commandId: 9, script: score %d + 1).";
    EXPECT_EQ(consoleCount("Runtime error in switchVariableChange"), 0);

    // A throwing script: not a number and one line, the script's text shown
    // as it is (never read as a format).
    common(SCORE)->setValue(10);
    ASSERT_TRUE(core->evalString("Zerv.scriptFunctions.answer = 'throw';"));
    byScript("score %d + 1");
    EXPECT_TRUE(std::isnan(common(SCORE)->getValue()));
    // The full text is matched, ids and %d included. Had the line been used as a format, the %d
    // would have been replaced and nothing would match.
    EXPECT_EQ(consoleCount(error), 1);

    // An empty script changes nothing and asks nothing.
    common(SCORE)->setValue(10);
    byScript("");
    EXPECT_EQ(common(SCORE)->getValue(), 10);
    // The answer is still 'throw', so calling the function would have left not a number and added
    // a second line. The 10 and the unchanged count of 1 show that it was not called.
    EXPECT_EQ(consoleCount("Runtime error in switchVariableChange"), 1);
}

// One command carries a list of entries, each naming a switch or a variable by owner and item.
// Everything is first moved away from its initial value, so what was reset and what was left can
// be told apart.
TEST_F(ObjectValueCommandTest, ResetGivesBackTheInitialValues) {
    Object* hero = make(HERO);
    Object* first = make(ENEMY);
    Object* second = make(ENEMY);
    door()->setValue(true);
    common(BONUS)->setValue(40);
    for (Object* object : {hero, first, second}) {
        mana(object)->setValue(1);
        lit(object)->setValue(true);
    }
    // Object id 2 comes without a qualifier and reaches both enemies. The last two entries find
    // nothing, as hero has locked on to no one and there is no variable 77, and the earlier
    // entries still take effect.
    run(hero, 32, "switchVariableReset",
        R"([{"swtch": true, "objectId": 0, "itemId": 1}, {"swtch": false, "objectId": 0, "itemId": 2},
            {"swtch": false, "objectId": 2, "itemId": 3000}, {"swtch": true, "objectId": -2, "itemId": 1001},
            {"swtch": true, "objectId": -5, "itemId": 1001}, {"swtch": false, "objectId": 0, "itemId": 77}])");
    EXPECT_FALSE(door()->getValue());
    EXPECT_EQ(common(BONUS)->getValue(), 4);
    EXPECT_EQ(mana(first)->getValue(), 10);
    EXPECT_EQ(mana(second)->getValue(), 10);
    // Hero's mana was not named, only its switch, so it keeps the 1 set above. The first enemy's
    // switch likewise stays on, although its mana was reset.
    EXPECT_EQ(mana(hero)->getValue(), 1);
    EXPECT_FALSE(lit(hero)->getValue());
    EXPECT_TRUE(lit(first)->getValue());
}

// Each chosen target adds an entry of its own to the scene's speed list. An entry for objects
// carries the list of those it applies to, while the other kinds carry no list.
TEST_F(ObjectValueCommandTest, GameSpeedEntriesForObjectsEffectsTilesAndMenus) {
    using Type = zerv::SceneGameSpeed::Type;
    Object* hero = make(HERO);
    Object* enemy = make(ENEMY);
    Object* rock = make(ROCK);
    const zerv::SceneGameSpeed* speed = scene->getGameSpeed();
    ASSERT_NE(speed, nullptr);
    struct Case {
        const char* name;
        std::string target;
        std::vector<Object*> chosen;
    };
    // Targetting type 0 chooses by group and type 1 by definition and qualifier. Group 0 takes in
    // all three objects, not just the hero whose own group is 0. The lists are compared in order,
    // which here is the order of making.
    const Case cases[] = {
        {"group 0 is every object", R"("targettingType": 0, "targetObjectGroup": 0)", {hero, enemy, rock}},
        {"group 2", R"("targettingType": 0, "targetObjectGroup": 2)", {enemy}},
        {"object -1 chooses none",
         R"("targettingType": 1, "targetObjectId": -1, "targetQualifierId": -2)",
         {}},
        {"every rock", R"("targettingType": 1, "targetObjectId": 3, "targetQualifierId": -2)", {rock}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(hero, 33, "gameSpeedChange",
            R"({"gameSpeed": 50, "duration300": 600, "targetObject": true, )" + c.target + "}");
        // New entries go to the end, so the last one belongs to the command just run. The entries
        // of earlier cases are still in front of it.
        const auto& entry = speed->getDataList().back();
        EXPECT_EQ(entry.target.type, Type::Object);
        // An empty list and no list are different things: object -1 must give a list with nobody
        // in it, not an entry without a list.
        ASSERT_TRUE(entry.target.objectList.has_value());
        std::vector<Object*> chosen;
        for (const auto& object : *entry.target.objectList) chosen.push_back(object.get());
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(entry.gameSpeed.getDuration300(), 600);
    }

    // The other targets in their order, unchosen and unlimited.
    const size_t before = speed->getDataList().size();
    run(hero, 33, "gameSpeedChange",
        R"({"gameSpeed": 200, "duration300": 600, "durationUnlimited": true, "targetObject": false,
            "targetEffect": true, "targetTile": true, "targetMenu": true})");
    ASSERT_EQ(speed->getDataList().size(), before + 3);
    const Type order[] = {Type::Effect, Type::Tile, Type::Menu};
    for (size_t i = 0; i < 3; ++i) {
        const auto& entry = speed->getDataList()[before + i];
        EXPECT_EQ(entry.target.type, order[i]);
        EXPECT_FALSE(entry.target.objectList.has_value());
        // Unlimited is stored as -1 and overrides the 600 that the command also carries.
        EXPECT_EQ(entry.gameSpeed.getDuration300(), -1);
    }
}

TEST_F(ObjectValueCommandTest, SceneEndIsAskedOfTheGameLoop) {
    Object* hero = make(HERO);
    // Makes sure that the request seen below comes from the command and was not there before.
    ASSERT_FALSE(manager->getNeedTerminateScene());
    run(hero, 35, "sceneTerminate", "{}");
    EXPECT_TRUE(manager->getNeedTerminateScene());
}

// Starting a timer writes its seconds into the target variable at once. When the seconds cannot be
// read for lack of the variable, the timer starts from 0, but a missing source instance or a
// missing target variable means no timer at all.
TEST_F(ObjectValueCommandTest, TimersStartFromTheirSecondsAndEnd) {
    Object* hero = make(HERO);
    Object* enemy = make(ENEMY);
    mana(enemy)->setValue(12);
    // The source with object id 2 gives no qualifier and is resolved through this variable, so it
    // reads 12 from this enemy.
    manager->getPlayData()
        ->getVariableData(ENEMY, static_cast<int>(EnumObjectSystemVariable::SingleInstanceID))
        ->setValue(enemy->getInstanceId());
    struct Case {
        const char* name;
        std::string timer;
        bool started;
        double seconds;
    };
    const std::string common1 = R"("start": true, "timerVariableObjectId": 0, "timerVariableId": 1, )";
    // Constant seconds are given in 300ths: 150 / 300 is 0.5. Object 3 is Rock, of which none is
    // made in this test, and that is the missing instance.
    const Case cases[] = {
        {"constant", common1 + R"("secondType": 0, "second300": 150)", true, 0.5},
        {"from the common variable", common1 + R"("secondType": 1, "secondVariableObjectId": 0,
                                                 "secondVariableId": 2)",
         true, 4},
        {"from the single instance", common1 + R"("secondType": 1, "secondVariableObjectId": 2,
                                                 "secondVariableId": 3000)",
         true, 12},
        {"from object -1", common1 + R"("secondType": 1, "secondVariableObjectId": -1,
                                       "secondVariableId": 2)",
         true, 0},
        {"from a missing variable", common1 + R"("secondType": 1, "secondVariableObjectId": 0,
                                                "secondVariableId": 77)",
         true, 0},
        {"from a missing instance", common1 + R"("secondType": 1, "secondVariableObjectId": 3,
                                                "secondVariableId": 3000)",
         false, 0},
        {"unknown seconds type", common1 + R"("secondType": 5, "second300": 150)", true, 0},
        {"on a missing variable", R"("start": true, "timerVariableObjectId": 0, "timerVariableId": 77,
                                     "secondType": 0, "second300": 150)",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With -1 beforehand, a start from 0 can be told from a variable that was never written.
        common(SCORE)->setValue(-1);
        run(hero, 42, "timer", "{" + c.timer + "}");
        // Fatal, because the checks below take the front of the list, which must not be done on an
        // empty one.
        ASSERT_EQ(scene->getVariableTimerList().size(), c.started ? 1u : 0u);
        if (!c.started) continue;
        // The pointers are compared: the timer must work on the very variable named, not on one
        // with an equal value.
        EXPECT_EQ(scene->getVariableTimerList().front()->getVariableData(), common(SCORE));
        EXPECT_DOUBLE_EQ(common(SCORE)->getValue(), c.seconds);
        // Stopping names the timer by its variable. It also empties the list, on which the size
        // check of the next case relies.
        run(hero, 42, "timer", R"({"start": false, "timerVariableObjectId": 0, "timerVariableId": 1})");
        EXPECT_TRUE(scene->getVariableTimerList().empty());
    }
    // The owner's own variable.
    run(hero, 42, "timer",
        R"({"start": true, "countUp": true, "timerVariableObjectId": -2, "timerVariableId": 3000,
                               "secondType": 0, "second300": 300})");
    ASSERT_EQ(scene->getVariableTimerList().size(), 1u);
    EXPECT_EQ(scene->getVariableTimerList().front()->getVariableData(), mana(hero));
    // Counting up does not mean starting from 0: 300 / 300 puts 1 in place of the initial 10.
    EXPECT_EQ(mana(hero)->getValue(), 1);
}

}  // namespace
