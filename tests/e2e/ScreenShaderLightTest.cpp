// The player draws the screen through its shaders and a darkened layer
// through its lights: a grey shader on the screen, the project's blur
// screen effect, and a lamp that shows a dark layer inside its circle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "presentation/Shader.h"
#include "scene/Scene.h"
#include "scene/SceneTopMost.h"
#include "support/PngFile.h"

namespace {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 192;
constexpr int TILE = 32;
const engine::Color4B TILE_RED{220, 30, 30, 255};
const engine::Color4B BACKGROUND{250, 200, 40, 255};
// The middle of the menu layer's tile "9,5" (column 9, row 5 from the top).
constexpr int MENU_TILE_X = TILE * 9 + TILE / 2;
// Row 5 counts from the top but window pixels count from the bottom, so the row's middle is
// subtracted from the height: 192 - (160 + 16) = 16. With x = 288 + 16 = 304 the probe falls in
// the centre of the tile.
constexpr int MENU_TILE_Y = SCREEN_HEIGHT - (TILE * 5 + TILE / 2);

// Scene 20: the background colour, a row of four red tiles along the top
// left of layer 1, a lamp object at (48, 16) whose circle of radius 24 is
// always on, and menu layer 1 with a red tile in the bottom right corner.
// Options: the blur screen effect, a darkness of 100 on layer 1.
std::string projectJson(bool blur, bool dark) {
    // Builds the keys "0,0" to "3,0", with a comma before each but the first. The row covers x 0
    // to 127 and the top 32 pixels, so its right edge at x = 128 is the one the blur tests look
    // at.
    std::string tiles;
    for (int x = 0; x < 4; ++x)
        tiles += std::string(x ? ", " : "") + "\"" + std::to_string(x) + R"(,0": {"tilesetId": 5, "x": 0, "y": 0})";
    return e2etest::projectOpening("Screen", SCREEN_WIDTH, SCREEN_HEIGHT) + R"(,
      "screenEffectFlagList": [false, )" + (blur ? "true" : "false") + R"(, false],
      "screenEffectValueList": [0, 100, 0],
      "imageList": [{"id": 1, "name": "mark", "folder": false, "filename": "img/mark.png"}],
      "tilesetList": [{"id": 5, "name": "marks", "folder": false, "tilesetType": 3, "imageId": 1,
                       "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0]}],
      "objectList": [{"id": 1, "name": "Lamp", "folder": false, "group": 1, "appearCondition": 1,
        "viewportLightSettingFlag": true, "viewportLightSettingList": [
          {"id": 1, "name": "circle", "folder": false, "angleRange": 360, "radius": 24, "scaleX": 100,
           "scaleY": 100, "coloring": true, "a": 255, "r": 255, "g": 255, "b": 255, "objectSwitch": false,
           "systemSwitchId": -1, "positionType": 0}]}],
      "sceneList": [
        {"id": 20, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layerMoveSpeed": [100], "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320,
         "limitCameraHeight": 192, "initialMenuLayerId": 1, "bgColorR": 250, "bgColorG": 200, "bgColorB": 40,
         "sceneFilterEffectList": [)" +
           (dark ? R"({"id": 1, "name": "night", "folder": false, "layerIndex": 0, "disabled": false,
                       "filterEffect": {"effectType": 7, "darkness": 100, "duration300": 0}})"
                 : "") +
           R"(],
         "layer1": {"name": "front", "tile": {)" + tiles + R"(}},
         "scenePartList": [{"id": 5, "name": "lamp", "folder": false, "partType": 0, "layerIndex": 0,
           "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 48, "y": 16,
           "scalingX": 100, "scalingY": 100}]},
        {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "menu", "tile": {"9,5": {"tilesetId": 5, "x": 0, "y": 0}}}}]})";
}

// Allows 3 steps of rounding on each colour channel and ignores alpha. 220 against 223 passes, 220
// against 224 does not.
bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// std::to_string writes the channels as decimal numbers; streaming byte-sized values directly
// would print them as characters.
std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The parameter of a test run: which of the two optional parts projectJson() puts into the
// project.
struct Options {
    bool blur, dark;
};

// The options have to be known when the project text is built, so they come in as a gtest
// parameter, which is already set when the constructor runs.
class ScreenShaderLightTest : public e2etest::PlayerFixture, public ::testing::WithParamInterface<Options> {
protected:
    ScreenShaderLightTest() : PlayerFixture("Screen", projectJson(GetParam().blur, GetParam().dark)) {}

    // Writes the picture the project names before the player is launched, then steps frame by
    // frame until scene 20 is current. The limit of 200 frames turns a scene that does not come up
    // into a failed assertion instead of an endless loop.
    void start() {
        std::filesystem::create_directories(dir.path() + "Screen/img");
        ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Screen/img/mark.png", TILE, TILE,
                                              std::vector<engine::Color4B>(TILE * TILE, TILE_RED)));
        app = std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
        ASSERT_EQ(currentSceneId(), 20);
        // A few more frames let the new scene settle before a test reads pixels.
        runFrames(3);
    }
    // The window's pixel (from the bottom left) as the next frame draws it.
    static engine::Color4B pixelAt(int x, int y) {
        // The probe is given the address of this local and fills it during the frame run below.
        // The draw hook is therefore cleared before returning, so that a later frame does not
        // write to a dead variable. Each call also moves the game on by one frame.
        engine::Color4B pixel;
        probeWindowPixel(x, y, &pixel);
        runFrames(1);
        engine::Director::getInstance()->setDrawHook(nullptr);
        return pixel;
    }

    // Held by pointer because the player is created in start(), after the picture is on disk.
    std::unique_ptr<AppDelegate> app;
};

