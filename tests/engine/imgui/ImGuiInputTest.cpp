/*
 * Sends synthetic mouse, wheel and keyboard events to a window that has both game callbacks and an
 * ImGui overlay, and checks which side receives each one. The fixture installs recording callbacks
 * for the game, registers a small ImGui window with a button and a text field, and runs two frames
 * before a test starts. Events enter at the callback the window holds at that moment. What gets
 * through to the game ends up as text in a shared record, while ImGui's side shows in a click
 * counter and the text buffer. Frames must run between steps, because ImGui updates its hover and
 * focus state once per frame.
 */
#include <cstring>
#include <string>
#include <vector>

#include "ImGuiTestSupport.h"
#include "engine/imgui/ImGuiInputRouter.h"

using namespace imguitest;

namespace {

// What the game's own GLFW callbacks (installed before ImGui) heard.
struct GameInput {
    // One entry per callback call, in order of arrival, such as "down 0" or "move 100,60".
    std::vector<std::string> events;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "down" counts presses of whatever button, "down 0" those of the left one.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};
// Global because GLFW callbacks are plain functions and cannot carry the fixture. It outlives a
// test, so SetUp replaces it.
GameInput g_game;

void gameButton(GLFWwindow*, int button, int action, int) {
    g_game.events.push_back(std::string(action == GLFW_PRESS ? "down " : "up ") + std::to_string(button));
}
void gameCursor(GLFWwindow*, double x, double y) {
    // The casts cut off fractions, so a move to (100.9, 60.2) is recorded as "move 100,60".
    g_game.events.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y)));
}
void gameKey(GLFWwindow*, int key, int, int action, int) {
    // Each word ends in a space, so a key code follows it directly: pressing A gives "press 65".
    const char* what = action == GLFW_PRESS ? "press " : action == GLFW_RELEASE ? "release " : "repeat ";
    g_game.events.push_back(what + std::to_string(key));
}
void gameChar(GLFWwindow*, unsigned int c) {
    g_game.events.push_back("char " + std::to_string(c));
}
void gameScroll(GLFWwindow*, double, double y) {
    g_game.events.push_back("scroll " + std::to_string(int(y)));
}

// A button window at (40, 30), 120 x 80; the button covers (50, 40)-(150, 80)
// and a text field sits below it.
const ImVec2 kButtonCenter(100, 60);
// The field starts at y = 30 + 55 = 85, so this point lies 10 pixels below its top edge.
const ImVec2 kFieldPoint(100, 95);
// x = 20 is left of the window's edge at x = 40, so this misses the window whatever its height.
const ImVec2 kOutside(20, 200);

// Adds the game's callbacks and one interactive ImGui window to the scene of the base fixture.
class ImGuiInputTest : public ImGuiSceneTest {
protected:
    void SetUp() override {
        ImGuiSceneTest::SetUp();
        // The skip in the base SetUp returns from that function only, so without a display this
        // one still runs on and must stop here, before it uses the null window.
        if (!window) return;
        g_game = GameInput();
        glfwSetMouseButtonCallback(window, gameButton);
        glfwSetCursorPosCallback(window, gameCursor);
        glfwSetKeyCallback(window, gameKey);
        glfwSetCharCallback(window, gameChar);
        glfwSetScrollCallback(window, gameScroll);
        std::memset(text, 0, sizeof(text));
        // The lambda writes to members through this, so the overlay must be destroyed before the
        // fixture is. The base TearDown does that.
        imgui->addImGUI(
            [this] {
                ImGui::SetNextWindowPos(ImVec2(40, 30));
                ImGui::SetNextWindowSize(ImVec2(120, 100));
                ImGui::Begin("input", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
                // Positions are relative to the window: (40 + 10, 30 + 10) puts the button's
                // corner at (50, 40).
                ImGui::SetCursorPos(ImVec2(10, 10));
                if (ImGui::Button("press", ImVec2(100, 40))) ++clicks;
                ImGui::SetCursorPos(ImVec2(10, 55));
                ImGui::PushItemWidth(100);
                // ImGui hides a label from "##" on but still derives the widget's ID from it.
                ImGui::InputText("##field", text, sizeof(text));
                ImGui::PopItemWidth();
                ImGui::End();
            },
            "input");
        // ImGui finds the hovered window among those submitted in earlier frames, so the window
        // has to exist before a test sends its first event.
        frames(2);
    }

    // The base goes first: destroying the overlay hands the window back to the game's callbacks,
    // so clearing them earlier could leave them installed for the next test. GoogleTest also calls
    // TearDown after a skipped SetUp, hence the check.
    void TearDown() override {
        if (window) {
            ImGuiSceneTest::TearDown();
            glfwSetMouseButtonCallback(window, nullptr);
            glfwSetCursorPosCallback(window, nullptr);
            glfwSetKeyCallback(window, nullptr);
            glfwSetCharCallback(window, nullptr);
            glfwSetScrollCallback(window, nullptr);
        }
    }

    void clickAt(const ImVec2& p) const { click(p.x, p.y); }
    // Moves the cursor without a button and lets two frames pass, so that later events meet a
    // settled hover state.
    void hover(const ImVec2& p) const {
        sendCursor(p.x, p.y);
        frames(2);
    }

    int clicks = 0;
    char text[32] = {};
};

// Buttons are withheld from the game but movement is not, so the game's idea of the cursor stays
// current while it is over ImGui.
TEST_F(ImGuiInputTest, ClickOnAnImGuiButtonReachesItAndNotTheGame) {
    clickAt(kButtonCenter);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g_game.count("down"), 0);
    EXPECT_EQ(g_game.count("up"), 0);
    // The game still follows the cursor.
    EXPECT_EQ(g_game.count("move 100,60"), 1);
}

