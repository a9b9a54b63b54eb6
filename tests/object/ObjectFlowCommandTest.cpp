// Commands that hand the run on: action execution, layer display and
// motion switches, script evaluation, plugin commands and file load, on a
// scene of three layers; scripts are defined by evaluating a small script
// in the host.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "data/ObjectCommandData.h"
#include "debug/DebugExecuteLogWindow.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "object/ObjectAction.h"

using namespace objecttest;
using zerv::Object;
using zerv::ObjectAction;

namespace {

// Both definitions start in action 1 and have an action 2 without commands, so a current action id
// of 2 shows that a command reached that object. The three layers have ids 1 to 3, while commands
// address them by index 0 to 2.
const char* const kFlowProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Stand"}, {"id": 2, "name": "Run"}]},
    {"id": 2, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}, {"id": 2, "name": "Roll"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "middle", "tile": {}},
     "layer3": {"name": "back", "tile": {}}, "scenePartList": []}
  ]
})";

// Builds a command from the JSON the project format uses. A parse error is only recorded, since a
// function returning a value cannot use a fatal assertion, so tests that keep the command assert
// on it themselves. Where the result is passed on as .get(), the temporary lives until the end of
// that statement, long enough for the call.
engine::RefPtr<zerv::data::ObjectCommandData> command(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    return zerv::data::ObjectCommandData::create(doc);
}

// Gives -1 for an object without a current action, so a comparison fails with a readable number
// and no null pointer is followed.
int currentActionId(const Object* object) {
    const ObjectAction* action = object->getCurrentObjectAction();
    return action ? action->getId() : -1;
}

// The hero owns the action whose commands are run; twin and crate are there to show which objects
// a command reaches. Tests call the exec methods directly for their return value, or
// updateOtherExecAction() to see what the dispatcher makes of it.
class ObjectFlowCommandTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kFlowProject; }

    void SetUp() override {
        ObjectFixture::SetUp();
        hero = make(1, engine::Vec2(100, 100));
        twin = make(1, engine::Vec2(200, 100));
        crate = make(2, engine::Vec2(300, 100));
        ASSERT_TRUE(hero && twin && crate);
    }
    void TearDown() override {
        // Only tests that evaluated script have a host. It is shut down before the objects go, and
        // so that the next test starts without one, which the checks of calls made with no host
        // depend on.
        if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::cleanup();
        ObjectFixture::TearDown();
    }

    // Fetched anew on each call, because playing another action replaces the hero's current one.
    ObjectAction* action() const { return hero->getCurrentObjectAction(); }

    // The assertions end only this helper, not the test that called it; a failed start is still
    // reported as a fatal failure.
    void startScripts(const std::string& source) {
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        ASSERT_TRUE(core->start());
        ASSERT_TRUE(core->evalString(source)) << source;
    }
    static std::string evalText(const std::string& source) {
        engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
        // Rooted so that the garbage collector keeps the result alive until it has been converted
        // to text.
        JS::RootedValue value(core->getGlobalContext());
        EXPECT_TRUE(core->evalString(source, &value)) << source;
        std::string text;
        engine::fromScript(core->getGlobalContext(), value, text);
        return text;
    }
    // Counts lines that contain the text, at most once per line. The count builds up during a
    // test, so later checks expect the earlier failures to be included.
    static int consoleCount(const std::string& text) {
        int n = 0;
        for (const std::string& line :
             zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            n += line.find(text) != std::string::npos;
        return n;
    }

    // The display (or motion) state of layers 1, 2 and 3.
    std::vector<bool> visible() const {
        std::vector<bool> states;
        for (int id = 1; id <= 3; ++id) states.push_back(scene->getSceneLayer(id)->getIsVisible());
        return states;
    }
    // The flag is compared with 0 to give a plain bool for the list.
    std::vector<bool> active() const {
        std::vector<bool> states;
        for (int id = 1; id <= 3; ++id) states.push_back(scene->getSceneLayer(id)->getActiveFlg() != 0);
        return states;
    }

    Object* hero = nullptr;
    Object* twin = nullptr;  // another instance of the hero's definition
    Object* crate = nullptr;
};

