/*
 * Carries input from GLFW's C callbacks to the engine's listeners. The static callbacks find the
 * single instance through s_instance and call its queue methods, which translate the event into
 * engine terms and store it as a variant record; poll later turns each record into an event object
 * and dispatches it. A window is let go in two ways: detachWindow restores the earlier callbacks
 * on a live window, while forgetWindow only clears fields because the window may be destroyed.
 * _windowView separates a window taken from the Director's view from one attached by hand.
 */
#include "engine/input/InputDispatcher.h"

#include "engine/render/GL.h"
// GLEW before GLFW: GLFW must not pull in the system GL header first.
#include <GLFW/glfw3.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventController.h"
#include "engine/input/GlfwJoystickSource.h"
#include "engine/input/GlfwKeyCodes.h"
#include "engine/render/GLViewImpl.h"

namespace engine {

namespace {
// Owned by getInstance and purge. The C callbacks carry no user pointer of ours, so they reach the
// object through this.
InputDispatcher* s_instance = nullptr;
}

// The GLFW callbacks: each queues a record and passes the call on.
struct InputDispatcherCallbacks {
    // Events count only for the window attached now. A window that was merely forgotten still has
    // these callbacks installed, and gets null here, so its events go nowhere.
    static InputDispatcher* target(GLFWwindow* window) {
        return s_instance && s_instance->_window == window ? s_instance : nullptr;
    }

    // The cursor in window pixels (GLFW reports screen coordinates, which
    // differ from pixels on scaled displays).
    static void cursorInPixels(GLFWwindow* window, double& x, double& y) {
        int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
        glfwGetWindowSize(window, &windowW, &windowH);
        glfwGetFramebufferSize(window, &pixelsW, &pixelsH);
        // The sizes can be zero, for instance for a minimised window; the position then stays as
        // it is and nothing is divided by zero. With a window 800 wide and a framebuffer 1600
        // wide, x = 100 becomes 200.
        if (windowW > 0 && windowH > 0 && pixelsW > 0 && pixelsH > 0) {
            x *= static_cast<double>(pixelsW) / windowW;
            y *= static_cast<double>(pixelsH) / windowH;
        }
    }

    static void key(GLFWwindow* window, int key, int scancode, int action, int mods) {
        InputDispatcher* self = target(window);
        if (!self) return;
        InputDispatcher::KeyFun previous = self->_previousKey;
        self->queueKey(key, scancode, action);
        if (previous) previous(window, key, scancode, action, mods);
    }

    static void character(GLFWwindow* window, unsigned int codepoint) {
        InputDispatcher* self = target(window);
        if (!self) return;
        InputDispatcher::CharFun previous = self->_previousChar;
        self->queueChar(codepoint);
        if (previous) previous(window, codepoint);
    }

    static void mouseButton(GLFWwindow* window, int button, int action, int mods) {
        InputDispatcher* self = target(window);
        if (!self) return;
        InputDispatcher::MouseButtonFun previous = self->_previousMouseButton;
        double x = 0.0, y = 0.0;
        // GLFW's button callback brings no position, so the cursor is asked for here and scaled
        // like a move.
        glfwGetCursorPos(window, &x, &y);
        cursorInPixels(window, x, y);
        self->queueMouseButton(button, action, static_cast<float>(x), static_cast<float>(y));
        if (previous) previous(window, button, action, mods);
    }

    static void cursorPos(GLFWwindow* window, double x, double y) {
        InputDispatcher* self = target(window);
        if (!self) return;
        InputDispatcher::CursorPosFun previous = self->_previousCursorPos;
        // The scaling works on copies, because the chained callback must get GLFW's own screen
        // coordinates.
        double px = x, py = y;
        cursorInPixels(window, px, py);
        self->queueCursorPosition(static_cast<float>(px), static_cast<float>(py));
        if (previous) previous(window, x, y);
    }

