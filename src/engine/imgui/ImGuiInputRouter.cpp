#include "engine/imgui/ImGuiInputRouter.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "engine/render/GL.h"
// GLEW before GLFW: GLFW must not pull in the system GL header first.
#include <GLFW/glfw3.h>

#include "engine/core/Director.h"
#include "imgui.h"
#include "imgui_impl_glfw.h"

namespace engine {
namespace {

// The callbacks after ours for one kind of event, nearest first. depth counts
// our calls in progress: the first forwards to next[0]; when a callback down
// the chain calls back into ours (it chained to us when it was installed),
// the re-entry forwards to next[1], and so on.
template <class Fun>
struct Slot {
    using Setter = Fun (*)(GLFWwindow*, Fun);

    std::vector<Fun> next;
    size_t depth = 0;

    template <class... Args>
    void callNext(GLFWwindow* window, Args... args) {
        if (depth >= next.size()) return;
        Fun fun = next[depth];
        ++depth;
        fun(window, args...);
        --depth;
    }

    void install(GLFWwindow* window, Fun ours, Setter set) {
        next.clear();
        Fun previous = set(window, ours);
        if (previous && previous != ours) next.push_back(previous);
    }

    // Ours first again; whatever took the first place is chained first.
    void refront(GLFWwindow* window, Fun ours, Setter set) {
        Fun head = set(window, ours);
        if (head == ours) return;
        if (!head) {
            // Everything was taken off the window, ours included.
            next.clear();
            return;
        }
        next.erase(std::remove(next.begin(), next.end(), head), next.end());
        next.insert(next.begin(), head);
    }

    // Puts the next callback back in our place. When another callback sits in
    // front of ours, it stays there and ours keeps passing events on.
    void uninstall(GLFWwindow* window, Fun ours, Setter set) {
        Fun head = set(window, next.empty() ? nullptr : next.front());
        if (head != ours) {
            set(window, head);
            return;
        }
        next.clear();
    }
};

struct Chain {
    GLFWwindow* window = nullptr;
    bool active = false;  // ImGui hears the events (else ours only pass them on)
    Slot<GLFWkeyfun> key;
    Slot<GLFWcharfun> character;
    Slot<GLFWmousebuttonfun> mouseButton;
    Slot<GLFWcursorposfun> cursorPos;
    Slot<GLFWscrollfun> scroll;
    Slot<GLFWcursorenterfun> cursorEnter;
    Slot<GLFWwindowfocusfun> focus;
};

Chain& chain() {
    static Chain c;
    return c;
}

// A press withheld from the game sets its bit; the matching release (and any
// repeat) is then withheld too and clears it. Presses the game heard, also
// those from before the router was attached, keep reaching it.
template <size_t N>
bool pressReachesGame(std::bitset<N>& withheld, int index, int action, bool capturing) {
    const bool tracked = index >= 0 && static_cast<size_t>(index) < N;
    if (!tracked) return !capturing;
    if (action == GLFW_PRESS) {
        withheld[index] = capturing;
        return !capturing;
    }
    const bool wasWithheld = withheld[index];
    if (action == GLFW_RELEASE) withheld[index] = false;
    return !wasWithheld;
}

}  // namespace

// The GLFW callbacks: ImGui first (unless only passing on), then the chain.
struct ImGuiInputRouter::Callbacks {
    // The router when this call comes from GLFW (not from down the chain) and
    // ImGui listens.
    template <class Fun>
    static ImGuiInputRouter* listener(const Slot<Fun>& slot) {
        return slot.depth == 0 && chain().active ? &ImGuiInputRouter::getInstance() : nullptr;
    }

    static void key(GLFWwindow* window, int key, int scancode, int action, int mods) {
        Chain& c = chain();
        if (window != c.window) return;
        if (ImGuiInputRouter* r = listener(c.key)) {
            ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
            if (!pressReachesGame(r->_keysWithheld, key, action, r->isCapturingKeyboard())) return;
        }
        c.key.callNext(window, key, scancode, action, mods);
    }

