#pragma once

#include <bitset>
#include <cstdint>

struct GLFWwindow;
struct ImGuiIO;

namespace engine {

// Puts ImGui in front of a window's GLFW input callbacks.
//
// Every event reaches ImGui: keys, characters, the wheel, focus and
// enter/leave through ImGui's GLFW backend; the cursor and the mouse buttons
// are tracked here and handed to ImGui each frame (applyMouseState), so a
// click shorter than a frame is not lost and events fed through the
// callbacks count as real ones.
//
// The callbacks that were installed before (the game's input) are called
// after ours and hear an event unless ImGui took it:
//   - mouse buttons and the wheel while ImGui wants the mouse (the cursor is
//     over one of its windows, or a modal popup is open);
//   - keys and characters while an ImGui text field has the keyboard.
// A release or a key repeat goes to the game exactly when its press did, so
// neither side keeps a key or button held. Cursor moves, enter/leave and
// focus changes always go on. The capture flags count only while ImGui drew
// a frame in the current or the previous director frame: an ImGui layer that
// stops drawing never swallows input.
//
// Someone may install callbacks after ours (the input library attaches when
// the view's window changes). Each frame refront() puts ours first again and
// chains theirs after; a chain that leads back to us is followed one step
// further down instead of looping.
//
// GLFW callbacks are plain functions, so there is one router for the process
// (one window).
class ImGuiInputRouter {
public:
    static ImGuiInputRouter& getInstance();

    ImGuiInputRouter(const ImGuiInputRouter&) = delete;
    ImGuiInputRouter& operator=(const ImGuiInputRouter&) = delete;

    // Installs the callbacks in front of the window's current ones. ImGui's
    // GLFW backend must be initialised for this window.
    void attach(GLFWwindow* window);
    // Takes the callbacks off a window that still exists (when something
    // was installed in front of ours, ours stay and only pass events on).
    void detach();
    // Drops a window that may be destroyed already, without calling GLFW.
    void forget();
    GLFWwindow* getWindow() const;
    bool isAttached() const;

    // Called once per ImGui frame, before ImGui's NewFrame.
    void refront();
    // After the backend's NewFrame: cursor and buttons as tracked.
    void applyMouseState(ImGuiIO& io);
    // After the ImGui frame: what ImGui wants, stamped with the director's
    // frame number.
    void setCapture(bool mouse, bool keyboard, unsigned int directorFrame);

    // Whether the game is being kept from the mouse buttons / keys now.
    bool isCapturingMouse() const;
    bool isCapturingKeyboard() const;

private:
    struct Callbacks;
    friend struct Callbacks;

    ImGuiInputRouter() = default;
    bool captureValid() const;
    void resetState();

    static constexpr int kMouseButtons = 8;
    static constexpr int kKeys = 512;

    bool _captureMouse = false;
    bool _captureKeyboard = false;
    bool _hasCapture = false;
    unsigned int _captureFrame = 0;

    bool _cursorKnown = false;
    bool _cursorInside = false;
    double _cursorX = 0.0;
    double _cursorY = 0.0;
    bool _buttonDown[kMouseButtons] = {};
    bool _buttonJustPressed[kMouseButtons] = {};
    // Presses kept from the game, so that their releases are kept too.
    std::bitset<kMouseButtons> _buttonsWithheld;
    std::bitset<kKeys> _keysWithheld;
};

}  // namespace engine
