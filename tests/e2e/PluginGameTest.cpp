/*
 * Runs a whole game in the player and checks that its script plugin and native library start with
 * it, that script snippets in the project data take effect, and that F5 stops and restarts the
 * plugins. The project JSON and the plugin files are written first, and only then does the test
 * launch the app and step it frame by frame. Results are read back from three places: the
 * action-log console, the lamp's current action and the variable Answer. The plugin and the lamp
 * share one script global, lampPower, which the plugin sets and the lamp's link condition reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

namespace fs = std::filesystem;

// Must equal the variable id in both the assignment and the variableList of projectJson().
constexpr int ANSWER = 100;

// The flow enters scene 20 at once; after that move the variable Answer
// takes the value of a script snippet.
std::string projectJson() {
    // The script's result is stored in variable 100: with a link id of 7 it gives 7 * 6 = 42, the
    // value the test expects. The trailing // comment is part of the check, since code placed
    // after the snippet on the same line would be commented out.
    const std::string assignment = R"({"swtch": false, "switchId": 0, "switchObjectId": 0,
        "switchQualifierId": 0, "switchValue": 0, "variableId": 100, "variableObjectId": 0,
        "variableQualifierId": 0, "variableAssignValueType": 3, "variableAssignOperator": 0, "assignValue": 0,
        "assignVariableId": 0, "assignVariableObjectId": 0, "assignVariableQualifierId": 0, "randomMin": 0,
        "randomMax": 0, "assignScript": "transitionLinkId * 6 // the link is 7"})";
    std::string opening = e2etest::projectOpening("Plugins", 320, 180);
    // Swaps the first occurrence only. If the text is not found, find() returns npos and
    // std::string::replace throws std::out_of_range, so a changed spelling in projectOpening()
    // cannot pass unnoticed.
    auto replace = [&opening](const std::string& from, const std::string& to) {
        opening.replace(opening.find(from), from.size(), to);
    };
    // Both fields are needed: the flag here and the list below that holds the assignment.
    replace(R"("postMoveChangeSwitchVariable": false)", R"("postMoveChangeSwitchVariable": true)");
    replace(R"("postMoveSwitchVariableAssignList": [])",
            R"("postMoveSwitchVariableAssignList": [)" + assignment + "]");
    // The opening is a JSON object still unclosed, so this part starts with a comma and ends with
    // the closing brace. The lamp starts in action 1 and has a single link, to action 2, taken
    // when lampPower is true.
    return opening + R"(,
      "variableList": [
        {"id": 100, "name": "Answer", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""}],
      "pluginList": [{"id": 1, "name": "hello", "folder": false, "filename": "plugins/hello.js", "enabled": true,
                      "paramValueJson": {"greeting": "hello"}}],
      "objectList": [
        {"id": 1, "name": "Lamp", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
         "actionList": [{"id": 1, "name": "Off"}, {"id": 2, "name": "On"}],
         "actionLinkList": [
           {"id": 4, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0,
            "linkConditionList": [{"id": 6, "type": 24, "condAnd": false,
              "script": {"script": "lampPower // set by the plugin"}}]}]}],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [{"id": 5, "name": "lamp", "folder": false, "partType": 0, "layerIndex": 0,
           "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 50, "y": 50,
           "scalingX": 100, "scalingY": 100}]}]})";
}

// A script plugin that greets with its parameter, counts its frames and
// turns the lamp's power on from its 30th frame.
constexpr const char* kHelloPlugin = R"(({
  name: 'hello',
  load: function (id, locale, internal, params) {
    this.frames = 0;
    globalThis.lampPower = false;
    Zerv.log(params.greeting + ' from plugin ' + id + ' (' + locale + ')');
  },
  update: function () { this.frames++; globalThis.lampPower = this.frames >= 30; },
  unload: function () { Zerv.log('hello: unloaded after ' + (this.frames >= 60 ? 'many' : 'few') + ' frames'); }
}))";

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
// an error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PluginGameTest : public e2etest::PlayerFixture {
protected:
    // The name has to match the "Plugins/" folder that SetUp() fills.
    PluginGameTest() : PlayerFixture("Plugins", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        // A skip in the base SetUp() only returns from that function, so it has to be checked here
        // before files are written.
        if (IsSkipped()) return;
        // The game folder: the demo game's start-up pair, one script plugin
        // and one native library.
        const std::string game = dir.path() + "Plugins/";
        const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
        for (const char* name : {"prepare.js", "init.js"})
            apptest::writeFile(game + "plugins/" + name, readText(demo + name));
        apptest::writeFile(game + "plugins/hello.js", kHelloPlugin);
        // copy_file does not create missing parent folders.
        fs::create_directories(game + "plugins/linux");
        fs::copy_file(std::string(ZERV_TEST_PLUGIN_DIR) + "/a.so", game + "plugins/linux/a.so");
    }

    static std::vector<std::string> console() {
        std::vector<std::string> lines =
            zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList();
        // Cuts up to and including the first space. In a line without one, npos + 1 wraps to 0 and
        // nothing is erased.
        for (std::string& line : lines) line.erase(0, line.find(' ') + 1);
        return lines;
    }
    static size_t count(const std::vector<std::string>& lines, const std::string& prefix) {
        // rfind with position 0 can match only at the start of the line, so this tests a prefix
        // and the rest of the line is free.
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }
    // Searches the key codes for the first one that maps to the internal key, because the raw
    // input takes codes. Press and release each get a frame of their own, so the game runs one
    // frame with the key down.
    static void tapKey(int internalKey) {
        int code = -1;
        for (int c = 0; c < InputKeyboardData::KEY_CODE_COUNT && code < 0; ++c)
            if (InputKeyboardData::getInternalKeyCode(c) == internalKey) code = c;
        InputDataRaw* raw = InputManager::getInstance()->getInputDataRaw();
        raw->registerKeyPressed(code, 0);
        runFrames(1);
        raw->registerKeyReleased(code, 0);
        runFrames(1);
    }
    // The action id of the lamp; -1 without one.
    static int lampAction() {
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        zerv::SceneLayer* layer = scene ? scene->getSceneLayer(1) : nullptr;
        if (!layer || layer->getObjectList().empty()) return -1;
        const zerv::ObjectAction* action = layer->getObjectList().front()->getCurrentObjectAction();
        return action ? action->getId() : -1;
    }
    // Relies on the project declaring variable 100 and on a running game, as the result is used
    // without a null check.
    static double answer() {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(ANSWER)->getValue();
    }
};

TEST_F(PluginGameTest, ThePluginsStartWithTheGameRunTheLampsConditionAndF5RestartsThem) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    // Stops the test on failure, since the later steps need a running app.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The logo, then the first scene.
    runFrames(101);
    ASSERT_EQ(currentSceneId(), 20);

    std::vector<std::string> lines = console();
    // Built from the running app, so a new version number does not break the expected lines.
    const std::string version =
        GameManager::getInstance()->getAppName() + " " + GameManager::getInstance()->getAppVersion();
    EXPECT_EQ(count(lines, "a: initialize (" + version + ")"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(count(lines, "hello from plugin 1 (en_US)"), 1u) << ::testing::PrintToString(lines);
    // Covers the two project snippets that end in a // comment as well.
    EXPECT_EQ(count(lines, "Failed to compile"), 0u) << ::testing::PrintToString(lines);
    EXPECT_EQ(count(lines, "Runtime error"), 0u) << ::testing::PrintToString(lines);
    // The entry into the first scene ran the compiled snippet.
    EXPECT_EQ(answer(), 42.0);

    // The plugin is updated every frame; from its 30th the lamp's compiled
    // condition holds and the lamp changes its action.
    EXPECT_EQ(lampAction(), 1);
    // Sixty more updates take the plugin past both of its limits: 30 frames for the lamp, and 60
    // for the word "many" in its unload message.
    runFrames(60);
    EXPECT_EQ(lampAction(), 2);
    tapKey(InputKeyboardData::KEY_F5);
    // Keep this wait short: the lamp is expected to be off again below, which holds only while the
    // restarted plugin has counted fewer than 30 frames.
    runFrames(2);
    // The console keeps the lines from before the restart, so start messages now count 2 and stop
    // messages 1.
    lines = console();
    EXPECT_EQ(count(lines, "hello: unloaded after many frames"), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(count(lines, "a: finalize"), 1u);
    EXPECT_EQ(count(lines, "Zerv: [object Object]"), 1u);
    EXPECT_EQ(count(lines, "a: initialize (" + version + ")"), 2u);
    EXPECT_EQ(count(lines, "hello from plugin 1 (en_US)"), 2u);
    // The stop comes before the new start.
    const auto finalized = std::find(lines.begin(), lines.end(), "a: finalize");
    // Searching from the finalize line skips the first start. If that line is missing, the search
    // range is empty and the check below fails too.
    const auto restarted = std::find(finalized, lines.end(), "a: initialize (" + version + ")");
    EXPECT_NE(restarted, lines.end());
    EXPECT_EQ(currentSceneId(), 20);
    // The restarted scene's lamp waits for the restarted plugin again.
    EXPECT_EQ(lampAction(), 1);
    // load() set the counter back to 0, so 40 frames are enough to reach 30 again.
    runFrames(40);
    EXPECT_EQ(lampAction(), 2);
}

}  // namespace
