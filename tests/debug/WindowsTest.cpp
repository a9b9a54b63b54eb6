/*
 * Drives the debug windows through their own methods, with no mouse or keyboard input, and checks
 * what reaches the game. The object and common windows hold values of their own between calls:
 * readValues brings in the game's values, a setter changes one entry by its list position, and
 * applyValues carries the changes to the game. The last test runs real frames with the windows
 * shown.
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "debug/DebugPerformanceAndSpeedSettingsWindow.h"
#include "engine/imgui/CCIMGUI.h"
#include "object/Object.h"

namespace {

using menutest::MenuFixture;
using zerv::DebugPerformanceAndSpeedSettingsWindow;
using zerv::data::PlaySwitchData;

TEST(PerformanceWindowTest, PauseAndStepButtons) {
    auto window = DebugPerformanceAndSpeedSettingsWindow::create();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getState(), 0);
    enum Button { PAUSE, STEP };
    struct Case {
        int state;
        Button button;
        const char* label;  // of the pause button before the press
        int after;
    };
    // State 0 labels the button "||", the other two ">". Pause swaps 0 and 1 but leaves 2 as it
    // is, while step leads to 2 from each state: from 1, pause gives 0 and step gives 2.
    const Case cases[] = {
        {0, PAUSE, "||", 1}, {1, PAUSE, ">", 0}, {2, PAUSE, ">", 2},
        {0, STEP, "||", 2},  {1, STEP, ">", 2},  {2, STEP, ">", 2},
    };
    for (const Case& c : cases) {
        window->setState(c.state);
        EXPECT_STREQ(window->getPauseButtonLabel(), c.label) << c.state;
        if (c.button == PAUSE)
            window->pressPauseButton();
        else
            window->pressStepButton();
        EXPECT_EQ(window->getState(), c.after) << c.state << " " << c.button;
    }
}

class WindowsTest : public MenuFixture {};

TEST_F(WindowsTest, FrameRatesFrom1To120AreTakenOthersRefused) {
    DebugPerformanceAndSpeedSettingsWindow* window = menu->getDebugPerformanceAndSpeedSettingsWindow();
    struct Case {
        int input;
        bool taken;
    };
    // The refused 121, 0 and -5 follow an accepted 30, so 30 must stay in force through all three.
    // The rows 120 and 1 are the two ends of the range.
    const Case cases[] = {{30, true}, {121, false}, {0, false}, {-5, false}, {120, true}, {1, true}, {45, true}};
    int rate = manager->getFrameRate();
    for (const Case& c : cases) {
        EXPECT_EQ(window->applyFrameRate(c.input), c.taken) << c.input;
        if (c.taken) rate = c.input;
        EXPECT_EQ(manager->getFrameRate(), rate) << c.input;
        // The rate must reach the director as well: 30 gives an interval of 1/30 second, still
        // found after the refused 121.
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0f / static_cast<float>(rate))
            << c.input;
    }
}

TEST_F(WindowsTest, AnObjectWindowRefusesEditsOfReadOnlyVariablesAndAppliesTheOthers) {
    makeCurrentScene();
    zerv::Object* crate = makeObject(engine::Vec2(50, 60));
    ASSERT_NE(crate, nullptr);
    menu->addObjectInfoWindow(crate, engine::Vec2(10, 20));
    zerv::DebugObjectInfoWindow* window = menu->getObjectInfoWindow(crate);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getShown());
    EXPECT_EQ(zerv::DebugObjectInfoWindow::getObjectName(crate), "Crate");

    zerv::data::PlayObjectData* play = crate->getPlayObjectData();
    // Positions of the object id (read-only) and MaxHP in the list.
    const auto indexOf = [](const auto& list, int64_t id) {
        // The window addresses variables by position and the play data by id, so the list is
        // walked to turn one into the other.
        size_t index = 0;
        for (const auto& entry : list) {
            if (entry.first == id) return index;
            ++index;
        }
        // The largest size_t, so a missing id fails the ASSERT_LT checks below instead of serving
        // as an index.
        return size_t(-1);
    };
    const size_t objectIdIndex = indexOf(play->getVariableList(), 1);
    const size_t hpIndex = indexOf(play->getVariableList(), 3);
    ASSERT_LT(objectIdIndex, window->getVariableCount());
    ASSERT_LT(hpIndex, window->getVariableCount());
    const double objectId = play->getVariableData(1)->getValue();
    EXPECT_EQ(window->getVariableValue(objectIdIndex), objectId);

    // Differs from the real id, so a write that got through would show. Both edits share one
    // applyValues call: refusing the first must not hold back the second.
    window->setVariableValue(objectIdIndex, objectId + 7);
    window->setVariableValue(hpIndex, 42.0);
    window->applyValues();
    EXPECT_EQ(play->getVariableData(1)->getValue(), objectId);
    EXPECT_EQ(play->getVariableData(3)->getValue(), 42.0);
    // The next frame shows the real value again.
    window->readValues();
    EXPECT_EQ(window->getVariableValue(objectIdIndex), objectId);
    EXPECT_EQ(window->getVariableValue(hpIndex), 42.0);

    // Asking again shows the same window; the object's end takes it away.
    window->setShown(false);
    // The window was hidden just before, so a repeated call must show it again without adding a
    // second entry.
    menu->addObjectInfoWindow(crate, engine::Vec2::ZERO);
    EXPECT_EQ(menu->getObjectInfoWindows().size(), 1u);
    EXPECT_TRUE(window->getShown());
    menu->removeObjectInfoWindow(crate);
    EXPECT_EQ(menu->getObjectInfoWindow(crate), nullptr);
}

TEST_F(WindowsTest, TheCommonWindowLeavesTheGamesChangesOfTheFrameAlone) {
    zerv::DebugResourcesCommonWindow* window = menu->getDebugResourcesCommonWindow();
    ASSERT_EQ(window->getSwitchCount(), manager->getPlayData()->getCommonSwitchList().size());
    PlaySwitchData* door = manager->getPlayData()->getCommonSwitchData(1);
    PlaySwitchData* lamp = manager->getPlayData()->getCommonSwitchData(2);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(lamp, nullptr);
    window->readValues();

    // The game turns the door on this frame; the window draws and applies.
    door->setValue(true);
    // Reading comes before applying, so the window has taken in the door's new value and has no
    // older one to put over it.
    window->readValues();
    window->applyValues();
    EXPECT_EQ(door->isState(), PlaySwitchData::EnumState::SwitchedOn);

    // A switch ticked in the window is turned on.
    size_t lampIndex = 0;
    for (const auto& entry : manager->getPlayData()->getCommonSwitchList()) {
        if (entry.first == 2) break;
        ++lampIndex;
    }
    window->setSwitchValue(lampIndex, true);
    window->applyValues();
    EXPECT_TRUE(lamp->getValue());
    EXPECT_EQ(lamp->isState(), PlaySwitchData::EnumState::SwitchedOn);
}

TEST_F(WindowsTest, EveryWindowDrawsOnceTurnedOn) {
    makeCurrentScene();
    zerv::Object* crate = makeObject(engine::Vec2(50, 60));
    ASSERT_NE(crate, nullptr);
    for (int number : {5, 8}) zerv::DebugSwitchSeam::set(*menu, number, true);
    zerv::DebugSwitchSeam::showObjectInformation(*menu, true);
    menu->getDebugPerformanceAndSpeedSettingsWindow()->setShown(true);
    menu->getDebugResourcesCommonWindow()->setShown(true);
    menu->addObjectInfoWindow(crate, engine::Vec2(30, 40));
    // The text holds a %s on purpose: used as a printf-style format, it would ask for an argument
    // that is not there.
    menu->getDebugExecuteLogWindow()->addLog("a line with %s in it");
    menu->showDebugWindow(nullptr);
    // The overlay is added to the running scene in the first frame.
    frames(1);
    // Taken after the first frame, so the difference covers just the three frames run next.
    const unsigned int before = engine::CCIMGUI::getInstance()->getDrawnFrameCount();
    frames(3);
    EXPECT_EQ(engine::CCIMGUI::getInstance()->getDrawnFrameCount() - before, 3u);
    // The windows stay open and the game keeps its rate.
    EXPECT_TRUE(menu->getShowExecuteLogWindow());
    EXPECT_TRUE(menu->getObjectInformationShown());
    EXPECT_EQ(manager->getFrameRate(), 60);
    EXPECT_GT(zerv::DebugManager::getAverageFrameTime(), 0.0f);
}

}  // namespace
