#include "engine/render/GL.h"
// GLEW before GLFW.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/base/Log.h"
#include "engine/input/Controller.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerMouse.h"
#include "support/GLTestWindow.h"

using namespace engine;

namespace {

int g_previousKeyCalls = 0;

// The real window: the input service hooks the GLFW callbacks of the
// director's view and delivers what they queue at the next frame.
class GlfwWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = testsupport::GLTestWindow::attach(480, 320, 480, 320);
        if (!view) GTEST_SKIP() << "no display";
        window = view->getWindow();
        g_previousKeyCalls = 0;
    }
    void TearDown() override {
        if (view) glfwSetKeyCallback(window, nullptr);
        inputtest::purgeAll();
    }

    GLViewImpl* view = nullptr;
    GLFWwindow* window = nullptr;
    std::vector<std::string> log;
};

TEST_F(GlfwWindowTest, TheViewWindowIsHookedAndItsCallbacksQueueUntilTheNextFrame) {
    // A callback installed earlier (say by an overlay) keeps being called.
    glfwSetKeyCallback(
        window, +[](GLFWwindow*, int, int, int, int) { ++g_previousKeyCalls; });
    InputDispatcher* input = InputDispatcher::getInstance();
    auto keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [this](EventKeyboard::KeyCode code, int scancode, Event*) {
        log.push_back("key " + std::to_string(int(code)) + "/" + std::to_string(scancode));
    };
    auto mouse = EventListenerMouse::create();
    mouse->onMouseMove = [this](EventMouse* e) {
        log.push_back("move " + std::to_string(int(e->getCursorX())) + "," +
                      std::to_string(int(e->getCursorY())));
    };
    ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(keyboard, 1));
    ASSERT_TRUE(input->getEventDispatcher()->addEventListenerWithFixedPriority(mouse, 1));

    Director::getInstance()->mainLoop();
    ASSERT_EQ(input->getAttachedWindow(), window);

    // What GLFW would call from inside glfwPollEvents.
    GLFWkeyfun key = glfwSetKeyCallback(window, nullptr);
    glfwSetKeyCallback(window, key);
    GLFWcursorposfun cursor = glfwSetCursorPosCallback(window, nullptr);
    glfwSetCursorPosCallback(window, cursor);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(cursor, nullptr);
    key(window, GLFW_KEY_ESCAPE, 9, GLFW_PRESS, 0);
    cursor(window, 120, 20);
    EXPECT_EQ(g_previousKeyCalls, 1);
    EXPECT_TRUE(log.empty());

    Director::getInstance()->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"key 6/9", "move 120,300"}));

    // Window zoom 2: the window is 960 x 640 pixels for the same design.
    log.clear();
    view->setFrameZoomFactor(2.0f);
    cursor(window, 480, 320);
    Director::getInstance()->mainLoop();
    EXPECT_EQ(log, (std::vector<std::string>{"move 240,160"}));

    // Purging puts the earlier callback back.
    InputDispatcher::purge();
    GLFWkeyfun restored = glfwSetKeyCallback(window, nullptr);
    EXPECT_NE(restored, key);
    restored(window, GLFW_KEY_A, 38, GLFW_PRESS, 0);
    EXPECT_EQ(g_previousKeyCalls, 2);
}

TEST_F(GlfwWindowTest, GlfwJoysticksArePolledWithoutErrors) {
    std::vector<std::string> errors;
    auto previous = Log::setSink([&errors](LogLevel level, const std::string& text) {
        if (level == LogLevel::Error) errors.push_back(text);
    });
    InputDispatcher::getInstance();
    Controller::startDiscoveryController();
    for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop();
    ASSERT_NE(InputDispatcher::getInstance()->getControllerMonitor().getSource(), nullptr);
    // A test machine has no game controllers; whatever is found is listed
    // with its layout's name.
    for (const auto& controller : Controller::getAllController()) {
        EXPECT_TRUE(controller->isConnected());
        EXPECT_FALSE(controller->getDeviceName().empty());
    }
    Log::setSink(previous);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
