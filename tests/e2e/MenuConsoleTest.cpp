/*
 * Launches the whole player on a small generated project and checks its debug overlay from
 * outside: the menu bar, the command log, and the pause and step buttons. Each test calls start()
 * first, because the scene, the crate and the debug windows are looked up through singletons of
 * the running game. From there a test presses keys or buttons, moves the game on with runFrames,
 * and compares pixels, log lines or scene time with what it noted before.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/ObjectCommandData.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

// The same 320 by 180 is written out as plain numbers in the project text, so a change here has to
// be made there too.
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 180;

// One scene (20), started by the flow, holding a crate placed as "crate"
// whose action is "Idle"; the project shows the menu bar.
std::string projectJson() {
    // The raw text starts with a comma and ends with one closing brace more than it opens, because
    // it continues the JSON object begun by projectOpening. The part's objectId 3 has to match the
    // id in objectList.
    return e2etest::projectOpening("Menu", 320, 180) + R"(,
      "displayMenuBar": true,
      "inputMapping": {"inputMappingList": []},
      "objectList": [{"id": 3, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1,
        "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle"}]}],
      "sceneList": [
        {"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320, "limitCameraHeight": 180,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [
           {"id": 40, "name": "crate", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
            "locked": false, "priority": 1, "objectId": 3, "x": 100, "y": 100, "scalingX": 100,
            "scalingY": 100}]}]})";
}

// Builds a command from a two-field JSON object: command(10, 1) parses {"commandType": 10, "id":
// 1}. Callers check the result for null before using it.
engine::RefPtr<zerv::data::ObjectCommandData> command(int type, int id) {
    rapidjson::Document doc;
    doc.Parse(("{\"commandType\": " + std::to_string(type) + ", \"id\": " + std::to_string(id) + "}").c_str());
    return zerv::data::ObjectCommandData::create(doc);
}

class MenuConsoleTest : public e2etest::PlayerFixture {
protected:
    MenuConsoleTest() : PlayerFixture("Menu", projectJson()) {}

    // A failing ASSERT here only returns from this helper, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void start() {
        app = std::make_unique<AppDelegate>(std::vector<std::string>{"zerv-player", "-projectFile", project});
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        // The logo, then the first scene.
        runFrames(101);
        ASSERT_EQ(currentSceneId(), 20);
    }
    // Takes the front object of layer 1, which is the crate as long as the project places nothing
    // else there. Gives null when there is no scene, no layer or no object; the pointer does not
    // own the object.
    static zerv::Object* crate() {
        zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        zerv::SceneLayer* layer = scene ? scene->getSceneLayer(1) : nullptr;
        if (!layer || layer->getObjectList().empty()) return nullptr;
        return layer->getObjectList().front().get();
    }
    static void tapKey(int internalKey) {
        int code = -1;
        // Looks the mapping up backwards, from internal key to raw key code; the first match ends
        // the loop.
        for (int c = 0; c < InputKeyboardData::KEY_CODE_COUNT && code < 0; ++c)
            if (InputKeyboardData::getInternalKeyCode(c) == internalKey) code = c;
        InputDataRaw* raw = InputManager::getInstance()->getInputDataRaw();
        raw->registerKeyPressed(code, 0);
        // The frame between press and release lets the game see the key down; the one after lets
        // it see the key up.
        runFrames(1);
        raw->registerKeyReleased(code, 0);
        runFrames(1);
    }
    static zerv::DebugManager* menu() { return zerv::DebugManager::getInstance(); }

    // As a member of the derived class, it is destroyed before the PlayerFixture part of the test.
    std::unique_ptr<AppDelegate> app;
};

TEST_F(MenuConsoleTest, TheMenuBarShowsOverTheGameAndF1HidesAndShowsIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    // A red plate over the whole game picture.
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    engine::RefPtr<engine::LayerColor> plate =
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), SCREEN_WIDTH, SCREEN_HEIGHT);
    scene->addChild(plate.get(), 10000);
    engine::Color4B top;
    engine::Color4B middle;
    engine::Color4B* probes[] = {&top, &middle};
    // Draws the scene itself and then reads two pixels, so top and middle are refreshed with every
    // frame drawn.
    engine::Director::getInstance()->setDrawHook([&probes](engine::Scene& running) {
        engine::Renderer::getInstance()->drawScene(running);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so y = 175 lies 5 pixels below the top edge, inside the
        // bar.
        glReadPixels(SCREEN_WIDTH - 10, SCREEN_HEIGHT - 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probes[0]);
        glReadPixels(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probes[1]);
    });
    runFrames(2);
    // The bar covers the top of the window; the game shows below it.
    EXPECT_TRUE(menu()->getMenuBarShown());
    // The casts make the message print numbers, since byte-sized channels would come out as
    // characters.
    EXPECT_LT(top.r, 100) << int(top.r) << "," << int(top.g) << "," << int(top.b);
    EXPECT_EQ(middle.r, 255);

    tapKey(InputKeyboardData::KEY_F1);
    EXPECT_FALSE(menu()->getMenuBarShown());
    // No extra frame is needed, as tapKey's own frames have already refreshed the probes.
    EXPECT_EQ(top.r, 255);
    EXPECT_EQ(top.g, 0);

    tapKey(InputKeyboardData::KEY_F1);
    EXPECT_TRUE(menu()->getMenuBarShown());
    EXPECT_LT(top.r, 100);
}

TEST_F(MenuConsoleTest, TheConsoleHoldsTheNumberedCommandLinesOfTheFramesRun) {
    ASSERT_NO_FATAL_FAILURE(start());
    zerv::Object* object = crate();
    ASSERT_NE(object, nullptr);
    zerv::ObjectAction* action = object->getCurrentObjectAction();
    ASSERT_NE(action, nullptr);
    // The commands a frame runs reach the console through the action's log
    // line, as the dispatcher writes them.
    const auto first = command(10, 1);
    const auto second = command(0, 2);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    zerv::DebugExecuteLogWindow* console = menu()->getDebugExecuteLogWindow();
    // Lines may already be there after startup, so everything below counts from this index.
    const size_t before = console->getLineCount();
    for (int frame = 0; frame < 5; ++frame) {
        action->logExecAction(first.get());
        action->logExecAction(second.get());
        runFrames(1);
    }
    ASSERT_EQ(console->getLineCount(), before + 10);
    const std::string firstName = GameManager::tr(
        zerv::data::ObjectCommandData::getCommandTypeName(first->getCommandType()), "");
    const std::string secondName = GameManager::tr(
        zerv::data::ObjectCommandData::getCommandTypeName(second->getCommandType()), "");
    // Numbering is taken from the first new line: stoi stops at the space, so "0007 [crate" gives
    // 7, and the next line must then start with "0008 ".
    int number = std::stoi(console->getLine(before));
    for (size_t i = before; i < before + 10; ++i, ++number) {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "%04d ", number);
        // Even offsets hold the first command and odd ones the second, matching the order logged
        // in each frame.
        const std::string& name = (i - before) % 2 == 0 ? firstName : secondName;
        EXPECT_EQ(console->getLine(i), std::string(prefix) + "[crate->Idle]:" + name);
    }
}

TEST_F(MenuConsoleTest, ThePerformanceWindowPausesTheGameAndStepsOneFrame) {
    ASSERT_NO_FATAL_FAILURE(start());
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    auto* window = menu()->getDebugPerformanceAndSpeedSettingsWindow();
    runFrames(2);
    const float running = scene->getElapsedTime();
    runFrames(1);
    EXPECT_GT(scene->getElapsedTime(), running);

    window->pressPauseButton();
    const float paused = scene->getElapsedTime();
    const unsigned int drawn = engine::Director::getInstance()->getTotalFrames();
    runFrames(5);
    EXPECT_EQ(scene->getElapsedTime(), paused);
    // Frames still go by while paused; just the scene's time stands still.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), drawn + 5);

    // "|>": one whole frame, then paused again.
    window->pressStepButton();
    runFrames(1);
    EXPECT_FLOAT_EQ(scene->getElapsedTime(), paused + 1.0f / 60.0f);
    EXPECT_EQ(window->getState(), 1);
    runFrames(3);
    EXPECT_FLOAT_EQ(scene->getElapsedTime(), paused + 1.0f / 60.0f);

    // The same button resumes the game, so one more frame takes the time past the single step.
    window->pressPauseButton();
    runFrames(1);
    EXPECT_GT(scene->getElapsedTime(), paused + 1.0f / 60.0f);
}

}  // namespace