    static void character(GLFWwindow* window, unsigned int codepoint) {
        Chain& c = chain();
        if (window != c.window) return;
        if (ImGuiInputRouter* r = listener(c.character)) {
            ImGui_ImplGlfw_CharCallback(window, codepoint);
            if (r->isCapturingKeyboard()) return;
        }
        c.character.callNext(window, codepoint);
    }

    static void mouseButton(GLFWwindow* window, int button, int action, int mods) {
        Chain& c = chain();
        if (window != c.window) return;
        if (ImGuiInputRouter* r = listener(c.mouseButton)) {
            if (button >= 0 && button < kMouseButtons) {
                r->_buttonDown[button] = action == GLFW_PRESS;
                if (action == GLFW_PRESS) r->_buttonJustPressed[button] = true;
            }
            if (!pressReachesGame(r->_buttonsWithheld, button, action, r->isCapturingMouse())) return;
        }
        c.mouseButton.callNext(window, button, action, mods);
    }

    static void cursorPos(GLFWwindow* window, double x, double y) {
        Chain& c = chain();
        if (window != c.window) return;
        if (ImGuiInputRouter* r = listener(c.cursorPos)) {
            r->_cursorKnown = true;
            r->_cursorInside = true;
            r->_cursorX = x;
            r->_cursorY = y;
        }
        c.cursorPos.callNext(window, x, y);
    }

    static void scroll(GLFWwindow* window, double offsetX, double offsetY) {
        Chain& c = chain();
        if (window != c.window) return;
        if (ImGuiInputRouter* r = listener(c.scroll)) {
            ImGui_ImplGlfw_ScrollCallback(window, offsetX, offsetY);
            if (r->isCapturingMouse()) return;
        }
        c.scroll.callNext(window, offsetX, offsetY);
    }

    static void cursorEnter(GLFWwindow* window, int entered) {
        Chain& c = chain();
        if (window != c.window) return;
        if (ImGuiInputRouter* r = listener(c.cursorEnter)) {
            ImGui_ImplGlfw_CursorEnterCallback(window, entered);
            if (!entered) {
                r->_cursorKnown = true;
                r->_cursorInside = false;
            }
        }
        c.cursorEnter.callNext(window, entered);
    }

