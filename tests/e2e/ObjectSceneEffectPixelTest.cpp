// An object's action puts a negative screen effect on its layer: the layer's
// tile shows in the opposite colour while the background keeps its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "support/PngFile.h"

namespace {

// Must equal screenHeight in the project text, because the test uses it to turn a distance from
// the top into a window row counted from the bottom.
constexpr int SCREEN_HEIGHT = 192;
constexpr int TILE = 32;
// Fills the whole of mark.png, so any point inside the tile serves as a probe.
const engine::Color4B TILE_RED{220, 30, 30, 255};
// Each channel of TILE_RED taken from 255: 255 - 220 = 35 and 255 - 30 = 225, twice.
const engine::Color4B TILE_NEGATIVE{35, 225, 225, 255};
// Repeats bgColorR, bgColorG and bgColorB of the scene. Its negative would be (5, 55, 215), far
// outside the tolerance of near, so an effect that reached the background would fail the test.
const engine::Color4B BACKGROUND{250, 200, 40, 255};

// The single tile sits in cell 0,0, the top left 32 by 32 pixels. The lamp stands at 200,100, well
// away from both probed points. Its initial action holds one command, the effect on layerIndex 0
// with duration 0, so nothing has to trigger it.
const char* const PROJECT = R"({
  "screenWidth": 320, "screenHeight": 192, "tileWidth": 32, "tileHeight": 32,
  "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
  "gameInformation": {"title": "Negative", "language": ["en_US"], "mainLanguage": "en_US"},
  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
  "actionProgramSetting": {}, "objectActionProgramSettings": {},
  "imageList": [{"id": 1, "name": "mark", "folder": false, "filename": "img/mark.png"}],
  "tilesetList": [{"id": 5, "name": "marks", "folder": false, "tilesetType": 3, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0]}],
  "objectList": [
    {"id": 1, "name": "Lamp", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Invert", "objCommandList": [
       {"id": 1, "commandType": 19, "sceneEffect": {"layerIndex": 0,
         "filterEffect": {"effectType": 4, "negaPosiReverse": 100, "duration300": 0}}}]}]}],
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
     "layer1": {"name": "front", "tile": {"0,0": {"tilesetId": 5, "x": 0, "y": 0}}},
     "scenePartList": [
       {"id": 30, "name": "lamp", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 1, "x": 200, "y": 100, "scalingX": 100, "scalingY": 100}]}]})";

// Allows a difference of 3 in each colour channel and ignores alpha. Against a red of 35, 38 still
// passes and 39 does not.
bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

class ObjectSceneEffectPixelTest : public e2etest::PlayerFixture {
protected:
    ObjectSceneEffectPixelTest() : PlayerFixture("Negative", PROJECT) {}

    // The window's pixel (from the bottom left) as the next frame draws it.
    static engine::Color4B pixelAt(int x, int y) {
        // Filled while the frame below is drawn, not by the probe call itself, so it has to
        // outlive runFrames.
        engine::Color4B pixel;
        probeWindowPixel(x, y, &pixel);
        runFrames(1);
        // The probe was given the address of a local variable. The hook is taken off before
        // returning so that no later frame can write through that address.
        engine::Director::getInstance()->setDrawHook(nullptr);
        return pixel;
    }
};

TEST_F(ObjectSceneEffectPixelTest, AnObjectsNegativeEffectTurnsItsLayerOnly) {
    // The picture has to be on disk before the launch, since the project's imageList refers to it.
    // No separator is added after dir.path(), so that path must already end in one.
    std::filesystem::create_directories(dir.path() + "Negative/img");
    ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Negative/img/mark.png", TILE, TILE,
                                          std::vector<engine::Color4B>(TILE * TILE, TILE_RED)));
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The limit of 200 frames keeps a project that never reaches the scene from looping forever;
    // the assertion after it then reports the failure.
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    // Gives the lamp's action some frames to run its command before the first probe. Each pixelAt
    // call below draws one more.
    runFrames(3);

    // Ten pixels in from the left and from the top: row 192 - 10 = 182 from the bottom, inside the
    // tile, which covers rows 160 to 191.
    const engine::Color4B tile = pixelAt(10, SCREEN_HEIGHT - 10);
    EXPECT_TRUE(near(tile, TILE_NEGATIVE)) << "tile: (" << int(tile.r) << ", " << int(tile.g) << ", " << int(tile.b)
                                           << ")";
    // Near the bottom left corner the layer has no tile, so the scene's background colour shows
    // there.
    const engine::Color4B behind = pixelAt(2, 2);
    EXPECT_TRUE(near(behind, BACKGROUND)) << "background: (" << int(behind.r) << ", " << int(behind.g) << ", "
                                          << int(behind.b) << ")";
}

}  // namespace
