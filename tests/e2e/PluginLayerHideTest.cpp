// A script plugin takes the running scene's first layer through the scene
// API and hides it: the frame shows the background where that layer's tile
// was, while the second layer's tile stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "debug/DebugManager.h"
#include "support/PngFile.h"

namespace {

// The project text repeats this size as plain numbers in its camera limits, 320 and 180, so both
// places change together.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;
constexpr int TILE = 32;
// The id is also written out as 100 in the project's variableList and in the plugin's script.
constexpr int HIDE = 100;  // the variable that tells the plugin to hide
const engine::Color4B RED{220, 30, 30, 255};
const engine::Color4B BLUE{20, 40, 230, 255};
// Has to equal the scene's bgColorR, bgColorG and bgColorB in the project text.
const engine::Color4B BACKGROUND{250, 200, 40, 255};

// Scene 20: a red tile at the top left of layer 1, a blue one beside it on
// layer 2, over a yellow background.
std::string projectJson() {
    return e2etest::projectOpening("Layers", WIDTH, HEIGHT) + R"(,
      "variableList": [
        {"id": 100, "name": "Hide", "folder": false, "initialValue": 0, "toBeSaved": false, "memo": ""}],
      "pluginList": [{"id": 1, "name": "hider", "folder": false, "filename": "plugins/hider.js", "enabled": true}],
      "imageList": [{"id": 1, "name": "red", "folder": false, "filename": "img/red.png"},
                    {"id": 2, "name": "blue", "folder": false, "filename": "img/blue.png"}],
      "tilesetList": [
        {"id": 5, "name": "red", "folder": false, "tilesetType": 3, "imageId": 1,
         "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0]},
        {"id": 6, "name": "blue", "folder": false, "tilesetType": 3, "imageId": 2,
         "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0]}],
      "sceneList": [
        {"id": 20, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320, "limitCameraHeight": 180,
         "bgColorR": 250, "bgColorG": 200, "bgColorB": 40,
         "layer1": {"name": "front", "tile": {"0,0": {"tilesetId": 5, "x": 0, "y": 0}}},
         "layer2": {"name": "back", "tile": {"1,0": {"tilesetId": 6, "x": 0, "y": 0}}},
         "scenePartList": []}]})";
}

// Once variable Hide is 1, the plugin hides the current scene's first
// layer, once.
constexpr const char* kHiderPlugin = R"(({
  update: function () {
    if (this.done || Zerv.variables.get(100).getValue() !== 1) return;
    var scene = Zerv.sceneInstances.getCurrent();
    if (!scene) return;
    scene.getLayerByIndex(0).setVisible(false);
    this.done = true;
  }
}))";

// Binary mode keeps the script's bytes as they are. A file that cannot be opened gives an empty
// text and no error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Allows each colour channel to be off by up to 3 and leaves alpha out: for a red of 220, 217
// matches and 216 does not. The three test colours lie much further apart than that, so one cannot
// pass for another.
bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class PluginLayerHideTest : public e2etest::PlayerFixture {
protected:
    PluginLayerHideTest() : PlayerFixture("Layers", projectJson()) {}

    void SetUp() override {
        PlayerFixture::SetUp();
        if (IsSkipped()) return;
        const std::string game = dir.path() + "Layers/";
        const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
        for (const char* name : {"prepare.js", "init.js"})
            apptest::writeFile(game + "plugins/" + name, readText(demo + name));
        apptest::writeFile(game + "plugins/hider.js", kHiderPlugin);
        // The folder has to exist before the images are written into it. A failed write is fatal
        // here, and the test body then does not run.
        std::filesystem::create_directories(game + "img");
        ASSERT_TRUE(testsupport::writePngFile(game + "img/red.png", TILE, TILE,
                                              std::vector<engine::Color4B>(TILE * TILE, RED)));
        ASSERT_TRUE(testsupport::writePngFile(game + "img/blue.png", TILE, TILE,
                                              std::vector<engine::Color4B>(TILE * TILE, BLUE)));
    }

    // The window's pixel (from the bottom left) as the next frame draws it.
    static engine::Color4B pixelAt(int x, int y) {
        engine::Color4B pixel;
        probeWindowPixel(x, y, &pixel);
        // Each reading plays one frame of the game, so a pass over three probes moves the game on
        // by three frames.
        runFrames(1);
        // The probe was given the address of a local variable, so the hook is removed before that
        // variable goes out of scope.
        engine::Director::getInstance()->setDrawHook(nullptr);
        return pixel;
    }
};

// The plugin waits for a variable that starts at 0, so a single run can show the picture with the
// layer visible and then, once the test sets the variable to 1, with it hidden.
TEST_F(PluginLayerHideTest, APluginHidesTheFirstLayerThroughTheSceneApi) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Stops at the first frame that has scene 20 current; the limit of 200 keeps a game that never
    // gets there from looping on, and the assertion after it reports that.
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(2);

    // One point of the window with the colour expected there before and after the layer is hidden.
    struct Probe {
        const char* what;
        int x, y;
        engine::Color4B shown, hidden;
    };
    // Points are counted from the bottom left, so the top row of tiles has its middle at y = 180 -
    // 16 = 164. The red tile is read at x = 16, the blue one at x = 32 + 16 = 48, and the
    // background at (160, 90), away from both.
    const Probe probes[] = {
        {"layer 1's tile", TILE / 2, HEIGHT - TILE / 2, RED, BACKGROUND},
        {"layer 2's tile", TILE + TILE / 2, HEIGHT - TILE / 2, BLUE, BLUE},
        {"background", WIDTH / 2, HEIGHT / 2, BACKGROUND, BACKGROUND},
    };
    // This first pass shows that the red tile was really drawn; without it, a tile that never
    // appeared would look the same as a hidden one.
    for (const Probe& p : probes) {
        const engine::Color4B got = pixelAt(p.x, p.y);
        EXPECT_TRUE(near(got, p.shown)) << p.what << " before: " << str(got);
    }

    // Hidden once, the layer stays hidden.
    GameManager::getInstance()->getPlayData()->getCommonVariableData(HIDE)->setValue(1);
    // The counts add up: the second pass starts after 2 + 3 + 30 = 35 frames, the 3 being those
    // the first pass used for its readings. The plugin calls setVisible once and then returns
    // early, so the later pass shows that the layer stays hidden without another call.
    for (const int frames : {2, 30}) {
        runFrames(frames);
        for (const Probe& p : probes) {
            const engine::Color4B got = pixelAt(p.x, p.y);
            EXPECT_TRUE(near(got, p.hidden)) << p.what << " " << frames << " frames after: " << str(got);
        }
    }
    // Looks for script errors in the log and prints the line found, which tells more than a wrong
    // pixel does.
    for (const std::string& line :
         zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
        EXPECT_EQ(line.find("Runtime error"), std::string::npos) << line;
}

}  // namespace
