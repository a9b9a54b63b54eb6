#pragma once

#include <functional>
#include <map>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/InputDispatcher.h"
#include "engine/input/JoystickSource.h"

namespace inputtest {

// A window without a window: pollEvents runs what the test queues there,
// the way GLFW runs the input callbacks inside glfwPollEvents.
class FakeGLView : public engine::GLView {
public:
    FakeGLView() = default;
    bool isOpenGLReady() override { return true; }
    void pollEvents() override {
        ++polls;
        if (onPoll) onPoll();
    }
    void swapBuffers() override {}
    bool windowShouldClose() override { return false; }
    void end() override {}
    void setFullscreen(bool) override {}
    bool isFullscreen() const override { return false; }
    void setCursorVisible(bool) override {}

    std::function<void()> onPoll;
    int polls = 0;
};

// Joystick slots the test fills in; absent slots read as no device.
class FakeJoystickSource : public engine::JoystickSource {
public:
    bool read(int slot, engine::JoystickState& state) override {
        auto it = devices.find(slot);
        if (it == devices.end()) return false;
        state = it->second;
        return true;
    }
    std::map<int, engine::JoystickState> devices;
};

// Purges the input service and the director around each test.
inline void purgeAll() {
    engine::InputDispatcher::purge();
    engine::Director::purge();
}

}  // namespace inputtest
