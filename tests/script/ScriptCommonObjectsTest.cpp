/*
 * Evaluates short script expressions against the Zerv globals for switches, variables, controllers
 * and action commands, and compares the text of each outcome with an expected string. Where a call
 * should change something, the tests also read the engine objects from C++, so a script that
 * merely reports success does not pass. The first fixture shares one set of play data between
 * scripts and C++ accessors; the second works on the layers of a scene. Script globals such as s
 * and v live on between calls within a test, so rows and statements depend on their order.
 */
#include <string>
#include <vector>

#include <js/Object.h>
#include <jsapi.h>

#include "../object/ObjectTestSupport.h"
#include "ScriptSceneTestSupport.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "input/InputController.h"
#include "input/InputDataRaw.h"
#include "input/InputGamepadData.h"
#include "input/InputManager.h"

namespace {

namespace data = zerv::data;

using scripttest::STOPS;

// Switches 100 "Door" (off), 101 "Lock" (on, made read-only) and 102 "Door"
// again; variables 100 "Score" (5), 101 "Fixed" (3, read-only) and 102
// "Mirror" (0, mirrors an engine value: type 1).
constexpr const char* kCommonData = R"(
  "switchList": [
    {"id": 100, "name": "Door", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""},
    {"id": 101, "name": "Lock", "folder": false, "initialValue": true, "toBeSaved": true, "memo": ""},
    {"id": 102, "name": "Door", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""}],
  "variableList": [
    {"id": 100, "name": "Score", "folder": false, "initialValue": 5, "toBeSaved": true, "memo": ""},
    {"id": 101, "name": "Fixed", "folder": false, "initialValue": 3, "toBeSaved": true, "memo": ""},
    {"id": 102, "name": "Mirror", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""}],
)";

// Purging InputManager on both sides of a test keeps controllers and raw input set by one test out
// of the next.
class ScriptCommonObjectsTest : public scripttest::ZervFixture {
protected:
    void SetUp() override {
        ZervFixture::SetUp();
        InputManager::purge();
        ASSERT_TRUE(buildZerv());
    }
    void TearDown() override {
        ZervFixture::TearDown();
        InputManager::purge();
    }

    // The project has to be loaded first because the play data is created from the manager's
    // project data. The read-only flags and the external type are then set on the live play
    // entries, as the JSON has no keys for them. A test that uses ids 100 to 102 must call this
    // before its first script.
    void loadCommonData() {
        loadProject(kCommonData);
        GameManager* manager = GameManager::getInstance();
        manager->setPlayData(data::PlayData::create(manager->getProjectData()));
        play()->getCommonSwitchList().find(101)->get()->setReadOnly(true);
        play()->getCommonVariableList().find(101)->get()->setReadOnly(true);
        play()->getCommonVariableList().find(102)->get()->setType(data::PlayVariableData::EnumType::External);
    }
    // Fetched anew at each call, since tests replace the play data and even set it to null.
    static data::PlayData* play() { return GameManager::getInstance()->getPlayData(); }
    // The result of find is dereferenced without an end check, so pass only ids from kCommonData,
    // and only while play data is set.
    static data::PlaySwitchData* commonSwitch(int id) { return play()->getCommonSwitchList().find(id)->get(); }
    static data::PlayVariableData* commonVariable(int id) { return play()->getCommonVariableList().find(id)->get(); }

};

