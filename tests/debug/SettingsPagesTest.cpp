#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ImGuiDriver.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptingCore.h"
#include "engine/script/ScriptConversions.h"
#include "script/JsPlugins.h"
#include "script/ScriptApi.h"
#include "MenuTestSupport.h"
#include "data/GameInformationData.h"
#include "data/InputMapping.h"
#include "data/InputMappingData.h"
#include "data/SoundSettingData.h"
#include "input/InputController.h"
#include "input/InputGamepadData.h"
#include "presentation/AudioManager.h"

namespace {

using menutest::ImGuiDriver;
using menutest::MenuFixture;
using zerv::DebugKeyNameTable;

struct DebugManagerNames {
    static const char* name(const char* code) { return zerv::DebugManager::getLanguageName(code); }
};

// Languages "en_US", "ja_JP" and "xx_XX" (no name of its own); three
// operation keys bound to W, A and S on the keyboard, to A, B, X on the
// Xbox layout and to Square, Cross, Circle on the Wireless layout.
const std::string& pagesProject() {
    static const std::string text = [] {
        std::string json = menutest::kProject;
        const auto replace = [&json](const std::string& from, const std::string& to) {
            const size_t at = json.find(from);
            if (at != std::string::npos) json.replace(at, from.size(), to);
        };
        replace(R"("language": ["en_US", "ja_JP"])", R"("language": ["en_US", "ja_JP", "xx_XX"])");
        const size_t from = json.find(R"("inputMapping")");
        const size_t to = json.find(R"("switchList")");
        json.replace(from, to - from, R"("inputMapping": {"operationKeyList": [
            {"id": 26, "name": "Jump"}, {"id": 27, "name": "Attack"}, {"id": 28, "name": "Menu"}],
          "inputMappingList": [
            {"id": 1, "system": false, "keyId": 26, "custom1Input": 0, "custom2Input": 0, "diInput": 0, "pcInput": 0},
            {"id": 2, "system": false, "keyId": 27, "custom1Input": 1, "custom2Input": 1, "diInput": 1, "pcInput": 1},
            {"id": 3, "system": false, "keyId": 28, "custom1Input": 2, "custom2Input": 2, "diInput": 2, "pcInput": 2}]},
  )");
        return json;
    }();
    return text;
}

