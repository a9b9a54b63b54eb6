/*
 * Runs the whole player on a generated one-scene project and checks what a script plugin can do to
 * the running game. SetUp puts the plugin's files beside the project, so they are in place before
 * the test body launches the player. From then on the plugin works frame by frame, and two common
 * variables carry its results over to C++. The test reads those variables and compares them with
 * the game's own scene layer and debug console.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

constexpr int FOUND = 100;     // the plugin's reading of the music
constexpr int INSTANCE = 101;  // the instance id the plugin's creation gave

// Music in a folder, the two variables, the crate object and scene 20 with
// one layer.
std::string projectJson() {
    return e2etest::projectOpening("Values", 320, 180) + R"(,
      "bgmList": [{"id": 1, "name": "music", "folder": true, "children": [
        {"id": 3, "name": "Boss", "folder": false, "filename": "bgm/boss.ogg"}]}],
      "variableList": [
        {"id": 100, "name": "Found", "folder": false, "initialValue": 0, "toBeSaved": true, "memo": ""},
        {"id": 101, "name": "Instance", "folder": false, "initialValue": -2, "toBeSaved": true, "memo": ""}],
      "pluginList": [{"id": 1, "name": "values", "folder": false, "filename": "plugins/values.js", "enabled": true}],
      "objectList": [{"id": 1, "name": "Crate", "folder": false, "group": 1, "initialActionId": 1,
                      "actionList": [{"id": 1, "name": "Still"}]}],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

// Every frame the plugin writes what it read of BGM "Boss" into Found
// (name length x 10 + id: 43) and, until a creation succeeds, tries to
// make a crate at (40, 60) on the first layer, writing the result into
// Instance.
constexpr const char* kValuesPlugin = R"(({
  load: function () { this.instance = -1; },
  update: function () {
    var bgm = Zerv.bgms.get(Zerv.bgms.getIdByName('Boss'));
    Zerv.variables.get(100).setValue(bgm.name.length * 10 + bgm.bgmId);
    if (this.instance < 0) this.instance = Zerv.actionCommands.objectCreate(1, 40, 60, 0);
    Zerv.variables.get(101).setValue(this.instance);
  }
}))";

class PluginZervValuesTest : public e2etest::PlayerFixture {
protected:
    PluginZervValuesTest() : PlayerFixture("Values", projectJson()) {}

    // The base SetUp comes first because it may skip the test; the check on IsSkipped() then
    // leaves before any file is written.
    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        const std::string game = dir.path() + "Values/";
        const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
        // The project's pluginList names values.js alone; these two come from the demo game and go
        // into the same plugins folder.
        for (const char* name : {"prepare.js", "init.js"})
            apptest::writeFile(game + "plugins/" + name, apptest::readFile(demo + name));
        apptest::writeFile(game + "plugins/values.js", kValuesPlugin);
    }

    // The looked-up entry is used without a check, so pass an id that the project's variableList
    // declares.
    static double variable(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id)->getValue();
    }
};

TEST_F(PluginZervValuesTest, APluginReadsMusicSetsAVariableAndCreatesAnInstanceTheGameSees) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runFrames(101);
    ASSERT_EQ(currentSceneId(), 20);
    // The scene has to be current before a crate can be placed in it, so the plugin gets a few
    // more frames once scene 20 is confirmed.
    runFrames(3);

    // "Boss" has four letters and id 3, so 4 x 10 + 3 = 43. The folder around it would give 5 x 10
    // + 1 = 51, so 43 also shows that the lookup reached the folder's children.
    EXPECT_EQ(variable(FOUND), 43.0);
    std::vector<std::string> lines = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList();
    for (const std::string& line : lines) EXPECT_EQ(line.find("Runtime error"), std::string::npos) << line;

    // Negative values tell the failures apart: -2 is the project's initial value, so the plugin
    // never wrote; -1 is what load() set, so it wrote but no creation had succeeded.
    const int instance = static_cast<int>(variable(INSTANCE));
    ASSERT_GE(instance, 0);
    // The plugin names the first layer with 0, while this call names it with 1.
    const zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    int crates = 0;
    for (const auto& object : layer->getObjectList()) {
        if (object->getObjectData()->getId() != 1) continue;
        ++crates;
        EXPECT_EQ(object->getInstanceId(), instance);
    }
    // The plugin stops creating once it holds an id of 0 or more. Without that condition each
    // further frame would add a crate and this count would exceed one.
    EXPECT_EQ(crates, 1);
}

}  // namespace
