// The player shows a scene's background colour and centred image behind its
// layer, and a grey shader set on the layer through the scene turns only
// that layer grey.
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
#include "support/PngFile.h"

namespace {

// Width, height and tile size repeat the numbers in PROJECT and must change with them, because the
// probe positions are worked out from these constants.
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 192;
constexpr int TILE = 32;
// The three colours differ by far more than the tolerance of near(), so a pixel cannot pass for
// the wrong one. None is close to grey, which the shader check relies on.
const engine::Color4B TILE_RED{220, 30, 30, 255};
const engine::Color4B IMAGE_BLUE{20, 40, 230, 255};
// Must equal bgColorR, bgColorG and bgColorB in PROJECT; the other two colours reach the game
// through the image files that the test writes.
const engine::Color4B BACKGROUND{250, 200, 40, 255};

// The layer holds a single tile at cell 0,0, cut from image 1 through tileset 5. The rest of the
// layer is empty, so the background colour and image 2 can be seen through it.
const char* const PROJECT = R"({
  "screenWidth": 320, "screenHeight": 192, "tileWidth": 32, "tileHeight": 32,
  "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
  "gameInformation": {"title": "Background", "language": ["en_US"], "mainLanguage": "en_US"},
  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
  "actionProgramSetting": {}, "objectActionProgramSettings": {},
  "imageList": [{"id": 1, "name": "mark", "folder": false, "filename": "img/mark.png"},
                {"id": 2, "name": "sky", "folder": false, "filename": "img/sky.png"}],
  "tilesetList": [{"id": 5, "name": "marks", "folder": false, "tilesetType": 3, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0]}],
  "transitionFlow": {"flowScreenList": [
      {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 20}],
    "flowLinkList": [{"id": 7, "screenIdPair": [1, 2], "priority": 0,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false,
        "postMoveObjectActionList": [], "startPointGroup": 0, "inputConditionList": [],
        "switchVariableChanged": false, "switchVariableConditionList": [], "memo": "",
        "changeConditionType": 0, "noInput": false, "useInput": false, "sceneTerminated": false,
        "timeElapsed": false, "timeElapsed300": 0}]},
  "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "sceneList": [
    {"id": 20, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layerMoveSpeed": [100], "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320,
     "limitCameraHeight": 192, "bgColorR": 250, "bgColorG": 200, "bgColorB": 40,
     "setBgImageFlag": true, "bgImageId": 2, "bgImagePlacement": 0,
     "layer1": {"name": "front", "tile": {"0,0": {"tilesetId": 5, "x": 0, "y": 0}}}}]})";

// Allows a difference of 3 in each of red, green and blue and ignores alpha. Against 250, for
// example, 247 passes and 246 does not. The small slack takes up rounding on the way through
// drawing and reading back.
bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

class SceneBackgroundShaderTest : public e2etest::PlayerFixture {
protected:
    SceneBackgroundShaderTest() : PlayerFixture("Background", PROJECT) {}

    // The window's pixel (from the bottom left) as the next frame draws it.
    static engine::Color4B pixelAt(int x, int y) {
        // Filled in while the frame below is drawn, so its value means nothing before runFrames
        // returns. Each call therefore moves the game on by one frame.
        engine::Color4B pixel;
        probeWindowPixel(x, y, &pixel);
        runFrames(1);
        // The probe was given the address of a local variable, so the hook has to go before this
        // function returns; a later frame would otherwise write to memory that is no longer the
        // pixel.
        engine::Director::getInstance()->setDrawHook(nullptr);
        return pixel;
    }
};

TEST_F(SceneBackgroundShaderTest, TheBackgroundShowsBehindALayerThatAGreyShaderTurnsGrey) {
    // The fixture's project names both images but does not contain them, so they are written here,
    // before the launch. Each is one flat colour, so any pixel inside it can stand for the whole.
    std::filesystem::create_directories(dir.path() + "Background/img");
    ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Background/img/mark.png", TILE, TILE,
                                          std::vector<engine::Color4B>(TILE * TILE, TILE_RED)));
    ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Background/img/sky.png", 64, 64,
                                          std::vector<engine::Color4B>(64 * 64, IMAGE_BLUE)));
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Waits for the scene itself instead of a fixed number of frames, and gives up after 200.
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(2);

    // The tile is at the top left; the 64 x 64 image is centred.
    struct Probe {
        const char* what;
        int x, y;
        engine::Color4B colour;
    };
    // The y values count from the bottom. The image covers x from (320 - 64) / 2 = 128 to 191 and
    // y from (192 - 64) / 2 = 64 to 127, so (128, 64) is its corner pixel, (128, 62) lies just
    // below it and (200, 96) to its right. The tile fills the top 32 rows, y from 160 to 191, and
    // 192 - 10 = 182 falls among them.
    const Probe before[] = {
        {"background colour, bottom left", 2, 2, BACKGROUND},
        {"background colour, right of the image", 200, 96, BACKGROUND},
        {"image", SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, IMAGE_BLUE},
        {"image's bottom-left corner", 128, 64, IMAGE_BLUE},
        {"below the image", 128, 62, BACKGROUND},
        {"tile", 10, SCREEN_HEIGHT - 10, TILE_RED},
    };
    for (const Probe& p : before) {
        const engine::Color4B got = pixelAt(p.x, p.y);
        // The channels are cast to int because a byte-sized channel would be printed as a
        // character.
        EXPECT_TRUE(near(got, p.colour)) << p.what << ": (" << int(got.r) << ", " << int(got.g) << ", "
                                         << int(got.b) << ")";
    }

    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    ASSERT_TRUE(scene);
    // Set after the first probes, so the same places can be compared with and without the shader.
    // The 1 names the scene's first layer, the one that holds the tile.
    scene->setShader(1, zerv::Shader::ColorGray, 1.0f, 0.0f);
    runFrames(2);
    const engine::Color4B tile = pixelAt(10, SCREEN_HEIGHT - 10);
    // Grey means that the three channels agree within 3. The unchanged tile fails at once, since
    // 220 and 30 are 190 apart. The limit of 180 also rejects a pixel that is even but too bright,
    // such as white or a grey that simply took over the red of 220.
    EXPECT_TRUE(std::abs(tile.r - tile.g) <= 3 && std::abs(tile.g - tile.b) <= 3 && tile.r < 180)
        << "tile: (" << int(tile.r) << ", " << int(tile.g) << ", " << int(tile.b) << ")";
    // The image and the background colour are both far from grey, so a shader that reached beyond
    // its layer would change them and fail these two checks.
    EXPECT_TRUE(near(pixelAt(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2), IMAGE_BLUE)) << "the background keeps its colours";
    EXPECT_TRUE(near(pixelAt(2, 2), BACKGROUND));
}

}  // namespace