TEST_F(ImGuiInputTest, ClickBesideTheImGuiWindowReachesTheGameOnly) {
    clickAt(kOutside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(g_game.count("down 0"), 1);
    EXPECT_EQ(g_game.count("up 0"), 1);
}

// Both events arrive before a frame has run. A state sampled once per frame would read as
// released, so the press has to be kept until ImGui has seen it; two frames leave room for the
// press in one and the release in the next.
TEST_F(ImGuiInputTest, ClickShorterThanAFrameStillPressesTheButton) {
    hover(kButtonCenter);
    sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g_game.count("down"), 0);
}

// The side that got the press also gets the release, wherever the cursor is by then. Otherwise the
// game could keep a button down for good, or hear a release without a press.
TEST_F(ImGuiInputTest, ReleaseFollowsItsPress) {
    // Pressed over the game, released over ImGui: the game hears both.
    hover(kOutside);
    sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    frames(1);
    hover(kButtonCenter);
    sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    frames(1);
    EXPECT_EQ(g_game.count("down 0"), 1);
    EXPECT_EQ(g_game.count("up 0"), 1);
    // An ImGui button counts a click only if the press began on it.
    EXPECT_EQ(clicks, 0);

    // Pressed over ImGui, released over the game: the game hears neither.
    g_game.events.clear();
    hover(kButtonCenter);
    sendButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
    frames(1);
    hover(kOutside);
    sendButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE);
    frames(1);
    EXPECT_EQ(g_game.count("down"), 0);
    EXPECT_EQ(g_game.count("up"), 0);
}

TEST_F(ImGuiInputTest, WheelOverImGuiStaysWithImGui) {
    hover(kButtonCenter);
    // The two scrolls have opposite signs, so the record shows which one got through as well as
    // how many.
    sendScroll(1.0);
    hover(kOutside);
    sendScroll(-1.0);
    frames(1);
    ASSERT_EQ(g_game.count("scroll"), 1);
    EXPECT_EQ(g_game.count("scroll -1"), 1);
}

TEST_F(ImGuiInputTest, KeysReachTheGameUnlessAnImGuiTextFieldHasThem) {
    // The cursor rests on the ImGui button here, which shows that capturing the mouse does not by
    // itself hold back keys.
    hover(kButtonCenter);
    sendKey(GLFW_KEY_A, GLFW_PRESS);
    sendChar('a');
    sendKey(GLFW_KEY_A, GLFW_RELEASE);
    frames(1);
    EXPECT_EQ(g_game.count("press"), 1);
    EXPECT_EQ(g_game.count("char"), 1);
    EXPECT_EQ(g_game.count("release"), 1);
    EXPECT_STREQ(text, "");

    // Clicking focuses the field. ImGui raises WantTextInput during frame processing, so the flag
    // is checked after further frames.
    clickAt(kFieldPoint);
    frames(1);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    g_game.events.clear();
    sendKey(GLFW_KEY_B, GLFW_PRESS);
    // GLFW reports keys and characters separately. The character is what fills the field; the key
    // event alone would insert nothing.
    sendChar('b');
    frames(1);
    sendKey(GLFW_KEY_B, GLFW_RELEASE);
    frames(1);
    EXPECT_STREQ(text, "b");
    EXPECT_EQ(g_game.count("press"), 0);
    EXPECT_EQ(g_game.count("char"), 0);
    EXPECT_EQ(g_game.count("release"), 0);
}

