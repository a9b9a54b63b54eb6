/*
 * Runs the player on a project whose single placed object starts an action with three commands,
 * and checks that sound, message window and scene shake all reach the running game. The start
 * helper supplies the sound file, launches the player and stops as soon as the scene appears. The
 * test then looks at the audio manager, the GUI list, the debug console and the scene's shake
 * while the effects are still active. Further frames show that the message window closes by
 * itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "object/Object.h"
#include "presentation/ActionCommandMessageTextUi.h"
#include "presentation/AudioManager.h"
#include "presentation/GuiManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/SceneShake.h"

namespace {

// Has to equal both the id in the project's seList and the seId of the action's sound command.
constexpr int BEEP = 1;

// One scene with one placed object, the Herald, whose first action plays a
// sound, shows a message window and shakes the scene.
const char* const kProject = R"({
  "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
  "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
  "gameInformation": {"title": "Herald", "language": ["en_US"], "mainLanguage": "en_US"},
  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
  "actionProgramSetting": {}, "objectActionProgramSettings": {},
  "seList": [{"id": 1, "name": "Beep", "folder": false, "filename": "audio/beep.wav", "volume": 100}],
  "fontList": [{"id": 4, "name": "Sans", "folder": false, "imageFontFlag": false, "fontName": "DejaVu Sans",
                "fontSize": 16}],
  "textList": [{"id": 1, "name": "hello", "folder": false, "fontId": 4, "letterSpacing": 0, "lineSpacing": 0,
                "text": {"en_US": "Hear ye"}}],
  "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
      {"id": 3, "scene": true, "sceneMenuId": 20}],
    "flowLinkList": [{"id": 7, "screenIdPair": [1, 3], "priority": 0,
      "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
      "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
      "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
      "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
      "postMovePlaySe": false, "postMoveSeId": -1, "postMoveExecuteObjectAction": false,
      "postMoveObjectActionList": [], "startPointGroup": 0, "inputConditionList": [], "memo": "",
      "noInput": false, "useInput": false, "sceneTerminated": false, "timeElapsed": false,
      "timeElapsed300": 0, "changeConditionType": 0, "switchVariableChanged": false,
      "switchVariableConditionList": [], "postMoveChangeSwitchVariable": false,
      "postMoveSwitchVariableAssignList": []}]},
  "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "objectList": [
    {"id": 1, "name": "Herald", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [
       {"id": 1, "name": "Announce", "objCommandList": [
         {"id": 1, "commandType": 25, "soundPlay": {"soundType": 0, "seId": 1, "voiceId": -1, "bgmId": -1,
           "volume": 100, "pan": 0, "pitch": 0}},
         {"id": 2, "commandType": 26, "messageShow": {"textFlag": true, "textId": 1, "fontId": 4,
           "colorA": 255, "colorR": 255, "colorG": 255, "colorB": 255, "windowType": 0, "templateId": 0,
           "windowWidth": 120, "windowHeight": 40, "positionType": 0, "horzAlign": 1, "vertAlign": 1,
           "duration300": 600}},
         {"id": 3, "commandType": 43, "sceneShake": {"duration300": 300, "interval300": 15,
           "height": 4, "width": 4}}]}]}],
  "sceneList": [
    {"id": 20, "name": "Square", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}},
     "scenePartList": [{"id": 5, "name": "herald", "folder": false, "partType": 0, "layerIndex": 0,
       "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": 160, "y": 90,
       "scalingX": 100, "scalingY": 100}]}]})";

class PresentCommandGameTest : public e2etest::PlayerFixture {
protected:
    // The project text is a constant, but it names audio/beep.wav, a file that start() has to
    // supply.
    PresentCommandGameTest() : PlayerFixture("Herald", kProject) {}

    // Call it once per test: copy_file without options reports an error when the target already
    // exists. It holds fatal assertions, so callers need ASSERT_NO_FATAL_FAILURE to stop with it.
    void start(AppDelegate& app) {
        const std::string folder = dir.path() + "Herald/";
        // The sound is copied before the launch, so that it is there when the game wants to play
        // it.
        std::filesystem::create_directories(folder + "audio");
        std::filesystem::copy_file(std::string(ZERV_SOURCE_DIR) + "/tests/fixtures/audio/loop.wav",
                                   folder + "audio/beep.wav");
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // Ends at the first frame of scene 20 and not after a fixed count, because the action
        // starts with the scene and its effects last just a second or two. The limit of 200 turns
        // a scene that never appears into a failure.
        for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
        ASSERT_EQ(currentSceneId(), 20);
    }
    // Joins the console's lines with a line break after each, so a search cannot match text that
    // runs from one entry into the next.
    static std::string consoleText() {
        std::string text;
        for (const std::string& line : zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList())
            text += line + "\n";
        return text;
    }
    static bool beeped() {
        // Held in a local so that begin() and end() belong to the same vector even if the call
        // returns a copy.
        const std::vector<int> played = AudioManager::getInstance()->getSeIdList();
        return std::find(played.begin(), played.end(), BEEP) != played.end();
    }
    // Counts the GUI entries that are message windows by their dynamic type; other entries add 0,
    // as the comparison with nullptr gives false.
    static int messageWindows() {
        int count = 0;
        for (const auto& entry : GuiManager::getInstance()->getGuiList())
            count += dynamic_cast<zerv::ActionCommandMessageTextUi*>(entry.get()) != nullptr;
        return count;
    }
};

TEST_F(PresentCommandGameTest, OneActionPlaysASoundShowsAMessageAndShakesTheScene) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(start(app));
    // Two frames are enough for all three commands. The message lasts two seconds, yet the shake
    // listed after it has already begun, so a message does not hold back the commands that follow
    // it.
    runFrames(2);

    EXPECT_TRUE(beeped());
    EXPECT_EQ(messageWindows(), 1);
    const std::string console = consoleText();
    // The prefix is the scene part's name, "herald" in lower case, and the action's name; the
    // object itself is called "Herald". A failure prints the whole console, which shows what was
    // logged instead.
    for (const char* line : {"[herald->Announce]:Audio Playback", "[herald->Announce]:Show Text",
                             "[herald->Announce]:Shake Scene"})
        EXPECT_NE(console.find(line), std::string::npos) << line << "\n" << console;
    const zerv::SceneShake* shake = GameManager::getInstance()->getCurrentScene()->getShake();
    ASSERT_NE(shake, nullptr);
    // The shake lasts 300 units, one second at 300 units to the second, so two frames in it must
    // still be under way.
    EXPECT_NE(shake->getState(), zerv::SceneShake::EnumState::Idle);

    // The window stays for its two seconds and then closes.
    runFrames(130);
    EXPECT_EQ(messageWindows(), 0);
}

}  // namespace