class SettingsPagesTest : public MenuFixture {
protected:
    const char* projectText() const override { return pagesProject().c_str(); }

    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeCurrentScene();
        // Room for the pages: ImGui does not press what lies outside the
        // window.
        view->setFrameSize(800, 600);
        menu->initDisplayData();
        menu->showDebugWindow(nullptr);
        // The ImGui layer comes with the first update.
        frames(2);
        ImGuiDriver::use();
    }
    void TearDown() override {
        AudioManager::purge();
        MenuFixture::TearDown();
    }

    // The audio manager at the project's volumes, with the Sound page's
    // record made from it as the player's start makes it.
    AudioManager* startAudio() {
        AudioManager* audio = AudioManager::getInstance();
        EXPECT_TRUE(audio->init(project->getSoundSetting()));
        menu->setDebugSoundData(zerv::DebugSoundData::create(80, 70, 60, 80, 70, 60).get());
        frames(1);
        return audio;
    }
    static void press(ImGuiID id) {
        ImGuiDriver::press(id);
        frames(1);
    }
    // Chooses an entry of a combo: opens its list, then presses the entry.
    static void choose(ImGuiID combo, int popupLevel, int position) {
        press(combo);
        press(ImGuiDriver::comboEntry(popupLevel, position));
    }
    std::string readConfig() const {
        std::ifstream in(manager->getSaveConfigPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static ImGuiID soundItem(const char* label) {
        return ImGuiDriver::item(ImGuiDriver::window("Sound"), label);
    }
    static ImGuiID screenItem(const char* label) {
        return ImGuiDriver::item(ImGuiDriver::window("Game screen settings"), label);
    }
    static ImGuiID operationItem(const char* label) {
        return ImGuiDriver::item(ImGuiDriver::window("Operation settings"), label);
    }
    // The key button of the mapping row with that key.
    static ImGuiID keyButton(int key) {
        const std::string region = ImGuiDriver::child("Operation settings", "##scrollingregion",
                                                      ImGuiDriver::window("Operation settings"));
        const std::string cell =
            ImGuiDriver::child(region, "input", ImGuiDriver::pushed(ImGuiDriver::window(region), key));
        return ImGuiDriver::item(ImGuiDriver::window(cell), "###key");
    }
    // A gamepad plugged into a slot, as the window system reports it.
    static void plug(int id, const char* name) {
        InputManager::getInstance()->getInputDataRaw()->registerConnected(id, name);
        frames(2);
    }
    static void unplug(int id, const char* name) {
        InputManager::getInstance()->getInputDataRaw()->registerDisconnected(id, name);
        frames(2);
    }
    // The Right arrow held for one frame over the active item, with
    // keyboard navigation on for that frame.
    static void nudgeRight() {
        ImGuiDriver::tapNavKey(ImGuiKey_RightArrow, [] { frames(1); });
    }
    static zerv::data::InputMapping* mappingRow(int64_t key) {
        return GameManager::getInstance()->getProjectData()->getInputMapping()->getInputMappingList().find(key)->get();
    }
    static ImGuiID popupItem(const char* popup, const char* label) {
        return ImGuiDriver::item(ImGuiDriver::window(popup), label);
    }
};

// --- Sound ----------------------------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, SoundOkStoresTheWholePercentsShownCancelRestoresAndResetTakesTheProjectVolumes) {
    AudioManager* audio = startAudio();
    zerv::DebugSoundData* sound = menu->getDebugSoundData();
    menu->toggleSoundPage();
    frames(1);
    ASSERT_TRUE(ImGuiDriver::isDrawn("Sound"));

    // A voice value tried on the page, then Cancel: all three come back.
    sound->setEditVoice(20.0f);
    audio->setVoiceVolume(0.2f, 0.0f);
    press(soundItem("Cancel"));
    EXPECT_FALSE(menu->isSoundOpen());
    frames(1);
    EXPECT_FLOAT_EQ(audio->getVoiceVolume(), 0.6f);
    EXPECT_FLOAT_EQ(audio->getBgmVolume(), 0.8f);

    // OK at 33.7 (the slider shows 33%): the file, the page and the volume
    // heard all get 33.
    menu->toggleSoundPage();
    frames(1);
    sound->setEditVoice(33.7f);
    press(soundItem("OK"));
    EXPECT_FALSE(menu->isSoundOpen());
    EXPECT_FLOAT_EQ(sound->getVoice(), 33.0f);
    EXPECT_EQ(project->getSoundSetting()->getVoiceVolume(), 33);
    frames(1);
    EXPECT_NEAR(audio->getVoiceVolume(), 0.33f, 1e-5);
    EXPECT_NE(readConfig().find("33"), std::string::npos) << readConfig();

    // Reset: the project's initial volumes, heard at once.
    menu->toggleSoundPage();
    frames(1);
    press(soundItem("Reset to Default"));
    frames(1);
    EXPECT_FLOAT_EQ(sound->getEditVoice(), 60.0f);
    EXPECT_NEAR(audio->getVoiceVolume(), 0.6f, 1e-5);
}

TEST_F(SettingsPagesTest, GameScreenFullScreenThenCancelReturnsToTheStoredWindow) {
    menu->toggleGameScreenPage();
    frames(1);
    ASSERT_TRUE(ImGuiDriver::isDrawn("Game screen settings"));
    press(screenItem("Full screen"));
    EXPECT_TRUE(view->isFullscreen());
    EXPECT_TRUE(menu->getDebugDisplayData()->getEdit().fullScreen);
    press(screenItem("Cancel"));
    EXPECT_FALSE(menu->isScreenOpen());
    EXPECT_FALSE(view->isFullscreen());
    // The stored magnification is 2.
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 2.0f);
}

