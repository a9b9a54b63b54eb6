#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/core/GLView.h"

struct GLFWwindow;
struct GLFWmonitor;

namespace engine {

// Frame-buffer bits asked for when the window is made.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// What the display can hold, asked before a window is opened so that its size
// can be checked first.
struct DisplayLimits {
    // The largest window side the window system takes: X coordinates are
    // signed 16-bit numbers.
    static constexpr int MAX_WINDOW_SIDE = 32767;

    // GL_MAX_TEXTURE_SIZE of a context like the window's: no window side nor
    // render target may exceed it. 0 when no context could be made.
    int maxTextureSize = 0;
    // The current video mode size of each monitor; empty without monitors.
    std::vector<Size> monitorSizes;

    // The largest side of a window and its render targets: the texture
    // limit when known, never beyond MAX_WINDOW_SIDE.
    int64_t largestSide() const;
    // Whether a window of that size fits on some monitor (true when there is
    // none to ask).
    bool fitsMonitor(int64_t width, int64_t height) const;
};

// The window on GLFW with an OpenGL 3.3 core context (GLEW loaded). The
// frame size is the window's client area in pixels before the zoom factor;
// the window itself is frame size x zoom large. Creating the view makes its
// context current, installs the renderer (Renderer::install) and marks the
// context for lazily made GL objects; destroying it closes the window.
class GLViewImpl : public GLView {
public:
    // A window of the given frame size (zoom 1 unless given).
    static RefPtr<GLViewImpl> create(const std::string& viewName);
    static RefPtr<GLViewImpl> createWithRect(const std::string& viewName, const Rect& rect,
                                             float frameZoomFactor = 1.0f, bool resizable = false);
    static RefPtr<GLViewImpl> createWithFullScreen(const std::string& viewName);
    // A window that is never shown (tests draw into it and read it back;
    // swapBuffers leaves its back buffer alone).
    static RefPtr<GLViewImpl> createHidden(const std::string& viewName, float width, float height);

    // The limits of the display; the largest texture is known only while a
    // context is current (a window is made hidden to ask it before its size
    // is settled).
    static DisplayLimits queryDisplayLimits();

    static void setGLContextAttrs(const GLContextAttrs& attrs) { s_contextAttrs = attrs; }
    static const GLContextAttrs& getGLContextAttrs() { return s_contextAttrs; }

    ~GLViewImpl() override;

    // --- GLView ----------------------------------------------------------------
    bool isOpenGLReady() override { return _window != nullptr; }
    void pollEvents() override;
    void swapBuffers() override;
    bool windowShouldClose() override;
    void end() override;
    void setFullscreen(bool fullscreen) override;
    bool isFullscreen() const override { return _fullscreen; }
    void setCursorVisible(bool visible) override;
    void setFrameSize(float width, float height) override;
    void setFrameZoomFactor(float zoomFactor) override;
    bool enableVsync(float interval) override;

    // --- window ------------------------------------------------------------------
    // Full screen on the primary monitor at its current mode.
    void setFullscreen();
    // Back to a window of the frame size (given here: the new frame size).
    void setWindowed(float width, float height);
    bool isCursorVisible() const { return _cursorVisible; }
    void setWindowTitle(const std::string& title);
    // Shows or hides the window; a hidden window keeps its back buffer
    // after the frame (see swapBuffers).
    void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    GLFWwindow* getWindow() const { return _window; }
    // The drawable size in pixels (window size on X11).
    Size getFramebufferSize() const;
    // Makes this window's context current (and the renderer's).
    void makeContextCurrent();

protected:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable,
                      bool visible);
    bool initWithFullScreen(const std::string& viewName);

private:
    void applyWindowSize();
    void syncFramebufferSize();

    GLFWwindow* _window = nullptr;
    bool _fullscreen = false;
    bool _cursorVisible = true;
    bool _visible = true;
    Size _windowedFrameSize;  // restored when leaving full screen
    int _windowedX = 0;
    int _windowedY = 0;
    int _lastFramebufferWidth = 0;
    int _lastFramebufferHeight = 0;

    static inline GLContextAttrs s_contextAttrs;
};

}  // namespace engine
