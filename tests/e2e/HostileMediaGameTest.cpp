// A game folder whose pictures, animations, movies, texts and filters ask
// for absurd sizes, and whose native library refuses to start, loaded by
// the player: each is refused or bounded with one log line naming it, and
// the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "animation/spritestudio/SsbpRecords.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "presentation/ActionCommandScrollMessageTextUi.h"
#include "presentation/GuiManager.h"
#include "presentation/MovieManager.h"
#include "support/GifFile.h"
#include "support/LogCapture.h"
#include "support/PngFile.h"
#include "support/SsbpWriter.h"

namespace {

using testsupport::SsbpWriter;

// The Bomber's one action puts a defocus of 1000 on its layer, shows a
// letter at size 30000, a scrolling message of speed 0 that stops the game,
// and movies whose records are -1 wide and 20000 x 20000. It plays an
// ssbp animation whose effects ask for more particles than a player
// holds; a second object plays an ssbp whose pack names would have its
// texts read 128 MB over. A native library defines a function and refuses
// to start; a script plugin calls that function. The tile's picture is a
// GIF whose image claims 8000 x 8000 on a 1 x 1 screen.
const char* const PROJECT = R"({
  "screenWidth": 320, "screenHeight": 192, "tileWidth": 32, "tileHeight": 32,
  "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
  "gameInformation": {"title": "Hostile", "language": ["en_US"], "mainLanguage": "en_US"},
  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
  "actionProgramSetting": {}, "objectActionProgramSettings": {},
  "pluginList": [{"id": 1, "name": "caller", "folder": false, "filename": "plugins/caller.js", "enabled": true}],
  "imageList": [{"id": 1, "name": "bomb", "folder": false, "filename": "img/bomb.gif"}],
  "tilesetList": [{"id": 5, "name": "bombs", "folder": false, "tilesetType": 3, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [0]}],
  "fontList": [{"id": 4, "name": "Sans", "folder": false, "imageFontFlag": false, "fontName": "DejaVu Sans",
                "fontSize": 16}],
  "textList": [
    {"id": 1, "name": "huge", "folder": false, "fontId": 4, "letterSpacing": 0, "lineSpacing": 0,
     "text": {"en_US": "\\S[30000]W"}},
    {"id": 2, "name": "still", "folder": false, "fontId": 4, "letterSpacing": 0, "lineSpacing": 0,
     "text": {"en_US": "going nowhere"}}],
  "movieList": [
    {"id": 1, "name": "negative", "folder": false, "filename": "mov/red.y4m", "volume": 100, "width": -1,
     "height": 8},
    {"id": 2, "name": "vast", "folder": false, "filename": "mov/red.y4m", "volume": 100, "width": 20000,
     "height": 20000}],
  "animationOnlyList": [
    {"id": 1, "name": "heavy", "folder": false, "filename": "anim/heavy.sspj", "animationInfoList": [
      {"name": "fx/all", "totalFrameCount": 60, "imageWidth": 64, "imageHeight": 64, "originX": 32,
       "originY": 32}]},
    {"id": 2, "name": "texts", "folder": false, "filename": "anim/texts.sspj", "animationInfoList": [
      {"name": "pack/anim", "totalFrameCount": 10, "imageWidth": 64, "imageHeight": 64, "originX": 32,
       "originY": 32}]}],
  "animationList": [
    {"id": 1, "name": "heavy", "folder": false, "type": 1, "originType": 1, "frameCount300": 600,
     "infiniteLoop": true, "animationName": "fx/all", "resourceInfo": {"id": 1, "image": false, "imageId": 1},
     "frameList": [{"id": 1, "frameCount300": 600, "alpha": 255, "r": 255, "g": 255, "b": 255,
                    "scalingX": 100, "scalingY": 100}]},
    {"id": 2, "name": "texts", "folder": false, "type": 1, "originType": 1, "frameCount300": 600,
     "infiniteLoop": true, "animationName": "pack/anim", "resourceInfo": {"id": 2, "image": false, "imageId": 2},
     "frameList": [{"id": 1, "frameCount300": 600, "alpha": 255, "r": 255, "g": 255, "b": 255,
                    "scalingX": 100, "scalingY": 100}]}],
  "objectList": [
    {"id": 1, "name": "Bomber", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "animationId": 1,
     "actionList": [{"id": 1, "name": "Detonate", "animMotionId": 1, "objCommandList": [
       {"id": 1, "commandType": 19, "sceneEffect": {"layerIndex": 0,
         "filterEffect": {"effectType": 5, "defocus": 1000, "duration300": 0}}},
       {"id": 2, "commandType": 26, "messageShow": {"textFlag": true, "textId": 1, "fontId": 4,
         "colorA": 255, "colorR": 255, "colorG": 255, "colorB": 255, "windowType": 0, "templateId": 0,
         "windowWidth": 120, "windowHeight": 40, "positionType": 0, "horzAlign": 1, "vertAlign": 1,
         "duration300": 600}},
       {"id": 3, "commandType": 27, "scrollMessageShow": {"textId": 2, "colorA": 255, "colorR": 255,
         "colorG": 255, "colorB": 255, "backgroundType": -1, "backgroundWidth": 160, "backgroundHeight": 80,
         "positionType": 0, "topBottomMargin": 0, "leftRightMargin": 0, "horzAlign": 1, "scrollSpeed": 0,
         "scrollUp": false, "gameStop": true}},
       {"id": 4, "commandType": 29, "movieShow": {"movieId": 1, "defaultSize": true, "volume": 100,
         "positionType": 0}},
       {"id": 5, "commandType": 29, "movieShow": {"movieId": 2, "defaultSize": true, "volume": 100,
         "positionType": 0}}]}]},
    {"id": 2, "name": "Reader", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "animationId": 2, "actionList": [{"id": 1, "name": "Read", "animMotionId": 1, "objCommandList": []}]}],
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
       {"id": 30, "name": "bomber", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 1, "x": 200, "y": 100, "scalingX": 100, "scalingY": 100},
       {"id": 31, "name": "reader", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 2, "objectId": 2, "x": 100, "y": 100, "scalingX": 100, "scalingY": 100}]}]})";

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 1 x 1 GIF whose image descriptor claims 8000 x 8000.
void writeGifBomb(const std::string& path) {
    testsupport::GifImage image;
    image.width = image.height = 1;
    image.indices = {1};
    ASSERT_TRUE(testsupport::writeGifFile(path, 1, 1, {{255, 255, 255}, {255, 0, 0}}, {image}));
    std::string bytes = readBytes(path);
    const size_t descriptor = 13 + 3 * 2 + 8;  // header, screen, 2-entry palette, control block
    ASSERT_EQ(bytes.at(descriptor), 0x2C);
    for (size_t field : {descriptor + 5, descriptor + 7}) {
        bytes[field] = static_cast<char>(8000 & 0xFF);
        bytes[field + 1] = static_cast<char>(8000 >> 8);
    }
    writeBytes(path, bytes);
}