    static void focus(GLFWwindow* window, int focused) {
        Chain& c = chain();
        if (window != c.window) return;
        if (listener(c.focus)) ImGui_ImplGlfw_WindowFocusCallback(window, focused);
        c.focus.callNext(window, focused);
    }
};

ImGuiInputRouter& ImGuiInputRouter::getInstance() {
    static ImGuiInputRouter router;
    return router;
}

void ImGuiInputRouter::attach(GLFWwindow* window) {
    Chain& c = chain();
    if (c.window == window && c.active) return;
    if (c.window && c.window != window) forget();
    if (!window) return;
    resetState();
    if (c.window != window) {
        c.window = window;
        c.key.install(window, &Callbacks::key, &glfwSetKeyCallback);
        c.character.install(window, &Callbacks::character, &glfwSetCharCallback);
        c.mouseButton.install(window, &Callbacks::mouseButton, &glfwSetMouseButtonCallback);
        c.cursorPos.install(window, &Callbacks::cursorPos, &glfwSetCursorPosCallback);
        c.scroll.install(window, &Callbacks::scroll, &glfwSetScrollCallback);
        c.cursorEnter.install(window, &Callbacks::cursorEnter, &glfwSetCursorEnterCallback);
        c.focus.install(window, &Callbacks::focus, &glfwSetWindowFocusCallback);
    } else {
        // Ours stayed on this window after a detach (something sat in front).
        refront();
    }
    c.active = true;
}

void ImGuiInputRouter::detach() {
    Chain& c = chain();
    if (!c.window) return;
    c.active = false;
    c.key.uninstall(c.window, &Callbacks::key, &glfwSetKeyCallback);
    c.character.uninstall(c.window, &Callbacks::character, &glfwSetCharCallback);
    c.mouseButton.uninstall(c.window, &Callbacks::mouseButton, &glfwSetMouseButtonCallback);
    c.cursorPos.uninstall(c.window, &Callbacks::cursorPos, &glfwSetCursorPosCallback);
    c.scroll.uninstall(c.window, &Callbacks::scroll, &glfwSetScrollCallback);
    c.cursorEnter.uninstall(c.window, &Callbacks::cursorEnter, &glfwSetCursorEnterCallback);
    c.focus.uninstall(c.window, &Callbacks::focus, &glfwSetWindowFocusCallback);
    resetState();
}

void ImGuiInputRouter::forget() {
    chain() = Chain();
    resetState();
}

GLFWwindow* ImGuiInputRouter::getWindow() const {
    return chain().window;
}

bool ImGuiInputRouter::isAttached() const {
    return chain().window && chain().active;
}

void ImGuiInputRouter::refront() {
    Chain& c = chain();
    if (!c.window) return;
    c.key.refront(c.window, &Callbacks::key, &glfwSetKeyCallback);
    c.character.refront(c.window, &Callbacks::character, &glfwSetCharCallback);
    c.mouseButton.refront(c.window, &Callbacks::mouseButton, &glfwSetMouseButtonCallback);
    c.cursorPos.refront(c.window, &Callbacks::cursorPos, &glfwSetCursorPosCallback);
    c.scroll.refront(c.window, &Callbacks::scroll, &glfwSetScrollCallback);
    c.cursorEnter.refront(c.window, &Callbacks::cursorEnter, &glfwSetCursorEnterCallback);
    c.focus.refront(c.window, &Callbacks::focus, &glfwSetWindowFocusCallback);
}

void ImGuiInputRouter::applyMouseState(ImGuiIO& io) {
    // Until the first cursor event, the backend's own reading stands.
    if (_cursorKnown) {
        io.MousePos = _cursorInside ? ImVec2(static_cast<float>(_cursorX), static_cast<float>(_cursorY))
                                    : ImVec2(-FLT_MAX, -FLT_MAX);
    }
    constexpr int imguiButtons = static_cast<int>(sizeof(io.MouseDown) / sizeof(io.MouseDown[0]));
    for (int i = 0; i < kMouseButtons && i < imguiButtons; ++i) {
        // A press and release within one frame still shows as one frame held.
        io.MouseDown[i] = _buttonDown[i] || _buttonJustPressed[i];
        _buttonJustPressed[i] = false;
    }
}

void ImGuiInputRouter::setCapture(bool mouse, bool keyboard, unsigned int directorFrame) {
    _captureMouse = mouse;
    _captureKeyboard = keyboard;
    _captureFrame = directorFrame;
    _hasCapture = true;
}

bool ImGuiInputRouter::captureValid() const {
    if (!_hasCapture || !chain().active) return false;
    const unsigned int now = Director::getInstance()->getTotalFrames();
    return now >= _captureFrame && now - _captureFrame <= 1;
}

bool ImGuiInputRouter::isCapturingMouse() const {
    return _captureMouse && captureValid();
}

bool ImGuiInputRouter::isCapturingKeyboard() const {
    return _captureKeyboard && captureValid();
}

void ImGuiInputRouter::resetState() {
    _captureMouse = _captureKeyboard = _hasCapture = false;
    _captureFrame = 0;
    _cursorKnown = _cursorInside = false;
    _cursorX = _cursorY = 0.0;
    std::fill(std::begin(_buttonDown), std::end(_buttonDown), false);
    std::fill(std::begin(_buttonJustPressed), std::end(_buttonJustPressed), false);
    _buttonsWithheld.reset();
    _keysWithheld.reset();
}

}  // namespace engine