TEST_F(SettingsPagesTest, UnknownLanguageCodesShowAsThemselves) {
    EXPECT_STREQ(DebugManagerNames::name("en_US"), "English");
    EXPECT_STREQ(DebugManagerNames::name("ja_JP"), "Japanese");
    EXPECT_EQ(DebugManagerNames::name("xx_XX"), nullptr);
}

TEST_F(SettingsPagesTest, KeyPopupOkAtOnceStoresNoInputAndCapturesTheKeyboard) {
    menu->openOperationSettingsPage();
    frames(1);
    ASSERT_TRUE(ImGuiDriver::isDrawn("Operation settings"));
    // Keyboard/mouse.
    choose(operationItem("##device"), 0, 1);
    ASSERT_EQ(menu->getDeviceIndex(), 1);
    zerv::data::InputMapping* jump = project->getInputMapping()->getInputMappingList().find(1)->get();

    press(keyButton(1));
    ASSERT_TRUE(menu->isKeyPopupOpen());
    frames(1);
    press(ImGuiDriver::item(ImGuiDriver::window("Keyboard & Mouse"), "OK"));
    EXPECT_FALSE(menu->isKeyPopupOpen());
    EXPECT_EQ(jump->getPcInput(), -1);

    // "a" held: the code of capital A + 32.
    press(keyButton(1));
    MenuFixture::press(InputKeyboardData::KEY_A);
    frames(2);
    EXPECT_EQ(menu->getPendingCode(), InputKeyboardData::KEY_A + 32);
    press(ImGuiDriver::item(ImGuiDriver::window("Keyboard & Mouse"), "OK"));
    release(InputKeyboardData::KEY_A);
    EXPECT_EQ(jump->getPcInput(), InputKeyboardData::KEY_A + 32);

    // Cancel puts back the bindings as the page was opened.
    press(operationItem("Cancel"));
    EXPECT_FALSE(menu->isOperationOpen());
    EXPECT_EQ(jump->getPcInput(), 0);
}

TEST_F(SettingsPagesTest, KeyPopupCapturesAPadInputSkippingItsAxisAndStoresTemplatesAndNone) {
    plug(0, "Wireless Controller");
    plug(1, "Xbox 360 Controller");
    menu->openOperationSettingsPage();
    frames(1);
    ASSERT_TRUE(ImGuiDriver::isDrawn("Operation settings"));

    // The Wireless pad: the right stick pushed up moves axis input 23,
    // which the popup skips, and gives its direction 28, which it takes.
    choose(operationItem("##device"), 0, 2);
    ASSERT_EQ(menu->getDeviceIndex(), 2);
    press(keyButton(1));
    ASSERT_TRUE(menu->isKeyPopupOpen());
    InputManager::getInstance()->getInputDataRaw()->registerAxis(0, 5, -1.0f);
    frames(2);
    EXPECT_EQ(menu->getPendingCode(), 28);
    InputManager::getInstance()->getInputDataRaw()->registerAxis(0, 5, 0.0f);
    press(popupItem("Custom2 Controller", "OK"));
    EXPECT_FALSE(menu->isKeyPopupOpen());
    EXPECT_EQ(mappingRow(1)->getCustom2Input(), 28);

    // The Xbox pad: the fifteenth template row is "Left stick(X)", 18.
    choose(operationItem("##device"), 0, 3);
    ASSERT_EQ(menu->getDeviceIndex(), 3);
    press(keyButton(2));
    ASSERT_TRUE(menu->isKeyPopupOpen());
    frames(1);
    press(popupItem("Custom1 Controller", "Select a template"));
    press(popupItem("Custom1 Controller", "##template"));
    ASSERT_TRUE(ImGuiDriver::isDrawn(ImGuiDriver::comboList(1)));
    {
        ImGuiDriver::use();
        ImGuiWindow* list = ImGui::FindWindowByName(ImGuiDriver::comboList(1).c_str());
        ImGui::SetScrollY(list, 14.0f * ImGui::GetTextLineHeightWithSpacing());
        frames(1);
    }
    press(ImGuiDriver::comboEntry(1, 14));
    EXPECT_EQ(menu->getTemplateIndex(), 14);
    EXPECT_EQ(menu->getPendingCode(), 18);
    press(popupItem("Custom1 Controller", "OK"));
    EXPECT_EQ(mappingRow(2)->getCustom1Input(), 18);

    // None clears the binding.
    press(keyButton(3));
    frames(1);
    press(popupItem("Custom1 Controller", "None"));
    press(popupItem("Custom1 Controller", "OK"));
    EXPECT_EQ(mappingRow(3)->getCustom1Input(), -1);
    // Only the designated pad's kind changed.
    EXPECT_EQ(mappingRow(3)->getCustom2Input(), 2);
    EXPECT_EQ(mappingRow(3)->getPcInput(), 2);
}