// Pack "fx", animation "all": five effect parts, three of one emitter of
// 65,535 particles, then one whose 256 particles each run an emitter of 256,
// then one more full one.
std::string heavyEffects() {
    const auto node = &SsbpWriter::EffectNode::of;
    SsbpWriter::Model model;
    model.cellMaps.push_back({"cells.png", 0, 0, 0});
    model.cells.push_back(SsbpWriter::Cell{});
    model.effects.push_back(
        {"wide", 30, 0, 0, 100, 100, {node(0, -1, 0, 0), node(1, 0, 1, ss::SS_MAX_PARTICLES)}});
    model.effects.push_back({"nested", 30, 0, 0, 100, 100,
                             {node(0, -1, 0, 0), node(1, 0, 1, 256), node(2, 1, 2, 0), node(3, 2, 1, 256)}});
    SsbpWriter::Pack pack;
    pack.name = "fx";
    SsbpWriter::Part root;
    root.name = "root";
    root.parentIndex = -1;
    pack.parts.push_back(root);
    for (const char* effect : {"wide", "wide", "wide", "nested", "wide"}) {
        SsbpWriter::Part part;
        part.name = "fx";
        part.effectName = effect;
        pack.parts.push_back(part);
    }
    SsbpWriter::Animation all;
    all.name = "all";
    all.endFrame = 59;
    pack.animations.push_back(all);
    model.packs.push_back(pack);
    return SsbpWriter::write(model);
}