TEST_F(ScriptCommonObjectsTest, SwitchesAreLookedUpByTheReceiversIdAtEveryCall) {
    loadCommonData();
    run("var s = Zerv.switches.get(100);");
    // The rows run in order on the same s. Writing 1 turns the switch on, 0 turns it off and true
    // turns it on again; the four refused writes that follow leave it on, hence the last "true".
    // Ids are truncated, so 100.9 finds switch 100. Names are case-sensitive, and "Door", shared
    // by 100 and 102, gives 100.
    checkOutcomes({
        {"Zerv.switches.get()", STOPS},
        {"Zerv.switches.get('100')", STOPS},
        {"Zerv.switches.get(999)", "null"},
        {"Zerv.switches.get(100.9)", R"({"switchId":100})"},
        {"Object.getOwnPropertyNames(s)", R"(["getValue","setValue","switchId"])"},
        {"s.getValue()", "false"},
        {"s.setValue(1)", "true"},
        {"s.getValue()", "true"},
        {"s.setValue(0)", "true"},
        {"s.getValue()", "false"},
        {"s.setValue(true)", "true"},
        {"s.setValue(0.5)", STOPS},
        {"s.setValue('1')", STOPS},
        {"s.setValue(null)", STOPS},
        {"s.setValue()", STOPS},
        {"s.getValue()", "true"},
        {"Zerv.switches.getIdByName()", STOPS},
        {"Zerv.switches.getIdByName(100)", STOPS},
        {"Zerv.switches.getIdByName('Door')", "100"},
        {"Zerv.switches.getIdByName('door')", "-1"},
        {"Zerv.switches.getIdByName('Lock')", "101"},
    });
    // Reads the switch from C++ to prove the writes reached the play data and not just the script
    // object.
    EXPECT_TRUE(commonSwitch(100)->getValue());

    // Another id on the receiver addresses another switch.
    run("s.switchId = 101;");
    checkOutcomes({{"s.getValue()", "true"},
           // Read-only: accepted, nothing changes.
           {"s.setValue(false)", "true"},
           {"s.getValue()", "true"}});
    // A numeric id without a switch gives null from both methods, while an id of the wrong type,
    // as in the next step, stops the script.
    run("s.switchId = 999;");
    checkOutcomes({{"s.getValue()", "null"}, {"s.setValue(true)", "null"}});
    run("s.switchId = 'x';");
    checkOutcomes({{"s.getValue()", STOPS}, {"s.setValue(true)", STOPS}});

    // The receiver keeps the last object made.
    run("var t = Zerv.switches.get(102); Zerv.switches.get(5000);");
    // The failed lookup of 5000 makes no object, so the property still refers to t, made for 102.
    // Each successful get makes its own object, which is why t is not s.
    EXPECT_EQ(eval("[Zerv.switches.switch === t, t !== s]"), "[true,true]");
}

TEST_F(ScriptCommonObjectsTest, VariablesTakeNumbersAndRecordPendingValuesOfMirroredOnes) {
    loadCommonData();
    run("var v = Zerv.variables.get(100);");
    // Unlike switches, variables refuse booleans. NaN counts as a number, so it passes the type
    // check and ends as an unknown id, null, instead of stopping.
    checkOutcomes({
        {"Zerv.variables.get()", STOPS},
        {"Zerv.variables.get(NaN)", "null"},
        {"v", R"({"variableId":100})"},
        {"v.getValue()", "5"},
        {"v.setValue(2.5)", "true"},
        {"v.setValue(7)", "true"},
        {"v.getValue()", "7"},
        {"v.setValue('1')", STOPS},
        {"v.setValue(true)", STOPS},
        {"v.setValue()", STOPS},
        {"Zerv.variables.getIdByName('Mirror')", "102"},
        {"Zerv.variables.getIdByName('')", "-1"},
        {"Zerv.variables.getIdByName({})", STOPS},
        {"Zerv.variables.get(101).setValue(9)", "true"},
        {"Zerv.variables.get(101).getValue()", "3"},
        {"Zerv.variables.get(102).setValue(4)", "true"},
    });
    EXPECT_DOUBLE_EQ(commonVariable(100)->getValue(), 7.0);
    // Variable 100 went from 5 to 2.5 to 7, so the old value is the one before the last write, not
    // the initial 5. The refused writes after that did not shift it.
    EXPECT_DOUBLE_EQ(commonVariable(100)->getOldValue(), 2.5);
    EXPECT_DOUBLE_EQ(commonVariable(101)->getValue(), 3.0);
    EXPECT_TRUE(commonVariable(102)->isExternalValue());
    // The write to 102 is kept as its external value, apart from the ordinary writes checked
    // above.
    EXPECT_DOUBLE_EQ(commonVariable(102)->getExternalValue(), 4.0);
    EXPECT_FALSE(commonVariable(100)->isExternalValue());

    // An id given as a double is truncated.
    run("v.variableId = 102.9;");
    // 102.9 becomes 102, and the read returns the 4 written to that variable earlier.
    checkOutcomes({{"v.getValue()", "4"}});
}