TEST_F(SettingsPagesTest, DevicePageFollowsThePadsAndCancelOrResetPutsTheBindingsBack) {
    plug(0, "Xbox 360 Controller");
    plug(2, "Wireless Controller");
    menu->openOperationSettingsPage();
    frames(1);

    // Two pad entries after the two fixed ones; the second designates pad 2.
    choose(operationItem("##device"), 0, 3);
    ASSERT_EQ(menu->getDeviceIndex(), 3);
    press(keyButton(1));
    frames(1);
    EXPECT_TRUE(ImGuiDriver::isDrawn("Custom2 Controller"));
    press(popupItem("Custom2 Controller", "Cancel"));
    choose(operationItem("##device"), 0, 4);
    EXPECT_EQ(menu->getDeviceIndex(), 3) << "no third pad entry";

    // Several OKs, then Cancel: the bindings as the page was opened.
    for (const int key : {1, 2}) {
        press(keyButton(key));
        frames(1);
        press(popupItem("Custom2 Controller", "None"));
        press(popupItem("Custom2 Controller", "OK"));
        EXPECT_EQ(mappingRow(key)->getCustom2Input(), -1);
    }
    press(operationItem("Cancel"));
    EXPECT_FALSE(menu->isOperationOpen());
    EXPECT_EQ(mappingRow(1)->getCustom2Input(), 0);
    EXPECT_EQ(mappingRow(2)->getCustom2Input(), 1);

    // Reset copies the project's initial bindings.
    menu->openOperationSettingsPage();
    frames(1);
    choose(operationItem("##device"), 0, 3);
    press(keyButton(3));
    frames(1);
    press(popupItem("Custom2 Controller", "None"));
    press(popupItem("Custom2 Controller", "OK"));
    ASSERT_EQ(mappingRow(3)->getCustom2Input(), -1);
    press(operationItem("Reset to Default"));
    EXPECT_EQ(mappingRow(3)->getCustom2Input(), 2);

    // The designated pad unplugged: back to the first entry.
    unplug(2, "Wireless Controller");
    EXPECT_EQ(menu->getDeviceIndex(), 0);
}

TEST_F(SettingsPagesTest, GameScreenMagnificationChosenInFullScreenReachesTheWindowOnGoingBack) {
    menu->toggleGameScreenPage();
    frames(1);
    press(screenItem("Full screen"));
    ASSERT_TRUE(view->isFullscreen());
    const std::string magnify = ImGuiDriver::child("Game screen settings", "MagnifyWindow",
                                                   ImGuiDriver::window("Game screen settings"));
    choose(ImGuiDriver::item(ImGuiDriver::window(magnify), " "), 0, 1);
    // Only the edit value changes while in full screen.
    EXPECT_EQ(menu->getDebugDisplayData()->getEdit().magnification, 3);
    EXPECT_TRUE(view->isFullscreen());
    EXPECT_NE(view->getFrameZoomFactor(), 3.0f);

    press(screenItem("Window"));
    EXPECT_FALSE(view->isFullscreen());
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 3.0f);
    EXPECT_FALSE(menu->getDebugDisplayData()->getEdit().fullScreen);
}

