/*
 * Fixture and helpers for tests that run the ImGui overlay in a real GL window. SetUp builds the
 * scene and starts the director; tests then register overlay callbacks, advance frames, send input
 * and read pixels back. Without a display the test is skipped and the pointers stay null. TearDown
 * destroys the overlay while the director still exists, then purges the director.
 */
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/GL.h"
// GLEW before GLFW: GLFW must not pull in the system GL header first.
#include <GLFW/glfw3.h>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/imgui/CCIMGUI.h"
#include "engine/imgui/ImGuiLayer.h"
#include "imgui.h"
#include "support/GLTestWindow.h"
#include "support/LogCapture.h"

namespace imguitest {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

using LogCapture = testsupport::WarningCapture;

// The test window (320 x 240) showing a scene of a red full-window layer
// with an ImGui layer on top.
class ImGuiSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = testsupport::GLTestWindow::attach(kWidth, kHeight, kWidth, kHeight);
        // The skip returns from this function only. A derived SetUp must check window before it
        // goes on.
        if (!view) GTEST_SKIP() << "no display for GL tests";
        window = view->getWindow();
        scene = engine::Scene::create();
        // The temporary reference ends with this statement, and from then on the scene keeps the
        // layer alive.
        scene->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255)).get());
        imguiLayer = engine::ImGuiLayer::addToScene(scene.get());
        engine::Director::getInstance()->runWithScene(scene.get());
        imgui = engine::CCIMGUI::getInstance();
    }

    void TearDown() override {
        engine::CCIMGUI::destroyInstance();
        engine::Director::purge();
    }

    // Each mainLoop call is one director frame. Input state and drawing advance only here.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop();
    }

    // A pixel in ImGui's coordinates (origin top-left).
    static engine::Color4B pixelAt(int x, int y) {
        // GL counts rows from the bottom, so y = 70 reads row 240 - 1 - 70 = 169.
        return testsupport::GLTestWindow::readPixel(x, kHeight - 1 - y);
    }

    // Events as GLFW delivers them: to the callbacks the window has now.
    void sendCursor(double x, double y) const {
        // GLFW has no getter, so setting null returns the current callback, which is put back
        // before it is called. The other send helpers do the same, and with no callback the event
        // is dropped.
        GLFWcursorposfun head = glfwSetCursorPosCallback(window, nullptr);
        glfwSetCursorPosCallback(window, head);
        if (head) head(window, x, y);
    }
    void sendButton(int button, int action) const {
        GLFWmousebuttonfun head = glfwSetMouseButtonCallback(window, nullptr);
        glfwSetMouseButtonCallback(window, head);
        if (head) head(window, button, action, 0);
    }
    void sendKey(int key, int action) const {
        GLFWkeyfun head = glfwSetKeyCallback(window, nullptr);
        glfwSetKeyCallback(window, head);
        if (head) head(window, key, glfwGetKeyScancode(key), action, 0);
    }
    // Sends the character alone. Typing as GLFW reports it also needs sendKey.
    void sendChar(unsigned int codepoint) const {
        GLFWcharfun head = glfwSetCharCallback(window, nullptr);
        glfwSetCharCallback(window, head);
        if (head) head(window, codepoint);
    }
    void sendScroll(double y) const {
        GLFWscrollfun head = glfwSetScrollCallback(window, nullptr);
        glfwSetScrollCallback(window, head);
        if (head) head(window, 0.0, y);
    }
    // A press and a release, a frame each.
    void click(double x, double y) const {
        sendCursor(x, y);
        // Lets ImGui register the hover first, so that the press is judged at the new position.
        frames(2);
        sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
        frames(1);
        sendButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
        frames(1);
    }

    // A fixed, undecorated window of one colour.
    static void drawPanel(const char* name, const ImVec2& pos, const ImVec2& size, const ImVec4& color) {
        // Position, size and style apply to the Begin that follows, so they have to be set before
        // it.
        ImGui::SetNextWindowPos(pos);
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, color);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        // End is due after each Begin, whatever Begin returns, and the two pops undo the two
        // pushes.
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::PopStyleColor();
    }

    engine::GLViewImpl* view = nullptr;
    GLFWwindow* window = nullptr;
    // Holds a reference of its own, so the scene lives until the fixture is destroyed, after
    // TearDown.
    engine::RefPtr<engine::Scene> scene;
    // Not an owning pointer: it is no longer reliable once a test removes the layer from the
    // scene.
    engine::Node* imguiLayer = nullptr;
    // Invalid after destroyInstance, which some tests call themselves.
    engine::CCIMGUI* imgui = nullptr;
};

inline const engine::Color4B kRed(255, 0, 0, 255);
inline const engine::Color4B kGreen(0, 255, 0, 255);

// Compares red, green and blue and ignores alpha. With a tolerance of 3, 252 passes for 255 and
// 251 does not.
inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Within 3 per colour channel (for EXPECT_PRED2).
inline bool same(const engine::Color4B& a, const engine::Color4B& b) {
    // A function with exactly two parameters, because a default argument is lost when near is
    // passed as a predicate.
    return near(a, b, 3);
}

// Converts the channels to numbers, since streaming bytes would print them as characters.
inline std::string str(const engine::Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace imguitest