// No project is loaded here: the constants are there without play data.
TEST_F(ScriptCommonObjectsTest, TheBuiltInIdsArePlainNumbersInTheirOrder) {
    EXPECT_EQ(eval("[Zerv.variables.BgmVolume, 'BgmVolumeId' in Zerv.variables, Zerv.controllers.MaxControllerId]"),
              "[24,false,16]");
    // Object.keys returns own enumerable properties in creation order, so this fixes the order of
    // definition too. The methods get and getIdByName do not appear in it.
    EXPECT_EQ(eval("Object.keys(Zerv.switches)"),
              R"(["InitId","SaveFileId","LoadFileId","CopyFileId","DeleteFileId","InitialCameraId",)"
              R"("LoadingSceneId","QuitTheGameId","FileExistsId"])");
    EXPECT_EQ(eval("Object.keys(Zerv.switches).map(k => Zerv.switches[k])"), "[1,6,7,8,9,10,11,12,13]");
    // The order is not numeric: 14 to 21 come between 10 and 11. The last three values, 24 to 26,
    // belong to the volume names checked next.
    EXPECT_EQ(eval("Object.keys(Zerv.variables).map(k => Zerv.variables[k])"),
              "[6,7,8,9,10,14,15,16,17,18,19,20,21,11,12,13,22,23,24,25,26]");
    EXPECT_EQ(eval("[Object.keys(Zerv.variables)[1], Object.keys(Zerv.variables).slice(-3)]"),
              R"(["_1PObjectId",["BgmVolume","SeVolume","VoiceVolume"]])");
    EXPECT_EQ(eval("Object.getOwnPropertyNames(Zerv.controllers)"),
              R"(["getOperationKeyPressed","getKeyValue","isConnected","MaxControllerId"])");
    // The constants can be deleted and overwritten by scripts. This check comes last because it
    // removes InitId, which the lists above expect.
    EXPECT_EQ(eval("delete Zerv.switches.InitId; Zerv.variables.FileSlotId = 0; "
                   "['InitId' in Zerv.switches, Zerv.variables.FileSlotId]"),
              "[false,0]");
}

TEST_F(ScriptCommonObjectsTest, ControllersAnswerForKeyboardsPadsAndMissingOnes) {
    InputManager* input = InputManager::getInstance();
    engine::RefPtr<InputDataRaw> raw = InputDataRaw::create();
    input->setInputDataRaw(raw);
    raw->getGamepad(0)->setConnected(true);
    InputManager::ControllerList controllers;
    auto add = [&](int id, InputController::EnumController kind, int pad) {
        // Every controller gets the same raw data, so the connected state set on gamepad 0 is what
        // a controller with pad 0 sees.
        engine::RefPtr<InputController> controller = InputController::create(id, nullptr, raw.get());
        controller->setController(kind);
        controller->setGamepadNo(pad);
        controllers.set(id, controller);
    };
    add(1, InputController::CONTROLLER_KEYBOARD, -1);
    add(2, InputController::CONTROLLER_OTHER, 0);
    add(3, InputController::CONTROLLER_OTHER, 1);   // its pad is unplugged
    add(4, InputController::CONTROLLER_OTHER, 40);  // no such pad
    input->setInputControllerList(controllers);
    // A keyboard counts as connected without a pad. Ids 5 and 9 are not in the list and answer
    // false or 0 instead of stopping. A fractional id stops here, whereas the switch lookup
    // truncates it.
    checkOutcomes({
        {"[1, 2, 3, 4, 5].map(id => Zerv.controllers.isConnected(id))", "[true,true,false,false,false]"},
        {"Zerv.controllers.isConnected()", STOPS},
        {"Zerv.controllers.isConnected(1.5)", STOPS},
        {"Zerv.controllers.isConnected('1')", STOPS},
        {"Zerv.controllers.getOperationKeyPressed(9, 0)", "false"},
        {"Zerv.controllers.getKeyValue(9, 0)", "0"},
        {"Zerv.controllers.getOperationKeyPressed(1, 0)", "false"},
        {"Zerv.controllers.getKeyValue(1, 0)", "0"},
        {"Zerv.controllers.getOperationKeyPressed()", STOPS},
        {"Zerv.controllers.getOperationKeyPressed(1)", STOPS},
        {"Zerv.controllers.getKeyValue(1, 0.5)", STOPS},
        {"Zerv.controllers.getKeyValue(1, '0')", STOPS},
    });
}

TEST_F(ScriptCommonObjectsTest, WithoutPlayDataEveryEntryIsMissing) {
    loadCommonData();
    // Both objects are made while the play data exists, so the later calls on them test receivers
    // that have outlived their data.
    run("var s = Zerv.switches.get(100), v = Zerv.variables.get(100);");
    GameManager::getInstance()->setPlayData(nullptr);
    GameManager::getInstance()->setProjectData(nullptr);
    // Each call falls back to its own "missing" answer: null for entries, -1 for ids, undefined
    // for destroy and false for a controller.
    checkOutcomes({{"Zerv.switches.get(100)", "null"},
           {"Zerv.variables.getIdByName('Score')", "-1"},
           {"s.getValue()", "null"},
           {"s.setValue(true)", "null"},
           {"v.setValue(1)", "null"},
           {"Zerv.actionCommands.objectCreate(1, 0, 0, 0)", "-1"},
           {"Zerv.actionCommands.objectDestroy(1)", "undefined"},
           {"Zerv.controllers.isConnected(1)", "false"}});
}