// The fixture's file with 32767 packs whose names start one byte further
// each into one text of 4000 bytes: checking them one by one would read
// 128 MB.
std::string textBomb() {
    SsbpWriter::Layout layout;
    std::string bytes = SsbpWriter::write(SsbpWriter::fixture(), &layout);
    const uint32_t text = uint32_t(bytes.size());
    bytes += std::string(4000, 'n');
    bytes += '\0';
    const uint32_t packTable = uint32_t(bytes.size());
    const std::string pack = bytes.substr(layout.packTable, 16);
    for (uint32_t p = 0; p < 0x7FFF; ++p) {
        bytes += pack;
        SsbpWriter::putU32(bytes, packTable + p * 16u, text + p % 4000);
    }
    SsbpWriter::putU32(bytes, 20, packTable);
    SsbpWriter::putU16(bytes, 30, 0x7FFF);
    return bytes;
}

class HostileMediaGameTest : public e2etest::PlayerFixture {
protected:
    HostileMediaGameTest() : PlayerFixture("Hostile", PROJECT) {}

    void writeMedia() {
        const std::string folder = dir.path() + "Hostile/";
        // No movie file: the records' sizes are refused before it is looked for.
        for (const char* sub : {"img", "anim", "plugins/linux"})
            std::filesystem::create_directories(folder + sub);
        ASSERT_NO_FATAL_FAILURE(writeGifBomb(folder + "img/bomb.gif"));
        ASSERT_TRUE(testsupport::writePngFile(folder + "anim/cells.png", 8, 8,
                                              std::vector<engine::Color4B>(64, {255, 0, 0, 255})));
        writeBytes(folder + "anim/heavy.ssbp", heavyEffects());
        writeBytes(folder + "anim/texts.ssbp", textBomb());
        const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
        for (const char* name : {"prepare.js", "init.js"})
            writeBytes(folder + "plugins/" + name, readBytes(demo + name));
        writeBytes(folder + "plugins/linux/refuses.so",
                   readBytes(std::string(ZERV_TEST_PLUGIN_DIR) + "/refuses.so"));
        writeBytes(folder + "plugins/caller.js",
                   "({ name: 'caller', update: function () {\n"
                   "  if (!this.called) { this.called = true; Zerv.log('caller: ' + native_refuses()); }\n"
                   "} })");
    }
    static int consoleLines(const std::string& prefix) {
        int count = 0;
        for (std::string line : zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            count += line.erase(0, line.find(' ') + 1).rfind(prefix, 0) == 0;
        return count;
    }
    static int scrollMessages() {
        int count = 0;
        for (const auto& entry : GuiManager::getInstance()->getGuiList())
            count += dynamic_cast<zerv::ActionCommandScrollMessageTextUi*>(entry.get()) != nullptr;
        return count;
    }
};

TEST_F(HostileMediaGameTest, EachHostileFileIsRefusedOrBoundedWithOneLineAndTheGameGoesOn) {
    ASSERT_NO_FATAL_FAILURE(writeMedia());
    testsupport::WarningCapture log;
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(10);
    // Every command has run, whether or not the message window holds the
    // action; the window itself closes after its two seconds.
    for (int frame = 0; frame < 150 && log.count("movie 2 \"vast\"") == 0; ++frame) runFrames(1);

    const char* const lines[] = {
        "bomb.gif\" frame 0 of 8000 x 8000 is larger than the screen of 1 x 1",
        "shader Blur: intensity 10 is outside 0 .. 1; 1 is used",
        "font 4 \"Sans\": size 30000 is drawn at 2048",
        "scroll message of text 2: speed 0 does not move it towards its end; it closes",
        "movie 1 \"negative\": frame size -1 x 8 is outside 1 ..",
        "movie 2 \"vast\": frame size 20000 x 20000 is outside 1 ..",
        "texts.ssbp\": anime pack 276 name: the texts ask for more reading than the file size allows; the "
        "file is refused",
        "effect \"nested\" would take \"fx/all\" past 262140 effect particles; it shows nothing",
        "Native plugin refuses.so is not loaded: its \"initialize\" returned false.",
    };
    for (const char* line : lines) EXPECT_EQ(log.count(line), 1) << line << "\n" << log.all();

    // The function the refused library defined stays callable: its code
    // stays mapped.
    EXPECT_EQ(consoleLines("caller: refuses answers"), 1);

    // The scrolling message closed, so the game it stopped runs on; no
    // movie plays.
    EXPECT_EQ(scrollMessages(), 0);
    EXPECT_TRUE(MovieManager::getInstance()->getMovieList().empty());
    EXPECT_FALSE(GuiManager::getInstance()->getGameStop());
    runFrames(5);
    EXPECT_EQ(currentSceneId(), 20);
}

}  // namespace