// The game got the press before the field had focus, so it is still owed the repeat and the
// release. Without them it would treat the key as held.
TEST_F(ImGuiInputTest, KeyHeldByTheGameIsReleasedToItWhileTyping) {
    sendKey(GLFW_KEY_RIGHT, GLFW_PRESS);
    frames(1);
    clickAt(kFieldPoint);
    frames(1);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    sendKey(GLFW_KEY_RIGHT, GLFW_REPEAT);
    sendKey(GLFW_KEY_RIGHT, GLFW_RELEASE);
    frames(1);
    EXPECT_EQ(g_game.count("press " + std::to_string(GLFW_KEY_RIGHT)), 1);
    EXPECT_EQ(g_game.count("repeat " + std::to_string(GLFW_KEY_RIGHT)), 1);
    EXPECT_EQ(g_game.count("release " + std::to_string(GLFW_KEY_RIGHT)), 1);
}

TEST_F(ImGuiInputTest, RemovedLayerNoLongerSwallowsClicks) {
    hover(kButtonCenter);
    // Makes sure the capture was on, since the later check for false would otherwise prove
    // nothing.
    ASSERT_TRUE(engine::ImGuiInputRouter::getInstance().isCapturingMouse());
    scene->removeChildByName(engine::ImGuiLayer::LAYER_NAME);
    frames(2);
    EXPECT_FALSE(engine::ImGuiInputRouter::getInstance().isCapturingMouse());
    // The cursor has not moved since the hover, so this click lands where the removed button used
    // to be.
    sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
    frames(1);
    EXPECT_EQ(g_game.count("down 0"), 1);
    EXPECT_EQ(g_game.count("up 0"), 1);
}

// Callbacks installed after ImGui's (the input library attaches when the
// view's window changes) are chained behind ImGui at the next frame.
GameInput g_late;
// Where lateButton passes its events on to; null means that it keeps them to itself.
GLFWmousebuttonfun g_lateChained = nullptr;
void lateButton(GLFWwindow* w, int button, int action, int mods) {
    g_late.events.push_back(std::string(action == GLFW_PRESS ? "down " : "up ") + std::to_string(button));
    if (g_lateChained) g_lateChained(w, button, action, mods);
}

TEST_F(ImGuiInputTest, CallbacksInstalledLaterAreChainedBehindImGui) {
    for (bool chainsBack : {false, true}) {
        SCOPED_TRACE(chainsBack ? "the late callback chains to the one it found" : "it replaces it");
        g_game.events.clear();
        g_late = GameInput();
        // GLFW returns the callback being replaced, which is the head of the chain at this point.
        GLFWmousebuttonfun found = glfwSetMouseButtonCallback(window, lateButton);
        g_lateChained = chainsBack ? found : nullptr;
        // The late callback is the head until a frame runs; after that ImGui comes first again and
        // can filter the clicks.
        frames(1);

        clickAt(kButtonCenter);
        EXPECT_EQ(g_late.count("down"), 0);
        EXPECT_EQ(g_game.count("down"), 0);

        clickAt(kOutside);
        // Exactly one of each also shows that an event does not circle when the late callback
        // calls back into the one it found.
        EXPECT_EQ(g_late.count("down 0"), 1);
        EXPECT_EQ(g_late.count("up 0"), 1);
        // The earlier game callback is reached when the late one chains.
        EXPECT_EQ(g_game.count("down 0"), chainsBack ? 1 : 0);
        // Puts the plain game callback back at the head and lets ImGui chain to it, so the second
        // pass does not inherit lateButton.
        glfwSetMouseButtonCallback(window, gameButton);
        frames(1);
    }
    g_lateChained = nullptr;
}

TEST_F(ImGuiInputTest, DestroyingTheOverlayGivesTheWindowBackToTheGame) {
    engine::CCIMGUI::destroyInstance();
    // GLFW has no getter for callbacks, so the head is read by swapping it out and straight back
    // in.
    GLFWmousebuttonfun head = glfwSetMouseButtonCallback(window, nullptr);
    glfwSetMouseButtonCallback(window, head);
    EXPECT_EQ(head, &gameButton);
    // No frame runs after the overlay is gone, so the press must reach the game without one.
    // TearDown destroys the overlay a second time, which therefore has to be harmless.
    sendCursor(kButtonCenter.x, kButtonCenter.y);
    sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    EXPECT_EQ(g_game.count("down 0"), 1);
}

}  // namespace
