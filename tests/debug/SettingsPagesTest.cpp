#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ImGuiDriver.h"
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
};

// --- Sound ----------------------------------------------------------------------------------------------------

TEST_F(SettingsPagesTest, TheVoiceSliderMovesOnlyTheVoiceAndCancelRestoresAll) {
    AudioManager* audio = startAudio();
    menu->toggleSoundPage();
    frames(1);
    ASSERT_TRUE(ImGuiDriver::isDrawn("Sound"));
    const float bgm = audio->getBgmVolume();
    const float se = audio->getSeVolume();

    // The voice slider typed to 33.7.
    press(soundItem("##voice"));
    printf("ACTIVE %x TEMP %x WANT %x\n", GImGui->ActiveId, GImGui->TempInputId, soundItem("##voice"));
    ImGuiDriver::type("33.7");
    frames(2);
    EXPECT_FLOAT_EQ(menu->getDebugSoundData()->getEditVoice(), 33.7f);
    EXPECT_NEAR(audio->getVoiceVolume(), 0.337f, 1e-4);
    EXPECT_FLOAT_EQ(audio->getBgmVolume(), bgm);
    EXPECT_FLOAT_EQ(audio->getSeVolume(), se);

    press(soundItem("Cancel"));
    EXPECT_FALSE(menu->isSoundOpen());
    EXPECT_FLOAT_EQ(audio->getVoiceVolume(), menu->getDebugSoundData()->getVoice() * 0.01f);
    EXPECT_FLOAT_EQ(audio->getBgmVolume(), bgm);
    EXPECT_FLOAT_EQ(audio->getSeVolume(), se);
}
}  // namespace