class ScriptActionCommandsTest : public scripttest::ScriptSceneFixture {};

TEST_F(ScriptActionCommandsTest, ObjectCreateChecksItsArgumentsTheDefinitionAndTheLayer) {
    struct Case {
        const char* call;
        const char* result;
    };
    // Wrong types or too few arguments stop the script; well-typed values that match no definition
    // or layer give -1. Index 0 means layer 1, so 2147483647 covers the index where adding one
    // would exceed a 32-bit int.
    const Case cases[] = {
        {"objectCreate(3, 10, 20)", STOPS},
        {"objectCreate()", STOPS},
        {"objectCreate(3, 10, 20, '0')", STOPS},
        {"objectCreate(3, 'x', 20, 0)", STOPS},
        {"objectCreate(3, 10, 20, undefined)", STOPS},
        {"objectCreate(-1, 10, 20, 0)", "-1"},
        {"objectCreate(999, 10, 20, 0)", "-1"},
        {"objectCreate(3, 10, 20, 7)", "-1"},
        {"objectCreate(3, 10, 20, -1)", "-1"},
        {"objectCreate(3, 10, 20, 2147483647)", "-1"},
        {"objectCreate(3, 10, 20, NaN)", "-1"},
    };
    const size_t before = scene->getSceneLayer(1)->getObjectList().size();
    for (const Case& c : cases)
        EXPECT_EQ(outcome(std::string("Zerv.actionCommands.") + c.call), c.result) << c.call;
    // Checks that no failed call left an object behind on layer 1.
    EXPECT_EQ(scene->getSceneLayer(1)->getObjectList().size(), before);
}

TEST_F(ScriptActionCommandsTest, ObjectCreateWithLayerIndexZeroLandsOnLayerOne) {
    zerv::SceneLayer* layer = scene->getSceneLayer(1);
    const size_t before = layer->getObjectList().size();
    // The call returns the new instance id as text, compared below with the id of the object at
    // the back of the list.
    const std::string id = outcome("Zerv.actionCommands.objectCreate(3, 40, 60, 0)");
    ASSERT_EQ(layer->getObjectList().size(), before + 1);
    const zerv::Object* made = layer->getObjectList().back().get();
    EXPECT_EQ(made->getObjectData()->getId(), 3u);
    EXPECT_EQ(made->getLayerId(), 1);
    EXPECT_EQ(std::to_string(made->getInstanceId()), id);
}

TEST_F(ScriptActionCommandsTest, ObjectDestroyRemovesTheInstanceOnSceneLayersThenMenuLayers) {
    zerv::SceneLayer* layer = scene->getSceneLayer(1);
    zerv::Object* crate = make(layer, objecttest::CRATE, 71);
    ASSERT_TRUE(crate);
    // Holds a reference so that the crate pointer stays valid for the check after the layer has
    // let go of it.
    engine::RefPtr<zerv::Object> keep(crate);
    checkOutcomes({{"Zerv.actionCommands.objectDestroy(-5)", "undefined"},
           {"Zerv.actionCommands.objectDestroy(2.5)", STOPS},
           {"Zerv.actionCommands.objectDestroy('71')", STOPS},
           {"Zerv.actionCommands.objectDestroy()", STOPS},
           {"Zerv.actionCommands.objectDestroy(72)", "undefined"}});
    EXPECT_TRUE(holds(layer, crate));
    // The script sees undefined whether or not anything was removed, as with 72 above, so only the
    // layer's contents show the effect.
    EXPECT_EQ(outcome("Zerv.actionCommands.objectDestroy(71)"), "undefined");
    EXPECT_FALSE(holds(layer, crate));

    // A menu layer's instance is found when no scene layer has it.
    const auto& menus = scene->getMenuLayerList();
    // The menu part needs a menu layer and is skipped when the scene has none.
    if (menus.empty()) return;
    zerv::SceneLayer* menu = menus.begin()->second.get();
    // Id 72 matched nothing a moment ago, so this icon is the only instance the next call can
    // find.
    zerv::Object* icon = make(menu, objecttest::CRATE, 72);
    ASSERT_TRUE(icon);
    engine::RefPtr<zerv::Object> keepIcon(icon);
    EXPECT_EQ(outcome("Zerv.actionCommands.objectDestroy(72)"), "undefined");
    EXPECT_FALSE(holds(menu, icon));
}

}  // namespace