using Plain = ScreenShaderLightTest;
using Blurred = ScreenShaderLightTest;
using Night = ScreenShaderLightTest;

TEST_P(Plain, AGreyScreenShaderTurnsTheSceneGreyAndFadesOutWithItsTexture) {
    start();
    // The middle of the first tile: 16 pixels from the left and 16 below the top edge.
    EXPECT_TRUE(near(pixelAt(16, SCREEN_HEIGHT - 16), TILE_RED));
    // x = 129 is the second pixel to the right of the tile row. The Blurred test reads the same
    // spot, so the two results differ by the screen effect alone.
    EXPECT_TRUE(near(pixelAt(TILE * 4 + 1, SCREEN_HEIGHT - 16), BACKGROUND)) << "a sharp edge without the blur";
    const engine::Color4B menuBefore = pixelAt(MENU_TILE_X, MENU_TILE_Y);
    EXPECT_TRUE(near(menuBefore, TILE_RED)) << "the menu tile: " << str(menuBefore);

    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    scene->setShader(zerv::Scene::SHADER_TARGET_SCREEN, zerv::Shader::ColorGray, 1.0f, 0.0f);
    runFrames(2);
    // One point on a tile and one on the bare background. Grey means equal channels within 3; the
    // unshaded colours are far from that, with red and green 190 apart on the tile and 50 apart on
    // the background.
    for (const engine::Color4B got : {pixelAt(16, SCREEN_HEIGHT - 16), pixelAt(200, 60)}) {
        EXPECT_TRUE(std::abs(got.r - got.g) <= 3 && std::abs(got.g - got.b) <= 3) << str(got);
    }
    const engine::Color4B menu = pixelAt(MENU_TILE_X, MENU_TILE_Y);
    EXPECT_TRUE(near(menu, TILE_RED)) << "the menus keep their colours under the shader: " << str(menu);

    // The removal is given 0.1f and so takes some frames. The test runs 12 before it expects the
    // texture to be gone and the tile to be red again.
    scene->removeShader(zerv::Scene::SHADER_TARGET_SCREEN, zerv::Shader::ColorGray, 0.1f);
    runFrames(12);
    EXPECT_FALSE(scene->getSceneTopMost()->getRenderTexture()) << "the texture goes with its last shader";
    EXPECT_TRUE(near(pixelAt(16, SCREEN_HEIGHT - 16), TILE_RED));
}

TEST_P(Blurred, TheBlurScreenEffectSoftensTheTileEdge) {
    start();
    // The screen effect works on the texture that includes the menus, not on the one the Plain
    // test looks at. It exists from set-up, yet no Blur shader is listed on it, so a caller can't
    // find the project's effect through getWithMenuShader().
    zerv::SceneTopMost* topMost = GameManager::getInstance()->getCurrentScene()->getSceneTopMost();
    ASSERT_TRUE(topMost->getWithMenuRenderTexture()) << "made at set-up for the screen effect";
    EXPECT_FALSE(topMost->getWithMenuShader(zerv::Shader::Blur));
    const engine::Color4B edge = pixelAt(TILE * 4 + 1, SCREEN_HEIGHT - 16);
    EXPECT_FALSE(near(edge, BACKGROUND)) << "the red bleeds over the edge: " << str(edge);
    // The tile's green is 30 and the background's 200, so red bleeding over must lower green. A
    // quarter of tile colour, for example, would give about 157. This rules out a change in some
    // other direction.
    EXPECT_LT(edge.g, BACKGROUND.g) << str(edge);
    EXPECT_TRUE(near(pixelAt(200, 60), BACKGROUND)) << "far from the tiles the colour stays";
}

TEST_P(Night, ALampShowsTheDarkLayerInsideItsCircleOnly) {
    start();
    struct Probe {
        const char* what;
        int x, y;
        engine::Color4B colour;
    };
    // The lamp's y of 16 counts from the top, which is window y 176. Its circle of radius 24 spans
    // x 24 to 72, so x = 48 is its centre, while x = 112 is 64 pixels away on the fourth tile and
    // goes fully black at darkness 100. The third point has no layer 1 tile, and the darkness
    // applies to that layer, so the background keeps its colour.
    const Probe probes[] = {
        {"tile inside the lamp's circle", 48, SCREEN_HEIGHT - 16, TILE_RED},
        {"tile outside the circle", 112, SCREEN_HEIGHT - 16, {0, 0, 0, 255}},
        {"the background is not darkened", 200, 60, BACKGROUND},
    };
    for (const Probe& p : probes) {
        const engine::Color4B got = pixelAt(p.x, p.y);
        EXPECT_TRUE(near(got, p.colour)) << p.what << ": " << str(got);
    }
}

// The three suite names are aliases of one fixture class. Each name gets its own options here, so
// a test runs just with the project it was written for; under a single name each test would run
// with all three sets.
INSTANTIATE_TEST_SUITE_P(Screen, Plain, ::testing::Values(Options{false, false}));
INSTANTIATE_TEST_SUITE_P(Screen, Blurred, ::testing::Values(Options{true, false}));
INSTANTIATE_TEST_SUITE_P(Screen, Night, ::testing::Values(Options{false, true}));

}  // namespace