    static void scroll(GLFWwindow* window, double offsetX, double offsetY) {
        InputDispatcher* self = target(window);
        if (!self) return;
        InputDispatcher::ScrollFun previous = self->_previousScroll;
        self->queueScroll(static_cast<float>(offsetX), static_cast<float>(offsetY));
        if (previous) previous(window, offsetX, offsetY);
    }
};

InputDispatcher* InputDispatcher::getInstance() {
    if (!s_instance) s_instance = new InputDispatcher();
    // A director made after this service (tests purge it between cases)
    // gets the hook too.
    Director::getInstance()->setInputHook([] {
        // The hook looks the instance up on each call instead of capturing it: the director may
        // still hold the hook after purge has deleted the instance.
        if (s_instance) s_instance->poll();
    });
    return s_instance;
}

// Unlike getInstance, creates nothing and leaves the director's hook alone; null before the first
// use and after purge.
InputDispatcher* InputDispatcher::peekInstance() {
    return s_instance;
}

void InputDispatcher::purge() {
    InputDispatcher* instance = s_instance;
    if (!instance) return;
    // Only a window that is still the view's (or attached by hand) is known
    // to exist.
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    // A window from a view counts as alive only while that same view still reports that same
    // window. Otherwise the pointer may dangle, and the instance is deleted without any GLFW call
    // on it.
    const bool alive =
        instance->_window &&
        (!instance->_windowView || (instance->_windowView == view && view->getWindow() == instance->_window));
    if (alive) instance->detachWindow();
    delete instance;
    s_instance = nullptr;
}

InputDispatcher::InputDispatcher() : _dispatcher(EventDispatcher::create()) {}

// The dispatcher is reference counted and may outlive this object, so its listeners are dropped
// explicitly.
InputDispatcher::~InputDispatcher() {
    _dispatcher->removeAllEventListeners();
}

// --- the window -----------------------------------------------------------------

void InputDispatcher::attachWindow(GLFWwindow* window) {
    // Attaching the same window again changes nothing, which keeps the recorded earlier callbacks
    // intact.
    if (window == _window) return;
    // The old window is forgotten, not detached, since it may no longer exist. Passing null
    // therefore just lets go of the current window.
    if (_window) forgetWindow();
    if (!window) return;
    _window = window;
    _windowView = nullptr;
    _previousKey = glfwSetKeyCallback(window, &InputDispatcherCallbacks::key);
    _previousChar = glfwSetCharCallback(window, &InputDispatcherCallbacks::character);
    _previousMouseButton = glfwSetMouseButtonCallback(window, &InputDispatcherCallbacks::mouseButton);
    _previousCursorPos = glfwSetCursorPosCallback(window, &InputDispatcherCallbacks::cursorPos);
    _previousScroll = glfwSetScrollCallback(window, &InputDispatcherCallbacks::scroll);
    // The ones found may be ours from an earlier attach of this window.
    if (_previousKey == &InputDispatcherCallbacks::key) _previousKey = nullptr;
    if (_previousChar == &InputDispatcherCallbacks::character) _previousChar = nullptr;
    if (_previousMouseButton == &InputDispatcherCallbacks::mouseButton) _previousMouseButton = nullptr;
    if (_previousCursorPos == &InputDispatcherCallbacks::cursorPos) _previousCursorPos = nullptr;
    if (_previousScroll == &InputDispatcherCallbacks::scroll) _previousScroll = nullptr;
    // A source that was set beforehand is kept. The flag records that this one was installed here,
    // so that forgetWindow removes only its own.
    if (!_controllers.getSource()) {
        _controllers.setSource(std::make_unique<GlfwJoystickSource>());
        _sourceFromWindow = true;
    }
}

void InputDispatcher::detachWindow() {
    if (!_window) return;
    // Each setter puts back what attachWindow found, which may be null for no callback. This must
    // precede forgetWindow, which clears both the window and the saved pointers.
    glfwSetKeyCallback(_window, _previousKey);
    glfwSetCharCallback(_window, _previousChar);
    glfwSetMouseButtonCallback(_window, _previousMouseButton);
    glfwSetCursorPosCallback(_window, _previousCursorPos);
    glfwSetScrollCallback(_window, _previousScroll);
    forgetWindow();
}

// Drops the window without calling GLFW on it (it may be destroyed already).
void InputDispatcher::forgetWindow() {
    _window = nullptr;
    _windowView = nullptr;
    _previousKey = nullptr;
    _previousChar = nullptr;
    _previousMouseButton = nullptr;
    _previousCursorPos = nullptr;
    _previousScroll = nullptr;
    if (_sourceFromWindow) {
        // GLFW may be shut down with its last window.
        _controllers.setSource(nullptr);
        _sourceFromWindow = false;
    }
}

void InputDispatcher::followViewWindow() {
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    GLFWwindow* viewWindow = view ? view->getWindow() : nullptr;
    // Also reached when the view is missing or is not a GLViewImpl. A window attached by hand has
    // no _windowView and stays attached.
    if (!viewWindow) {
        if (_windowView) forgetWindow();  // the view closed its window
        return;
    }
    // Comparing the window alone would not do: a new view could get a window at the address of a
    // destroyed one, and the callbacks would be missing from it.
    if (viewWindow == _window && view == _windowView) return;
    // A window that came from another view is gone with it (its address may
    // even be reused): forget it rather than touch it. A window attached by
    // hand that is the view's own is kept as it is.
    if (_window && (_windowView || _window != viewWindow)) forgetWindow();
    attachWindow(viewWindow);
    // Set after attachWindow, which resets it to null. When the window was already attached by
    // hand, that call returns early and this line alone ties it to the view.
    _windowView = view;
}

// --- queueing -------------------------------------------------------------------------

void InputDispatcher::queueKey(int glfwKey, int scancode, int glfwAction) {
    // GLFW_PRESS needs no test of its own, being the default. Keys without a code are queued too,
    // as KEY_NONE with their scancode.
    EventKeyboard::Action action = EventKeyboard::Action::PRESSED;
    if (glfwAction == GLFW_RELEASE) action = EventKeyboard::Action::RELEASED;
    if (glfwAction == GLFW_REPEAT) action = EventKeyboard::Action::REPEAT;
    _queue.emplace_back(KeyRecord{action, GlfwKeyCodes::toKeyCode(glfwKey), scancode});
}

void InputDispatcher::queueChar(unsigned int codepoint) {
    _queue.emplace_back(CharRecord{codepoint});
}

void InputDispatcher::queueMouseButton(int glfwButton, int glfwAction, float windowX, float windowY) {
    // Refused before _lastCursor is touched, so an invalid button leaves no trace.
    if (glfwButton < 0 || glfwButton > GLFW_MOUSE_BUTTON_LAST) return;
    _lastCursor = toDesign(windowX, windowY);
    const auto type = glfwAction == GLFW_RELEASE ? EventMouse::MouseEventType::MOUSE_UP
                                                 : EventMouse::MouseEventType::MOUSE_DOWN;
    _queue.emplace_back(
        MouseRecord{type, static_cast<EventMouse::MouseButton>(glfwButton), _lastCursor, Vec2()});
}

void InputDispatcher::queueCursorPosition(float windowX, float windowY) {
    _lastCursor = toDesign(windowX, windowY);
    _queue.emplace_back(MouseRecord{EventMouse::MouseEventType::MOUSE_MOVE,
                                    EventMouse::MouseButton::BUTTON_UNSET, _lastCursor, Vec2()});
}

// A scroll comes without a position, so the record takes the cursor left by the latest move or
// button. An offset of (0, 1) is queued as (0, -1).
void InputDispatcher::queueScroll(float offsetX, float offsetY) {
    // The game reads a wheel turned up as a negative amount.
    _queue.emplace_back(MouseRecord{EventMouse::MouseEventType::MOUSE_SCROLL,
                                    EventMouse::MouseButton::BUTTON_UNSET, _lastCursor,
                                    Vec2(offsetX, -offsetY)});
}

Vec2 InputDispatcher::toDesign(float windowX, float windowY) const {
    const GLView* view = Director::getInstance()->getOpenGLView();
    // Without a view there is no design resolution to convert to, and the window position passes
    // through unchanged.
    if (!view) return {windowX, windowY};
    return view->convertWindowToDesign(windowX, windowY);
}

// --- once a frame ---------------------------------------------------------------------------

void InputDispatcher::poll() {
    // The window is settled first, which may also install or drop the joystick source that the
    // controller poll below uses. Listeners are pruned last, after both rounds of dispatching.
    followViewWindow();
    deliverQueuedEvents();
    _controllers.poll(_dispatcher.get());
    _dispatcher->pruneListeners();
}

void InputDispatcher::deliverQueuedEvents() {
    if (_queue.empty()) return;
    // Listeners may queue (or poll the window) while being called: those
    // records wait for the next delivery.
    std::vector<Record> records;
    records.swap(_queue);
    // From here the loop uses only locals, the swapped-out records and its own reference to the
    // dispatcher, so a listener that queues more input cannot disturb the iteration.
    RefPtr<EventDispatcher> dispatcher = _dispatcher;
    for (const Record& record : records) {
        if (const auto* key = std::get_if<KeyRecord>(&record)) {
            // The event lives on the stack for one dispatch, so a listener must not keep its
            // address.
            EventKeyboard event(key->action, key->keyCode, key->scancode);
            dispatcher->dispatchEvent(&event);
        } else if (const auto* ch = std::get_if<CharRecord>(&record)) {
            EventKeyboard event(ch->codepoint);
            dispatcher->dispatchEvent(&event);
        } else if (const auto* mouse = std::get_if<MouseRecord>(&record)) {
            EventMouse event(mouse->type);
            event.setMouseButton(mouse->button);
            event.setCursorPosition(mouse->cursor.x, mouse->cursor.y);
            event.setScrollData(mouse->scroll.x, mouse->scroll.y);
            dispatcher->dispatchEvent(&event);
        }
    }
}

}  // namespace engine