// A plugin manager in the script host that records every locale it is
// told; the host ends with the case.
struct LocaleRecordingHost {
    LocaleRecordingHost() {
        engine::js_module_register();
        started = core()->start();
        if (!started) return;
        JSAutoRealm realm(core()->getGlobalContext(), core()->getGlobalObject());
        started = registerScriptApi(core()->getGlobalContext()) &&
                  core()->evalString("Zerv.plugins = {locales: [],"
                                     " setLocalePlugins: function (l) { this.locales.push(l); }};");
        setJsPluginsLoaded(started);
    }
    ~LocaleRecordingHost() {
        setJsPluginsLoaded(false);
        engine::ScriptingCore::cleanup();
    }
    static engine::ScriptingCore* core() { return engine::ScriptingCore::getInstance(); }
    std::string locales() const {
        JSContext* cx = core()->getGlobalContext();
        JS::RootedValue value(cx);
        std::string json;
        if (!core()->evalString("Zerv.plugins.locales", &value)) return "<failed>";
        return engine::stringifyJson(cx, value, json) ? json : "undefined";
    }
    bool started = false;
};

TEST_F(SettingsPagesTest, EveryLanguageChoiceTellsThePluginsEvenTheSameOne) {
    LocaleRecordingHost host;
    ASSERT_TRUE(host.started);
    menu->toggleGameScreenPage();
    frames(1);
    ASSERT_EQ(menu->getDebugDisplayData()->getEdit().language, 1);
    const ImGuiID language = screenItem("  ");
    // "ja_JP" is the language already chosen; "xx_XX" has no name.
    choose(language, 0, 1);
    choose(language, 0, 2);
    EXPECT_EQ(host.locales(), R"(["ja_JP","xx_XX"])");
    EXPECT_EQ(GameManager::getInstance()->getProjectData()->getGameInformation()->getMainLanguage(), "xx_XX");
    press(screenItem("Cancel"));
    EXPECT_EQ(GameManager::getInstance()->getProjectData()->getGameInformation()->getMainLanguage(), "ja_JP");
}

TEST_F(SettingsPagesTest, MovingOneSliderChangesOnlyItsOwnChannel) {
    AudioManager* audio = startAudio();
    menu->toggleSoundPage();
    frames(1);
    // Each slider in turn, taken by keyboard navigation and nudged right
    // twice (one percent a step): its own channel follows at once, the
    // others keep their volumes.
    struct Case {
        const char* slider;
        float bgm, se, voice;
    };
    const Case cases[] = {
        {"##voice", 80.0f, 70.0f, 62.0f},
        {"##bgm", 82.0f, 70.0f, 62.0f},
        {"##se", 82.0f, 72.0f, 62.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        press(soundItem(c.slider));
        nudgeRight();
        nudgeRight();
        const zerv::DebugSoundData* sound = menu->getDebugSoundData();
        EXPECT_FLOAT_EQ(sound->getEditBgm(), c.bgm);
        EXPECT_FLOAT_EQ(sound->getEditSe(), c.se);
        EXPECT_FLOAT_EQ(sound->getEditVoice(), c.voice);
        EXPECT_NEAR(audio->getBgmVolume(), c.bgm / 100.0f, 1e-5);
        EXPECT_NEAR(audio->getSeVolume(), c.se / 100.0f, 1e-5);
        EXPECT_NEAR(audio->getVoiceVolume(), c.voice / 100.0f, 1e-5);
    }
    // Nothing is stored until OK.
    EXPECT_FLOAT_EQ(menu->getDebugSoundData()->getVoice(), 60.0f);
}

}  // namespace
