/*
 * Plays a small project through the player and checks, from the C++ side, what a script plugin did
 * to the objects of a running scene. The fixture hands the project text to its base and then adds
 * the scripts, which have to be on disk before the test launches the app. The plugin retries each
 * update until it finds the hero, so the test only runs frames, then reads the log and the layer's
 * object list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "debug/DebugManager.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

constexpr int HERO = 1;
constexpr int SPARK = 2;

// The player object Hero placed as "hero" on scene 20's layer, and Spark,
// which only the plugin creates.
std::string projectJson() {
    return e2etest::projectOpening("Instances", 320, 180) + R"(,
      "pluginList": [{"id": 1, "name": "instances", "folder": false, "filename": "plugins/instances.js",
                      "enabled": true}],
      "objectList": [
        {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true, "initialActionId": 1,
         "actionList": [{"id": 1, "name": "Stand"}]},
        {"id": 2, "name": "Spark", "folder": false, "group": 1, "initialActionId": 1,
         "actionList": [{"id": 1, "name": "Glow"}]}],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}, "scenePartList": [
           {"id": 5, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
            "locked": false, "priority": 1, "objectId": 1, "x": 100, "y": 90, "scalingX": 100,
            "scalingY": 100}]}]})";
}

// Once the hero is found, the plugin sets its critical ratio to 42 and has
// it create a Spark.
constexpr const char* kInstancesPlugin = R"(({
  load: function () { this.done = false; },
  update: function () {
    if (this.done) return;
    var id = Zerv.objectInstances.getIdByName(1, 'hero');
    if (id < 0) return;
    var hero = Zerv.objectInstances.get(id);
    hero.variables.get(hero.variables.CriticalRatioId).setValue(42);
    this.done = hero.execCommandObjectCreate({objectId: 2}) === 0;
  }
}))";

class PluginInstanceObjectsTest : public e2etest::PlayerFixture {
protected:
    PluginInstanceObjectsTest() : PlayerFixture("Instances", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        const std::string game = dir.path() + "Instances/";
        const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
        // The project's pluginList names only instances.js; these two scripts are copied from the
        // demo game without a record of their own.
        for (const char* name : {"prepare.js", "init.js"})
            apptest::writeFile(game + "plugins/" + name, apptest::readFile(demo + name));
        apptest::writeFile(game + "plugins/instances.js", kInstancesPlugin);
    }
};

TEST_F(PluginInstanceObjectsTest, APluginSetsAVariableOfTheHeroAndHasItCreateAnObject) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    runFrames(101);
    ASSERT_EQ(currentSceneId(), 20);
    // A few frames in the scene give the plugin updates in which the hero can be found.
    runFrames(3);

    for (const std::string& line :
         zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
        EXPECT_EQ(line.find("Runtime error"), std::string::npos) << line;
    // The hero's part has layerIndex 0 in the project, and that layer is number 1 here.
    const zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    // Exact counts matter: the plugin sets its done flag only when the create command returns 0,
    // so a repeated creation would show as a second Spark.
    int heroes = 0, sparks = 0;
    for (const auto& object : layer->getObjectList()) {
        const int id = static_cast<int>(object->getObjectData()->getId());
        if (id == HERO) {
            ++heroes;
            // Variable 15 is the one the plugin writes through CriticalRatioId.
            EXPECT_EQ(object->getPlayObjectData()->getVariableData(15)->getValue(), 42.0);
        }
        if (id == SPARK) ++sparks;
    }
    // Without a hero in the list the value check above would not run at all, so this count also
    // guards it.
    EXPECT_EQ(heroes, 1);
    EXPECT_EQ(sparks, 1);
}

}  // namespace
