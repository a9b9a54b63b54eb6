// The menu's windows in a game window as small as the demo's (640 x 360):
// each one is drawn by ImGui wholly inside it, whatever size it was given or
// where it was moved, and the Sound page shows the volumes it stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ImGuiDriver.h"
#include "MenuTestSupport.h"
#include "data/SoundSettingData.h"
#include "debug/DebugPerformanceAndSpeedSettingsWindow.h"
#include "debug/DebugResourcesCommonWindow.h"
#include "object/Object.h"
#include "presentation/AudioManager.h"

namespace {

using menutest::ImGuiDriver;
using menutest::MenuFixture;

constexpr float GAME_WIDTH = 640.0f;
constexpr float GAME_HEIGHT = 360.0f;

// Twelve operation keys and forty common switches and variables: the pages
// and windows hold more than fits.
std::string crowdedProject() {
    std::string json = menutest::kProject;
    std::string keys = R"("inputMapping": {"operationKeyList": [)";
    std::string rows = R"("inputMappingList": [)";
    std::string switches = R"("switchList": [)";
    std::string variables = R"("variableList": [)";
    for (int i = 1; i <= 40; ++i) {
        const std::string n = std::to_string(i);
        if (i <= 12) {
            keys += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(25 + i) + R"(, "name": "Key )" + n +
                    R"("})";
            rows += std::string(i > 1 ? "," : "") + R"({"id": )" + n + R"(, "system": false, "keyId": )" +
                    std::to_string(25 + i) + R"(, "custom1Input": 0, "custom2Input": 0, "diInput": 0, "pcInput": )" +
                    std::to_string(i % 14) + "}";
        }
        switches += std::string(i > 1 ? "," : "") + R"({"id": )" + n + R"(, "name": "switch )" + n +
                    R"(", "folder": false})";
        variables += std::string(i > 1 ? "," : "") + R"({"id": )" + n + R"(, "name": "variable )" + n +
                     R"(", "folder": false})";
    }
    const size_t from = json.find(R"("inputMapping")");
    const size_t to = json.find(R"("objectList")");
    json.replace(from, to - from, keys + "], " + rows + "]}, " + switches + "], " + variables + "], ");
    return json;
}

class MenuWindowFitTest : public MenuFixture {
protected:
    const char* projectText() const override {
        static const std::string text = crowdedProject();
        return text.c_str();
    }

    void SetUp() override {
        MenuFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeCurrentScene();
        // The demo's window: unmagnified, 640 x 360.
        view->setFrameZoomFactor(1.0f);
        view->setFrameSize(GAME_WIDTH, GAME_HEIGHT);
        menu->initDisplayData();
        menu->setMenuBarShown(true);
        menu->showDebugWindow(nullptr);
        // The ImGui layer comes with the first update.
        frames(2);
        ImGuiDriver::use();
    }
    void TearDown() override {
        AudioManager::purge();
        // The windows this case moved and shrank go with ImGui's context:
        // the next case starts from a new one.
        if (zerv::DebugManager::hasInstance()) zerv::DebugManager::getInstance()->hideDebugWindow();
        engine::CCIMGUI::destroyInstance();
        MenuFixture::TearDown();
    }

    struct Drawn {
        std::string name;
        ImVec2 min, max;
    };
    // The top-level windows ImGui drew in the last frame (popups and the
    // menu bar among them), with their rectangles.
    static std::vector<Drawn> drawnWindows() {
        ImGuiDriver::use();
        std::vector<Drawn> drawn;
        for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
            if (!window->WasActive || window->Hidden || window->IsFallbackWindow ||
                (window->Flags & ImGuiWindowFlags_ChildWindow))
                continue;
            drawn.push_back({window->Name, window->Pos,
                             ImVec2(window->Pos.x + window->Size.x, window->Pos.y + window->Size.y)});
        }
        return drawn;
    }
    // Every drawn window lies inside the game window; the names given are
    // among them.
    static void expectAllInside(const std::vector<std::string>& expected) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ASSERT_EQ(display.x, GAME_WIDTH);
        ASSERT_EQ(display.y, GAME_HEIGHT);
        const std::vector<Drawn> drawn = drawnWindows();
        for (const Drawn& window : drawn) {
            SCOPED_TRACE(window.name);
            EXPECT_GE(window.min.x, 0.0f);
            EXPECT_GE(window.min.y, 0.0f);
            EXPECT_LE(window.max.x, GAME_WIDTH);
            EXPECT_LE(window.max.y, GAME_HEIGHT);
        }
        for (const std::string& name : expected) {
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& w) { return w.name == name; }))
                << name << " is not drawn";
        }
    }
    static void press(ImGuiID id) {
        ImGuiDriver::press(id);
        frames(1);
    }
    static void choose(ImGuiID combo, int popupLevel, int position) {
        press(combo);
        press(ImGuiDriver::comboEntry(popupLevel, position));
    }
    static ImGuiID operationItem(const char* label) {
        return ImGuiDriver::item(ImGuiDriver::window("Operation settings"), label);
    }
    static ImGuiID keyButton(int key) {
        const std::string region = ImGuiDriver::child("Operation settings", "##scrollingregion",
                                                      ImGuiDriver::window("Operation settings"));
        const std::string cell =
            ImGuiDriver::child(region, "input", ImGuiDriver::pushed(ImGuiDriver::window(region), key));
        return ImGuiDriver::item(ImGuiDriver::window(cell), "###key");
    }
    static ImGuiID soundItem(const char* label) {
        return ImGuiDriver::item(ImGuiDriver::window("Sound"), label);
    }
    // The texts the Sound page's three sliders show, BGM first.
    static std::vector<std::string> sliderTexts() {
        std::vector<std::string> shown;
        for (const std::string& text : ImGuiDriver::drawnTexts("Sound"))
            if (text.find('%') != std::string::npos) shown.push_back(text);
        return shown;
    }
};

