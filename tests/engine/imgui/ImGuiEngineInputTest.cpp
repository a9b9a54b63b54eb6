#include <cstring>
#include <vector>

#include "ImGuiTestSupport.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerMouse.h"
#include "engine/input/InputDispatcher.h"

using namespace imguitest;

namespace {

// The game's listeners on the engine's input service, which hooks the window
// itself: ImGui and the input library share the window's callbacks in
// whichever order they attach.
class ImGuiEngineInputTest : public ImGuiSceneTest {
protected:
    void SetUp() override {
        ImGuiSceneTest::SetUp();
        if (!window) return;
        std::memset(text, 0, sizeof(text));
        imgui->addImGUI(
            [this] {
                ImGui::SetNextWindowPos(ImVec2(40, 30));
                ImGui::SetNextWindowSize(ImVec2(120, 100));
                ImGui::Begin("input", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
                ImGui::SetCursorPos(ImVec2(10, 10));
                if (ImGui::Button("press", ImVec2(100, 40))) ++clicks;
                ImGui::SetCursorPos(ImVec2(10, 55));
                ImGui::PushItemWidth(100);
                ImGui::InputText("##field", text, sizeof(text));
                ImGui::PopItemWidth();
                ImGui::End();
            },
            "input");
    }

    void TearDown() override {
        if (window) {
            engine::CCIMGUI::destroyInstance();
            engine::InputDispatcher::purge();
        }
        ImGuiSceneTest::TearDown();
    }

    // The engine's input service with a mouse and a keyboard listener.
    void startGameInput() {
        engine::EventDispatcher* events = engine::InputDispatcher::getInstance()->getEventDispatcher();
        auto mouse = engine::EventListenerMouse::create();
        mouse->onMouseDown = [this](engine::EventMouse*) { ++mouseDowns; };
        mouse->onMouseUp = [this](engine::EventMouse*) { ++mouseUps; };
        events->addEventListenerWithFixedPriority(mouse.get(), 1);
        auto keyboard = engine::EventListenerKeyboard::create();
        keyboard->onKeyPressed = [this](engine::EventKeyboard::KeyCode, int, engine::Event*) {
            ++keyPresses;
        };
        keyboard->onCharInput = [this](unsigned int, engine::Event*) { ++characters; };
        events->addEventListenerWithFixedPriority(keyboard.get(), 1);
    }

    void checkRouting();

    int clicks = 0;
    int mouseDowns = 0;
    int mouseUps = 0;
    int keyPresses = 0;
    int characters = 0;
    char text[32] = {};
};

// ImGui gets the clicks on its button and the typing into its text field;
// the game's listeners get the rest.
void ImGuiEngineInputTest::checkRouting() {
    click(100, 60);  // the ImGui button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(mouseDowns, 0);
    EXPECT_EQ(mouseUps, 0);

    click(20, 200);  // the game beside it
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(mouseDowns, 1);
    EXPECT_EQ(mouseUps, 1);

    sendKey(GLFW_KEY_A, GLFW_PRESS);
    sendChar('a');
    sendKey(GLFW_KEY_A, GLFW_RELEASE);
    frames(1);
    EXPECT_EQ(keyPresses, 1);
    EXPECT_EQ(characters, 1);

    click(100, 95);  // the text field
    frames(1);
    sendKey(GLFW_KEY_B, GLFW_PRESS);
    sendChar('b');
    sendKey(GLFW_KEY_B, GLFW_RELEASE);
    frames(1);
    EXPECT_STREQ(text, "b");
    EXPECT_EQ(keyPresses, 1);
    EXPECT_EQ(characters, 1);
}

TEST_F(ImGuiEngineInputTest, InputServiceHookedFirst) {
    startGameInput();
    frames(2);
    checkRouting();
}

TEST_F(ImGuiEngineInputTest, ImGuiHookedFirst) {
    frames(2);
    startGameInput();
    frames(1);
    checkRouting();
}

TEST_F(ImGuiEngineInputTest, InputServiceRestartedUnderImGui) {
    startGameInput();
    frames(2);
    // The service puts back what it found when it attached, taking ImGui's
    // callbacks off the window; both hook it again.
    engine::InputDispatcher::purge();
    startGameInput();
    frames(2);
    checkRouting();
}

}  // namespace
