/*
 * Runs the player twice on one save folder to check that a volume chosen on the Sound page
 * outlives a restart. The first run opens the page through simulated keys and menu presses, moves
 * the voice slider and confirms, after which the config file is read back as JSON. stop() then
 * tears down the player and its singletons, so the second run has to take the volume from disk.
 * Input acts through frames, so the helpers run at least one after each change.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../debug/ImGuiDriver.h"
#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "debug/DebugSoundData.h"
#include "engine/core/Director.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "presentation/AudioManager.h"

namespace {

using menutest::ImGuiDriver;

// One scene (20) started by the flow; the menu bar starts hidden; the
// screen leaves room for the Sound page.
std::string projectJson() {
    // Beyond the common opening the project holds one empty scene, enough for the player to reach
    // a stable state behind the menu.
    return e2etest::projectOpening("Volume", 640, 480) + R"(,
      "displayMenuBar": false,
      "inputMapping": {"inputMappingList": []},
      "objectList": [],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})";
}

class SoundSettingsTest : public e2etest::PlayerFixture {
protected:
    SoundSettingsTest() : PlayerFixture("Volume", projectJson()) {}
    // The player goes before the base fixture clears up what it runs on. After stop() the pointer
    // is already empty or holds the second player, and reset() handles both.
    void TearDown() override {
        app.reset();
        PlayerFixture::TearDown();
    }

    void start() {
        app = std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        // The logo, then the first scene.
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
    }
    // The player ends as on closing its window; its save folder stays.
    void stop() {
        // The player object goes first, then the singletons it used. Without the purges the second
        // start would find the volume still in memory and prove nothing about the saved file.
        app.reset();
        GameManager::purge();
        engine::Director::purge();
    }
    // The raw input takes key codes, so the code is found by searching for the first one that maps
    // to the wanted internal key. The key must have such a mapping, or code stays at -1. Press and
    // release each get a frame, so the game sees the key go down before it comes up.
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
    // ImGui items react while they are being drawn, so the press takes effect in the frame that
    // follows.
    static void press(ImGuiID id) {
        ImGuiDriver::press(id);
        runFrames(1);
    }
    static zerv::DebugManager* menu() { return zerv::DebugManager::getInstance(); }
    // A file that can't be opened gives an empty string, which RapidJSON reports as a parse error,
    // so the test's parse check also catches a config that was not written.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(SoundSettingsTest, TheSoundPagesOkIsSavedAndTheNextStartPlaysAtThatVolume) {
    // An ASSERT inside start() leaves just that function; this wrapper makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(start());
    AudioManager* audio = AudioManager::getInstance();
    EXPECT_NEAR(audio->getVoiceVolume(), 0.6f, 1e-5);
    EXPECT_FALSE(menu()->getMenuBarShown());

    // F1 shows the bar; Settings > Sound opens the page.
    tapKey(InputKeyboardData::KEY_F1);
    ASSERT_TRUE(menu()->getMenuBarShown());
    ImGuiDriver::use();
    // Item ids depend on their parents, so the menu bar's id is worked out first and then used as
    // the base for its entries.
    const ImGuiID bar = ImGuiDriver::item(ImGuiDriver::window("##MainMenuBar"), "##menubar");
    press(ImGuiDriver::item(bar, "Settings"));
    ASSERT_TRUE(ImGuiDriver::isDrawn("##Menu_00"));
    press(ImGuiDriver::item(ImGuiDriver::window("##Menu_00"), "Sound"));
    ASSERT_TRUE(menu()->isSoundOpen());
    // The page was opened by the previous press; one more frame draws its window, which the item
    // lookups below need.
    runFrames(1);
    ASSERT_TRUE(ImGuiDriver::isDrawn("Sound"));

    // The voice slider, taken by keyboard navigation, moved up by the
    // Right arrow (one percent a frame) to 63; OK keeps it.
    press(ImGuiDriver::item(ImGuiDriver::window("Sound"), "##voice"));
    for (int step = 0; step < 3; ++step) ImGuiDriver::tapNavKey(ImGuiKey_RightArrow, [] { runFrames(1); });
    EXPECT_FLOAT_EQ(menu()->getDebugSoundData()->getEditVoice(), 63.0f);
    // The engine already plays at 63 percent before OK is pressed, as a fraction of 1. The other
    // two volumes must not move with the voice slider.
    EXPECT_NEAR(audio->getVoiceVolume(), 0.63f, 1e-5);
    EXPECT_NEAR(audio->getBgmVolume(), 0.8f, 1e-5);
    EXPECT_NEAR(audio->getSeVolume(), 0.7f, 1e-5);
    press(ImGuiDriver::item(ImGuiDriver::window("Sound"), "OK"));
    EXPECT_FALSE(menu()->isSoundOpen());

    const std::string configPath = GameManager::getInstance()->getSaveConfigPath();
    rapidjson::Document config;
    config.Parse(readFile(configPath).c_str());
    ASSERT_FALSE(config.HasParseError()) << readFile(configPath);
    ASSERT_TRUE(config.HasMember("soundData"));
    EXPECT_EQ(config["soundData"]["voiceVolume"].GetInt(), 63);
    EXPECT_EQ(config["soundData"]["bgmVolume"].GetInt(), 80);

    // A second start on the same save folder comes up at 63, on the engine
    // and on the page.
    stop();
    ASSERT_NO_FATAL_FAILURE(start());
    // Fetched again, since the pointer from the first run dates from before the purges.
    audio = AudioManager::getInstance();
    EXPECT_NEAR(audio->getVoiceVolume(), 0.63f, 1e-5);
    EXPECT_NEAR(audio->getBgmVolume(), 0.8f, 1e-5);
    EXPECT_NEAR(audio->getSeVolume(), 0.7f, 1e-5);
    ASSERT_NE(menu()->getDebugSoundData(), nullptr);
    // The page has not been opened in this run, so the value checked is the one loaded at start
    // rather than one being edited.
    EXPECT_FLOAT_EQ(menu()->getDebugSoundData()->getVoice(), 63.0f);
}

}  // namespace