TEST_F(MenuWindowFitTest, EveryMenuWindowIsDrawnInsideTheGameWindow) {
    zerv::Object* crate = makeObject(engine::Vec2(50, 60));
    ASSERT_NE(crate, nullptr);
    menu->toggleSoundPage();
    menu->openOperationSettingsPage();
    menu->toggleGameScreenPage();
    zerv::DebugSwitchSeam::set(*menu, 5, true);  // the Action Log Console
    zerv::DebugSwitchSeam::set(*menu, 8, true);  // the Frame Rate window
    zerv::DebugSwitchSeam::showObjectInformation(*menu, true);
    menu->getDebugPerformanceAndSpeedSettingsWindow()->setShown(true);
    menu->getDebugResourcesCommonWindow()->setShown(true);
    // An object window asked to stand at the game window's far corner.
    menu->addObjectInfoWindow(crate, engine::Vec2(600.0f, 340.0f));
    frames(3);
    const std::string object = zerv::DebugObjectInfoWindow::getObjectName(crate) + "##" +
                               std::to_string(reinterpret_cast<uintptr_t>(menu->getObjectInfoWindow(crate)));
    expectAllInside({"##MainMenuBar", "Sound", "Operation settings", "Game screen settings", "Action Log Console",
                     "Frame Rate", "Performance/Speed Settings", "Object Information", object,
                     "Data of Common Variables and Switches"});
    // The Operation settings page keeps its size of 450 x 310 and, like the
    // others, its OK and Cancel buttons in view.
    const ImGuiWindow* operation = ImGui::FindWindowByName("Operation settings");
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->Size.x, 450.0f);
    EXPECT_EQ(operation->Size.y, 310.0f);

    // Moved out of the game window by the player, or shown in a game window
    // that shrank, a window comes back inside.
    ImGui::SetWindowPos("Operation settings", ImVec2(500.0f, 300.0f));
    ImGui::SetWindowPos("Sound", ImVec2(-200.0f, -100.0f));
    frames(2);
    expectAllInside({"Sound", "Operation settings"});
    view->setFrameSize(400.0f, 240.0f);
    frames(3);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ASSERT_EQ(display.x, 400.0f);
    for (const Drawn& window : drawnWindows()) {
        SCOPED_TRACE(window.name);
        EXPECT_GE(window.min.x, 0.0f);
        EXPECT_GE(window.min.y, 0.0f);
        EXPECT_LE(window.max.x, 400.0f);
        EXPECT_LE(window.max.y, 240.0f);
    }
}

TEST_F(MenuWindowFitTest, TheModalPopupsAreDrawnInsideTheGameWindow) {
    // The Key settings popup of the keyboard, over its page.
    menu->openOperationSettingsPage();
    frames(1);
    choose(operationItem("##device"), 0, 1);
    ASSERT_EQ(menu->getDeviceIndex(), 1);
    press(keyButton(1));
    ASSERT_TRUE(menu->isKeyPopupOpen());
    frames(2);
    expectAllInside({"Operation settings", "Keyboard & Mouse"});
    press(ImGuiDriver::item(ImGuiDriver::window("Keyboard & Mouse"), "Cancel"));
    menu->openOperationSettingsPage();

    menu->toggleGameDataPopup();
    frames(3);
    expectAllInside({"Game Data"});
}

TEST_F(MenuWindowFitTest, TheSoundSlidersShowTheWholePercentsThatAreStored) {
    AudioManager* audio = AudioManager::getInstance();
    ASSERT_TRUE(audio->init(project->getSoundSetting()));
    // Volumes not of whole percents, as the audio manager may hold them.
    menu->setDebugSoundData(zerv::DebugSoundData::create(80, 70, 60, 22.4f, 70.9f, 60.0f).get());
    menu->toggleSoundPage();
    frames(2);
    EXPECT_EQ(sliderTexts(), (std::vector<std::string>{"22%", "70%", "60%"}));

    // OK stores what the page showed, and shows it again.
    press(soundItem("OK"));
    const zerv::data::SoundSettingData* stored = project->getSoundSetting();
    EXPECT_EQ(stored->getBgmVolume(), 22);
    EXPECT_EQ(stored->getSeVolume(), 70);
    EXPECT_FLOAT_EQ(menu->getDebugSoundData()->getBgm(), 22.0f);
    EXPECT_NEAR(audio->getBgmVolume(), 0.22f, 1e-5);
    menu->toggleSoundPage();
    frames(2);
    EXPECT_EQ(sliderTexts(), (std::vector<std::string>{"22%", "70%", "60%"}));

    // The BGM slider nudged up twice by the keyboard: a percent a step.
    press(soundItem("##bgm"));
    ImGuiDriver::tapNavKey(ImGuiKey_RightArrow, [] { frames(1); });
    ImGuiDriver::tapNavKey(ImGuiKey_RightArrow, [] { frames(1); });
    frames(1);
    EXPECT_EQ(sliderTexts().front(), "24%");
    press(soundItem("OK"));
    EXPECT_EQ(stored->getBgmVolume(), 24);
    menu->toggleSoundPage();
    frames(2);
    EXPECT_EQ(sliderTexts().front(), std::to_string(stored->getBgmVolume()) + "%");
}

}  // namespace
