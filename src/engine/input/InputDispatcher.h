#pragma once

#include <variant>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/input/ControllerMonitor.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventMouse.h"

struct GLFWwindow;

namespace engine {

class GLViewImpl;

// The engine's input service. It owns the EventDispatcher that the
// keyboard, mouse and controller listeners register with, and the
// controller slots. The window's GLFW key, character, mouse-button, cursor
// and scroll callbacks only queue records; the Director's input hook
// (installed by getInstance) runs poll() once a frame right after the
// window is polled: the queue is delivered in arrival order, then the
// controllers are polled. Listeners are therefore called only between
// frames, never in the middle of a frame (also when the window is polled
// outside the loop, e.g. while it changes size).
//
// The window of the Director's GL view is attached automatically at the
// next poll; attachWindow does it at once. The callbacks chain to the ones
// installed before them.
class InputDispatcher {
public:
    static InputDispatcher* getInstance();
    // Restores the window's callbacks when the window is still the view's,
    // drops every listener and controller (tests call it between cases).
    static void purge();
    static InputDispatcher* peekInstance();

    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    EventDispatcher* getEventDispatcher() const { return _dispatcher.get(); }
    ControllerMonitor& getControllerMonitor() { return _controllers; }

    // --- the window ------------------------------------------------------------
    // Installs the callbacks on the window (GLFW must be initialised). With
    // no joystick source yet, GLFW's becomes the source.
    void attachWindow(GLFWwindow* window);
    // Puts the callbacks found at attach time back (the window must still
    // exist).
    void detachWindow();
    GLFWwindow* getAttachedWindow() const { return _window; }

    // --- queueing (what the callbacks do; tests call these directly) --------------
    // A GLFW key action (GLFW_PRESS, GLFW_RELEASE, GLFW_REPEAT).
    void queueKey(int glfwKey, int scancode, int glfwAction);
    void queueChar(unsigned int codepoint);
    // Window positions are pixels of the window (zoom included), origin at
    // the top-left; they are turned into design coordinates when queued.
    void queueMouseButton(int glfwButton, int glfwAction, float windowX, float windowY);
    void queueCursorPosition(float windowX, float windowY);
    // GLFW scroll offsets (y positive when the wheel turns up).
    void queueScroll(float offsetX, float offsetY);
    size_t getQueuedCount() const { return _queue.size(); }

    // --- once a frame ------------------------------------------------------------------
    // Follows the view's window, delivers the queue, polls the controllers.
    void poll();
    void deliverQueuedEvents();

private:
    InputDispatcher();
    ~InputDispatcher();

    struct KeyRecord {
        EventKeyboard::Action action;
        EventKeyboard::KeyCode keyCode;
        int scancode;
    };
    struct CharRecord {
        unsigned int codepoint;
    };
    struct MouseRecord {
        EventMouse::MouseEventType type;
        EventMouse::MouseButton button;
        Vec2 cursor;
        Vec2 scroll;
    };
    using Record = std::variant<KeyRecord, CharRecord, MouseRecord>;

    void followViewWindow();
    void forgetWindow();
    Vec2 toDesign(float windowX, float windowY) const;

    RefPtr<EventDispatcher> _dispatcher;
    ControllerMonitor _controllers;
    std::vector<Record> _queue;
    Vec2 _lastCursor;  // design coordinates

    GLFWwindow* _window = nullptr;
    const GLViewImpl* _windowView = nullptr;  // the view the window came from, if any
    bool _sourceFromWindow = false;

    // The callbacks found at attach time (GLFW's callback types), called
    // after ours.
    using KeyFun = void (*)(GLFWwindow*, int, int, int, int);
    using CharFun = void (*)(GLFWwindow*, unsigned int);
    using MouseButtonFun = void (*)(GLFWwindow*, int, int, int);
    using CursorPosFun = void (*)(GLFWwindow*, double, double);
    using ScrollFun = void (*)(GLFWwindow*, double, double);
    KeyFun _previousKey = nullptr;
    CharFun _previousChar = nullptr;
    MouseButtonFun _previousMouseButton = nullptr;
    CursorPosFun _previousCursorPos = nullptr;
    ScrollFun _previousScroll = nullptr;

    friend struct InputDispatcherCallbacks;
};

}  // namespace engine