TEST_F(ObjectFlowCommandTest, ActionExecutionRunsTheTargetsAndTellsWhetherTheOwnerWasOne) {
    struct Case {
        const char* name;
        int objectId;
        // Instance ids are only known once the objects exist, so -3 and -4 are markers of this
        // table that are swapped for the real ids below. The other values go into the command as
        // they stand, such as -2 for every instance of the definition.
        int qualifier;  // -3: the owner's instance id, -4: the twin's
        // True only if the owner, hero, was among the targets. Running the twin's instance gives
        // false although an action was started.
        bool result;
        std::vector<int> actions;  // hero, twin, crate afterwards
    };
    const Case cases[] = {
        {"the owner itself", -2, 0, true, {2, 1, 1}},
        {"no object", -1, -2, false, {1, 1, 1}},
        {"every hero", 1, -2, true, {2, 2, 1}},
        {"every crate", 2, -2, false, {1, 1, 2}},
        {"the owner's instance", 1, -3, true, {2, 1, 1}},
        {"the twin's instance", 1, -4, false, {1, 2, 1}},
        {"an instance nobody has", 1, 999, false, {1, 1, 1}},
        {"an unknown qualifier", 1, -7, false, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Puts all three back into action 1 so that no case sees the outcome of the one before.
        for (Object* object : {hero, twin, crate}) object->playAction(1, -1, -1);
        const int qualifier = c.qualifier == -3   ? hero->getInstanceId()
                              : c.qualifier == -4 ? twin->getInstanceId()
                                                  : c.qualifier;
        const auto exec = command(R"({"id": 3, "commandType": 40, "actionExec": {"objectId": )" +
                                  std::to_string(c.objectId) + R"(, "qualifierId": )" + std::to_string(qualifier) +
                                  R"(, "actionId": 2}})");
        ASSERT_TRUE(exec);
        // action() is called after the reset, so the command runs on the action the hero has now,
        // not on one it has left.
        EXPECT_EQ(action()->execActionActionExec(exec.get()), c.result) << c.name;
        EXPECT_EQ((std::vector<int>{currentActionId(hero), currentActionId(twin), currentActionId(crate)}), c.actions)
            << c.name;
    }

    // The single instance of the crate's definition.
    crate->playAction(1, -1, -1);
    // The crate switches to action 2, yet the result is false because the owner was not the
    // target.
    EXPECT_FALSE(action()->execActionActionExec(
        command(R"({"id": 3, "commandType": 40, "actionExec": {"objectId": 2, "qualifierId": -1, "actionId": 2}})")
            .get()));
    EXPECT_EQ(currentActionId(crate), 2);
}

TEST_F(ObjectFlowCommandTest, ActionExecutionOfTheOwnerEndsTheRun) {
    ObjectAction* standing = action();
    // The second command is a probe: if the run went on after the first, the file load would
    // change the load bits and leave the list.
    standing->setObjCommandList({
        command(R"({"id": 3, "commandType": 40, "actionExec": {"objectId": 1, "qualifierId": -2, "actionId": 2}})"),
        command(R"({"id": 4, "commandType": 55, "loadFile": {"projectCommonVariables": true}})"),
    });
    // The hero drops this action when it switches to action 2, so the reference keeps it alive for
    // the checks that follow.
    const engine::RefPtr<ObjectAction> keep(standing);
    const int loadBit = manager->getLoadBit();
    standing->updateOtherExecAction();
    EXPECT_EQ(currentActionId(hero), 2);
    EXPECT_EQ(manager->getLoadBit(), loadBit);  // the file load never ran
    // The command that ended the run has been taken off the list, and the one after it is left
    // there unrun.
    ASSERT_EQ(standing->getObjCommandList().size(), 1u);
    EXPECT_EQ(standing->getObjCommandList().front()->getId(), 4u);
}

TEST_F(ObjectFlowCommandTest, LayerDisplaySwitchesChooseOneLayerOrEveryOther) {
    // The index counts from 0 and the layer id from 1. With exceptFlag the command applies to
    // every layer but the chosen one: index 1 hides layers 1 and 3 and leaves layer 2 alone.
    const auto layerCommand = [](int type, const char* key, int index, bool except) {
        return command(R"({"id": 5, "commandType": )" + std::to_string(type) + R"(, ")" + key +
                       R"(": {"layerIndex": )" + std::to_string(index) +
                       R"(, "exceptFlag": )" + (except ? "true" : "false") + "}}");
    };
    action()->execActionLayerHide(layerCommand(46, "layerHide", 1, true).get());
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, false}));
    // Index 2 is layer 3. Layer 1 stays hidden, so a display command changes only the layers it
    // chooses.
    action()->execActionLayerShow(layerCommand(47, "layerShow", 2, false).get());
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, true}));
    action()->execActionLayerHide(layerCommand(46, "layerHide", 7, false).get());  // no layer 8
    EXPECT_EQ(visible(), (std::vector<bool>{false, true, true}));

    // Motion: the managers' disabled lists follow the layers' states.
    const auto disabledLists = [] {
        std::vector<int> effect = EffectManager::getInstance()->getDisabledLayerIdList();
        EXPECT_EQ(ParticleManager::getInstance()->getDisabledLayerIdList(), effect);
        EXPECT_EQ(BulletManager::getInstance()->getDisabledLayerIdList(), effect);
        std::sort(effect.begin(), effect.end());
        return effect;
    };
    action()->execActionLayerDisable(layerCommand(48, "layerDisable", 2, false).get());
    EXPECT_EQ(active(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(disabledLists(), (std::vector<int>{3}));
    action()->execActionLayerEnable(layerCommand(49, "layerEnable", 2, false).get());
    EXPECT_EQ(active(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(disabledLists().empty());

    action()->execActionLayerDisable(layerCommand(48, "layerDisable", 1, true).get());
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(disabledLists(), (std::vector<int>{1, 3}));
    // A negative index does nothing, not even rebuilding the lists.
    EffectManager::getInstance()->setDisabledLayerIdList({9});
    // Index -1 matches no layer, so with exceptFlag it could be read as every layer; the unchanged
    // states show that it is turned away first.
    action()->execActionLayerEnable(layerCommand(49, "layerEnable", -1, true).get());
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(EffectManager::getInstance()->getDisabledLayerIdList(), (std::vector<int>{9}));
}

TEST_F(ObjectFlowCommandTest, ScriptEvaluationResultsAndFailures) {
    // The %s is there on purpose: the script has to appear in the error line as written and must
    // not be taken for a format specifier.
    const auto evaluate = command(R"j({"id": 4, "commandType": 50, "scriptEvaluate": {"script": "go('%s')"}})j");
    ASSERT_TRUE(evaluate);
    const std::string failure = "Runtime error in scriptEvaluate(objectId: 1, instanceId: " +
                                std::to_string(hero->getInstanceId()) +
                                ", actionId: 1, commandId: 4, script: go('%s')).";
    // Without a script host the call fails with its line.
    EXPECT_EQ(action()->execActionScriptEvaluate(evaluate.get()), 0);
    EXPECT_EQ(consoleCount(failure), 1);

    // Stands in for the runtime's script side. It notes the ids of each call and returns whatever
    // answer holds, so a test picks the outcome by assigning answer. The script text is not
    // passed; the function gets only the ids that identify the command.
    startScripts(R"(
        var Zerv = {scriptFunctions: {calls: [], answer: undefined,
            execObjectActionCommandScriptEvaluate: function(objectId, instanceId, actionId, commandId) {
                this.calls.push([objectId, instanceId, actionId, commandId].join(","));
                if (this.answer === "throw") throw new Error("broken");
                return this.answer;
            }}};)");
    struct Case {
        const char* answer;
        int result;
    };
    // Numbers are cut toward zero, so 2.9 gives 2 and -1.5 gives -1, and 1e12 is held at the
    // largest int. Anything that is not a number gives 0, including the string '2' and NaN. The
    // string 'throw' makes the function above throw.
    for (const Case c : {Case{"2.9", 2}, Case{"-1.5", -1}, Case{"3", 3}, Case{"'2'", 0}, Case{"NaN", 0},
                         Case{"undefined", 0}, Case{"1e12", 2147483647}, Case{"'throw'", 0}}) {
        evalText(std::string("Zerv.scriptFunctions.answer = ") + c.answer + ";");
        EXPECT_EQ(action()->execActionScriptEvaluate(evaluate.get()), c.result) << c.answer;
    }
    EXPECT_EQ(evalText("Zerv.scriptFunctions.calls[0]"), "1," + std::to_string(hero->getInstanceId()) + ",1,4");
    // The first line came from the call without a host. Answers of the wrong type give 0 without
    // logging anything.
    EXPECT_EQ(consoleCount(failure), 2);  // one more, for the throw

    // Through the dispatcher, 2 keeps the command and holds the run.
    evalText("Zerv.scriptFunctions.answer = 2.9;");
    // The answer 2.9 becomes 2, which the dispatcher treats differently from a finished command:
    // it stays on the list and the run is marked as held.
    action()->setObjCommandList({evaluate});
    action()->updateOtherExecAction();
    EXPECT_TRUE(action()->getHasHoldCommandList());
    EXPECT_EQ(action()->getObjCommandList().size(), 1u);

    // An empty script is never asked.
    const std::string calls = evalText("Zerv.scriptFunctions.calls.length");
    EXPECT_EQ(action()->execActionScriptEvaluate(
                  command(R"({"id": 8, "commandType": 50, "scriptEvaluate": {"script": ""}})").get()),
              0);
    EXPECT_EQ(evalText("Zerv.scriptFunctions.calls.length"), calls);
}

TEST_F(ObjectFlowCommandTest, PluginCommandsGetPluginIndexAndTheirTextAsAString) {
    // Text that would break out of script source if it were pasted in.
    const auto custom = command(
        R"j({"id": 6, "commandType": 1203, "custom": {"customId": 1203, "valueJson": "{\"a\":\"\\\");x=1;(\\\"\"}"}})j");
    ASSERT_TRUE(custom);
    EXPECT_EQ(action()->execActionCustom(custom.get()), 0);  // no script host

    // x is the tell-tale: it stays 0 unless the value is run as code. The type of the value is
    // recorded too, to show that it arrives as a string and not as a parsed object.
    startScripts(R"(
        var x = 0;
        var Zerv = {plugins: {last: "", answer: 1,
            execActionCommand: function(pluginId, index, value, objectId, instanceId, actionId, commandId) {
                this.last = [pluginId, index, typeof value, value, objectId, instanceId, actionId, commandId]
                    .join("|");
                if (this.answer === "throw") throw new Error("broken");
                return this.answer;
            }}};)");
    struct Case {
        const char* answer;
        int result;
    };
    // Only numbers count as a result: 3.7 is cut to 3, while true and the string '1' give 0.
    for (const Case c : {Case{"1", 1}, Case{"3.7", 3}, Case{"'1'", 0}, Case{"true", 0}, Case{"'throw'", 0}}) {
        evalText(std::string("Zerv.plugins.answer = ") + c.answer + ";");
        EXPECT_EQ(action()->execActionCustom(custom.get()), c.result) << c.answer;
    }
    // Command type 1203 arrives as plugin 2 and index 3. The record is from the last call, the one
    // that threw, because the function notes its arguments before throwing.
    EXPECT_EQ(evalText("Zerv.plugins.last"), "2|3|string|{\"a\":\"\\\");x=1;(\\\"\"}|1|" +
                                                 std::to_string(hero->getInstanceId()) + "|1|6");
    EXPECT_EQ(evalText("String(x)"), "0");
    // Unlike script evaluation, a plugin command writes no such line, neither without a host nor
    // after a throw.
    EXPECT_EQ(consoleCount("Runtime error"), 0);
}

TEST_F(ObjectFlowCommandTest, FileLoadRequestsTheLoadWithItsBits) {
    // The load is requested by turning on this system switch, so the test watches the switch and
    // the load bits and no file is read here.
    zerv::data::PlaySwitchData* loadFile = manager->getPlayData()->getCommonSwitchData(
        static_cast<int>(zerv::data::EnumProjectSystemSwitch::LoadFile));
    ASSERT_NE(loadFile, nullptr);
    // The options go between the braces of loadFile, so an empty string gives a command with
    // nothing selected.
    const auto load = [this](const std::string& options) {
        action()->execActionFileLoad(command(R"({"id": 7, "commandType": 55, "loadFile": {)" + options + "}}").get());
    };
    manager->setLoadBit(0);
    // With nothing selected there is nothing to load: the switch stays off and the bits stay 0.
    load("");
    EXPECT_FALSE(loadFile->getValue());
    EXPECT_EQ(manager->getLoadBit(), 0);

    load(R"("projectCommonVariables": true, "sceneAtTimeOfSave": true)");
    EXPECT_TRUE(loadFile->getValue());
    EXPECT_EQ(manager->getLoadBit(), 5);

    // A read-only switch stays off; the bits are set all the same.
    loadFile->setValue(false);
    // Set after the value is reset, because a read-only switch no longer takes a new value.
    loadFile->setReadOnly(true);
    load(R"("projectCommonSwitches": true, "objectsStatesInSceneAtTimeOfSave": true)");
    EXPECT_FALSE(loadFile->getValue());
    // The bits are replaced, not added to: 5 from the load before combined with 10 would have
    // given 15.
    EXPECT_EQ(manager->getLoadBit(), 10);
}

}  // namespace
