/*
 * Drives the debug menu through simulated keys and frames and checks what it registers, shows and
 * draws. MenuFixture supplies the menu, project, view and engine scene; press and release set key
 * states, and frames runs the loop in which the menu notices them. Setters such as setGridShown
 * only change a flag, so a test has to run a frame or call update before it looks for the effect.
 * Tests that need a running scene call makeCurrentScene first, and the tests without one check
 * that the menu copes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <imgui.h>

#include "MenuTestSupport.h"
#include "engine/core/Scheduler.h"
#include "engine/imgui/CCIMGUI.h"
#include "engine/imgui/ImGuiLayer.h"

namespace {

using menutest::MenuFixture;
using zerv::DebugManager;

// Adds nothing to the fixture. TEST_F takes the suite's name from its class, so this gives these
// tests a suite of their own.
class DebugManagerTest : public MenuFixture {};

TEST_F(DebugManagerTest, InitTakesTheProjectsMenuBarScenesControllersMappingsAndVolumes) {
    // No frame has run and the menu has not been shown, so everything checked here was set during
    // initialisation.
    EXPECT_TRUE(menu->getMenuBarShown());
    // "１面" is the second scene of the list.
    EXPECT_EQ(menu->getSceneIndex(), 1);
    struct Case {
        const char* name;
        int index;
    };
    // An index is the place in the project's scene list, unlike the scene's own id: ids 3 and 5
    // sit at indices 0 and 1. Names must match in case, so "title" finds nothing, and neither does
    // an empty name. Both lookups answer -1 for no match.
    for (const Case& c : {Case{"Title", 0}, Case{"\xEF\xBC\x91\xE9\x9D\xA2", 1}, Case{"title", -1},
                          Case{"", -1}})
        EXPECT_EQ(menu->getSceneIndexByName(c.name), c.index) << c.name;
    EXPECT_EQ(menu->getSceneIndexById(3), 0);
    EXPECT_EQ(menu->getSceneIndexById(5), 1);
    EXPECT_EQ(menu->getSceneIndexById(4), -1);

    ASSERT_EQ(menu->getDeviceControllers().size(), 16u);
    for (int id = 0; id < 16; ++id) {
        EXPECT_EQ(menu->getDeviceControllers()[id]->getId(), id);
        // No pad is connected.
        EXPECT_FALSE(menu->getDeviceControllers()[id]->getDeviceName());
    }
    // Copies of the initial mapping, not the project's own rows.
    ASSERT_EQ(menu->getInitialInputMappings().size(), 1u);
    const auto* copy = menu->getInitialInputMappings().find(1);
    ASSERT_NE(copy, nullptr);
    // Different pointers mean that edits made in the menu cannot reach the project's mapping.
    EXPECT_NE(copy->get(), project->getInitInputMapping()->getInputMapping(1));
    EXPECT_TRUE(menu->getOpenedInputMappings().empty());
    // The sound page's defaults are the project's volumes.
    ASSERT_NE(menu->getDebugSoundData(), nullptr);
    EXPECT_FLOAT_EQ(menu->getDebugSoundData()->getDefaultBgm(), 80.0f);
    EXPECT_FLOAT_EQ(menu->getDebugSoundData()->getDefaultVoice(), 60.0f);
    // Nothing turns a debug switch on.
    EXPECT_FALSE(menu->getShowExecuteLogWindow());
    EXPECT_FALSE(menu->getForceLoadingDisplay());
    EXPECT_FALSE(menu->getObjectInformationShown());
    EXPECT_EQ(menu->getDebugPerformanceAndSpeedSettingsWindow()->getState(), 0);
}

TEST_F(DebugManagerTest, ShowingTwiceLeavesOneCallbackOneUpdateAndOneOverlay) {
    engine::CCIMGUI* imgui = engine::CCIMGUI::getInstance();
    // Other callbacks may already be registered, so the test compares with this count and not with
    // a fixed number.
    const size_t before = imgui->getImGUICount();
    menu->showDebugWindow(nullptr);
    menu->showDebugWindow(nullptr);
    EXPECT_EQ(imgui->getImGUICount(), before + 1);
    EXPECT_TRUE(imgui->hasImGUI(DebugManager::DRAW_CALLBACK_ID));
    EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isScheduledUpdate(menu));
    frames(2);
    ASSERT_NE(engineScene->getChildByName(engine::ImGuiLayer::LAYER_NAME), nullptr);
    // The highest possible order keeps the overlay in front of its siblings in the scene.
    EXPECT_EQ(engineScene->getChildByName(engine::ImGuiLayer::LAYER_NAME)->getLocalZOrder(), INT_MAX);

    // One update: a press of F1 flips the bar once, not twice.
    const bool shown = menu->getMenuBarShown();
    press(InputKeyboardData::KEY_F1);
    frames(1);
    EXPECT_NE(menu->getMenuBarShown(), shown);

    menu->hideDebugWindow();
    EXPECT_FALSE(imgui->hasImGUI(DebugManager::DRAW_CALLBACK_ID));
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isScheduledUpdate(menu));
    EXPECT_EQ(engineScene->getChildByName(engine::ImGuiLayer::LAYER_NAME), nullptr);

    // A purged manager leaves nothing behind that could call it.
    menu->showDebugWindow(nullptr);
    // After the purge this pointer is only an address to ask the scheduler about. The test reads
    // nothing through it.
    DebugManager* released = menu;
    DebugManager::purge();
    EXPECT_FALSE(imgui->hasImGUI(DebugManager::DRAW_CALLBACK_ID));
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isScheduledUpdate(released));
    // These frames give a callback or update left behind the chance to run against the purged
    // manager.
    frames(2);
}

TEST_F(DebugManagerTest, F1HeldFlipsTheMenuBarOnceAtTheFrameItIsTriggered) {
    menu->showDebugWindow(nullptr);
    frames(1);
    ASSERT_TRUE(menu->getMenuBarShown());
    press(InputKeyboardData::KEY_F1);
    frames(1);
    EXPECT_FALSE(menu->getMenuBarShown());
    // Held for a while: no further flips.
    frames(10);
    EXPECT_FALSE(menu->getMenuBarShown());
    // Letting go must not flip the bar either. Only the next press, after a release, counts as a
    // new trigger and brings the bar back.
    release(InputKeyboardData::KEY_F1);
    frames(1);
    EXPECT_FALSE(menu->getMenuBarShown());
    press(InputKeyboardData::KEY_F1);
    frames(1);
    EXPECT_TRUE(menu->getMenuBarShown());
}

// The menu font (a large atlas of Japanese glyphs) is built when the menu
// first shows, before that frame draws; once on the GPU the atlas keeps no
// pixels of its own.
TEST_F(DebugManagerTest, TheMenuFontIsBuiltWhenTheMenuFirstShows) {
    // A value equal to a default-made MenuFontFiles means that no font was found on this machine,
    // so there is nothing to build.
    if (DebugManager::getMenuFontFiles() == DebugManager::MenuFontFiles{}) GTEST_SKIP() << "no menu font";
    engine::CCIMGUI::destroyInstance();  // an atlas without it
    // With the bar hidden, the three frames below draw no menu and must leave the font unbuilt.
    menu->setMenuBarShown(false);
    menu->showDebugWindow(nullptr);
    frames(3);
    // GetIO works on ImGui's current context, a global that the frames may have changed, so the
    // shared instance's context is selected before each look.
    ImGui::SetCurrentContext(engine::CCIMGUI::getInstance()->getContext());
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    EXPECT_EQ(ImGui::GetIO().FontDefault, nullptr);
    // ImGui adds its own font when an atlas is built without one, so either none or one is
    // acceptable here.
    EXPECT_LE(atlas->Fonts.Size, 1) << "ImGui's own font at most";
    menu->setMenuBarShown(true);
    // A single frame has to be enough, since the font must be ready before the first frame that
    // shows the menu draws.
    frames(1);
    ImGui::SetCurrentContext(engine::CCIMGUI::getInstance()->getContext());
    ASSERT_NE(ImGui::GetIO().FontDefault, nullptr);
    // The atlas pointer was taken before the menu showed, so this also relies on the context and
    // its atlas living on through that frame.
    EXPECT_TRUE(atlas->Fonts.contains(ImGui::GetIO().FontDefault));
    EXPECT_TRUE(atlas->IsBuilt());
    EXPECT_EQ(atlas->TexPixelsAlpha8, nullptr);
    EXPECT_EQ(atlas->TexPixelsRGBA32, nullptr);
}

TEST_F(DebugManagerTest, EscapeGoesFullScreenAndBackToTheMagnifiedWindow) {
    menu->showDebugWindow(nullptr);
    frames(1);
    ASSERT_FALSE(view->isFullscreen());
    press(InputKeyboardData::KEY_ESCAPE);
    frames(1);
    EXPECT_TRUE(view->isFullscreen());
    // Escape acts when it goes down, as F1 does, so it has to be released before a second press
    // can switch back.
    release(InputKeyboardData::KEY_ESCAPE);
    frames(1);
    press(InputKeyboardData::KEY_ESCAPE);
    frames(1);
    EXPECT_FALSE(view->isFullscreen());
    // The project magnifies its 320 x 180 screen twice.
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 2.0f);
    // The frame size stays at the project's 320 x 180, and the doubling sits in the zoom factor
    // alone. Doubling the size as well would magnify the picture twice.
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 320.0f);
    EXPECT_FLOAT_EQ(view->getFrameSize().height, 180.0f);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 320.0f);
}

TEST_F(DebugManagerTest, TheGridComesAtTheNextUpdateAndGoesOneUpdateAfterTheFlagClears) {
    makeCurrentScene();
    menu->showDebugWindow(nullptr);
    menu->setGridShown(true);
    // Setting the flag builds nothing by itself; the lines come from the next update.
    EXPECT_TRUE(menu->getGridLines().empty());
    frames(1);
    // Two screens of 320 over tiles of 32: 20 columns, so 21 vertical lines;
    // 180 over 16: 11 rows, so 12 horizontal lines.
    const auto& lines = menu->getGridLines();
    // 180 / 16 is 11.25 and only whole rows count, hence 11 rows. Each direction needs one line
    // more than it has cells, to close the last one.
    ASSERT_EQ(lines.size(), 21u + 12u);
    const auto& primitives = PrimitiveManager::getInstance()->getPrimList();
    for (const auto& line : lines) {
        EXPECT_EQ(line->getParent(), layer.get());
        EXPECT_EQ(line->getLocalZOrder(), DebugManager::GRID_Z_ORDER);
        EXPECT_EQ(line->getType(), PrimitiveNode::Type::Line);
        // Each line is registered twice, as a child of the scene's layer and in the primitive
        // list, so removing the grid has to undo both.
        EXPECT_NE(std::find(primitives.begin(), primitives.end(), line), primitives.end());
    }
    float x = 0, y = 0, a = 0, b = 0;
    // Vertical lines come first, at indices 0 to 20. The last one stands at 20 * 32 = 640 and
    // reaches up to 180.
    lines[20]->getLine(x, y, a, b);
    EXPECT_FLOAT_EQ(x, 640.0f);
    EXPECT_FLOAT_EQ(b, 180.0f);
    // Index 21 is the first horizontal line, so this is the twelfth and last. Horizontal lines are
    // counted down from 180, which puts it at 180 - 176 = 4 and leaves the incomplete row below
    // it.
    lines[21 + 11]->getLine(x, y, a, b);
    EXPECT_FLOAT_EQ(y, 180.0f - 16.0f * 11);
    EXPECT_FLOAT_EQ(a, 640.0f);

    // The lines stay while the flag is set.
    frames(3);
    // Still 33: updates with the flag set do not add a second set of lines.
    EXPECT_EQ(menu->getGridLines().size(), 33u);
    // This reference keeps one line alive after the menu lets go of it, so its parent can still be
    // checked.
    const engine::RefPtr<PrimitiveNode> first = menu->getGridLines().front();
    menu->setGridShown(false);
    frames(1);
    EXPECT_TRUE(menu->getGridLines().empty());
    EXPECT_EQ(first->getParent(), nullptr);
    // Only the scene background's colour plate is left.
    for (const auto& shape : PrimitiveManager::getInstance()->getPrimList())
        EXPECT_NE(shape->getType(), PrimitiveNode::Type::Line);
}

TEST_F(DebugManagerTest, NoGridWithoutAScene) {
    menu->setGridShown(true);
    // Calls update directly, since the case concerns only the update step when no scene is
    // running.
    menu->update(0.0f);
    EXPECT_TRUE(menu->getGridLines().empty());
}

// A project whose tiles have no width: the grid would divide by zero.
class ZeroTileTest : public MenuFixture {
protected:
    const char* projectText() const override {
        // The string is static because the caller receives a bare pointer into it, which must stay
        // valid after the return. The lambda builds it once, on the first call.
        static const std::string text = [] {
            std::string json = menutest::kProject;
            const std::string width = "\"tileWidth\": 32";
            // The searched text has to occur in kProject exactly as written. If it did not, find
            // would return npos and replace would throw std::out_of_range.
            json.replace(json.find(width), width.size(), "\"tileWidth\": 0");
            return json;
        }();
        return text.c_str();
    }
};

TEST_F(ZeroTileTest, NoGridForTilesWithoutWidth) {
    // With a scene in place, its absence cannot be the reason for the empty grid, which leaves the
    // tile width.
    makeCurrentScene();
    menu->setGridShown(true);
    menu->update(0.0f);
    EXPECT_TRUE(menu->getGridLines().empty());
}

TEST_F(DebugManagerTest, TheMenuBarOpensThePagesFromTheirRecords) {
    // Without a running scene there is no display record: the page opens
    // and nothing is copied.
    ASSERT_EQ(menu->getDebugDisplayData(), nullptr);
    menu->toggleGameScreenPage();
    EXPECT_TRUE(menu->isScreenOpen());
    // Closes the page again, so that the toggle further down opens it and copies the values.
    menu->toggleGameScreenPage();

    makeCurrentScene();
    // Called once a scene is running, which is when the display record can be made; before that
    // the getter returned null.
    menu->initDisplayData();
    zerv::DebugDisplayData* display = menu->getDebugDisplayData();
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->getCurrent().fullScreen);
    EXPECT_TRUE(display->getCurrent().magnify);
    EXPECT_EQ(display->getCurrent().magnification, 2);
    EXPECT_EQ(display->getCurrent().language, 1);
    menu->toggleGameScreenPage();
    // Opening the page copies the current values into the edit set, so editing starts from what is
    // in effect.
    EXPECT_EQ(display->getEdit().magnification, 2);
    EXPECT_EQ(display->getEdit().language, 1);

    menu->openOperationSettingsPage();
    EXPECT_TRUE(menu->isOperationOpen());
    ASSERT_EQ(menu->getOpenedInputMappings().size(), 1u);
    // The page works on copies here too, so the project's current mapping is not the object being
    // edited.
    EXPECT_NE(menu->getOpenedInputMappings().find(1)->get(), project->getInputMapping()->getInputMapping(1));

    // Changed before the page opens: the edit value must be the volume in effect at that moment,
    // 40, and not the project's default of 80.
    menu->getDebugSoundData()->setBgm(40.0f);
    menu->toggleSoundPage();
    EXPECT_FLOAT_EQ(menu->getDebugSoundData()->getEditBgm(), 40.0f);
}

}  // namespace
