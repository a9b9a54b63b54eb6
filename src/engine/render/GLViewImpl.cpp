/*
 * Opens a GLFW window with an OpenGL 3.3 core context and keeps the engine's frame size in step
 * with it. Creation checks the size, starts GLFW, makes the window, loads the GL functions,
 * announces the context and then installs the renderer. Frame size times zoom gives the window
 * size; syncFramebufferSize goes the other way and divides the drawable size by the zoom. A count
 * of open windows, shared by the views, decides when GLFW is started and stopped.
 */
#include "engine/render/GLViewImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GL.h"
// GLEW before GLFW: GLFW must not pull in the system GL header first.
#include <GLFW/glfw3.h>

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// It goes up once a window exists and down after one is destroyed, before releaseGlfw reads it.
int& openWindows() {
    static int count = 0;
    return count;
}

void glfwErrorCallback(int code, const char* description) {
    Log::error("GLFW error %d: %s", code, description ? description : "");
}

bool initGlfw() {
    if (openWindows() > 0) return true;
    // GLFW accepts the callback before it is started, so errors of glfwInit itself are logged too.
    glfwSetErrorCallback(glfwErrorCallback);
    if (!glfwInit()) {
        Log::error("GLViewImpl: GLFW cannot start (no display?)");
        return false;
    }
    return true;
}

// Call it after lowering the count. glfwTerminate destroys remaining windows, so it must wait for
// the last one.
void releaseGlfw() {
    if (openWindows() == 0) glfwTerminate();
}

// Whether a frame side at a zoom makes a window side the window system
// takes: at least one pixel, at most DisplayLimits::MAX_WINDOW_SIDE.
bool windowSideFits(float side, float zoom) {
    // A side of 960 at zoom 0.5 gives 480 and fits; a side of 1 at zoom 0.4 rounds to 0 and does
    // not. NaN fails both comparisons and is refused.
    const double pixels = std::round(static_cast<double>(side) * static_cast<double>(zoom));
    return pixels >= 1.0 && pixels <= DisplayLimits::MAX_WINDOW_SIDE;
}

bool windowFits(float width, float height, float zoom) {
    return windowSideFits(width, zoom) && windowSideFits(height, zoom);
}

}  // namespace

int64_t DisplayLimits::largestSide() const {
    // A texture size of 0 means it is not known, and then the window limit alone counts.
    return maxTextureSize > 0 ? std::min(maxTextureSize, MAX_WINDOW_SIDE) : MAX_WINDOW_SIDE;
}

// Both sides must fit the same monitor: 1900x1900 fits neither a 1920x1080 nor a 1080x1920 one.
// With no monitor known, any size passes.
bool DisplayLimits::fitsMonitor(int64_t width, int64_t height) const {
    if (monitorSizes.empty()) return true;
    for (const Size& monitor : monitorSizes)
        if (width <= static_cast<int64_t>(monitor.width) && height <= static_cast<int64_t>(monitor.height))
            return true;
    return false;
}

DisplayLimits GLViewImpl::queryDisplayLimits() {
    DisplayLimits limits;
    if (!initGlfw()) return limits;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]))
            limits.monitorSizes.emplace_back(static_cast<float>(mode->width),
                                             static_cast<float>(mode->height));
    }
    // GL can be asked only while a context exists; otherwise the texture size keeps its default.
    if (GLContext::isActive()) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        limits.maxTextureSize = size;
    }
    // Stops GLFW again if it was started just for this query; with a window open it does nothing.
    releaseGlfw();
    return limits;
}

RefPtr<GLViewImpl> GLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f, false);
}

RefPtr<GLViewImpl> GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect,
                                              float frameZoomFactor, bool resizable) {
    RefPtr<GLViewImpl> view(new GLViewImpl());
    return view->initWithRect(viewName, rect, frameZoomFactor, resizable, true) ? view : nullptr;
}

RefPtr<GLViewImpl> GLViewImpl::createWithFullScreen(const std::string& viewName) {
    RefPtr<GLViewImpl> view(new GLViewImpl());
    return view->initWithFullScreen(viewName) ? view : nullptr;
}

RefPtr<GLViewImpl> GLViewImpl::createHidden(const std::string& viewName, float width, float height) {
    RefPtr<GLViewImpl> view(new GLViewImpl());
    return view->initWithRect(viewName, Rect(0, 0, width, height), 1.0f, false, false) ? view : nullptr;
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                              bool resizable, bool visible) {
    // Written as a negated test so that NaN also falls back to 1.
    if (!(frameZoomFactor > 0.0f)) frameZoomFactor = 1.0f;
    // Checked before GLFW starts, so a refusal has nothing to undo.
    if (!windowFits(rect.size.width, rect.size.height, frameZoomFactor)) {
        Log::error("GLViewImpl: window size %gx%g at zoom %g refused", static_cast<double>(rect.size.width),
                   static_cast<double>(rect.size.height), static_cast<double>(frameZoomFactor));
        return false;
    }
    if (!initGlfw()) return false;
    setViewName(viewName);
    _visible = visible;
    _frameZoomFactor = frameZoomFactor;

    // Hints stay set between windows, so those of an earlier view are cleared first.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RED_BITS, s_contextAttrs.redBits);
    glfwWindowHint(GLFW_GREEN_BITS, s_contextAttrs.greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, s_contextAttrs.blueBits);
    glfwWindowHint(GLFW_ALPHA_BITS, s_contextAttrs.alphaBits);
    glfwWindowHint(GLFW_DEPTH_BITS, s_contextAttrs.depthBits);
    glfwWindowHint(GLFW_STENCIL_BITS, s_contextAttrs.stencilBits);
    glfwWindowHint(GLFW_SAMPLES, s_contextAttrs.multisamplingCount);
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);

    const int width = static_cast<int>(std::lround(rect.size.width * frameZoomFactor));
    const int height = static_cast<int>(std::lround(rect.size.height * frameZoomFactor));
    _window = glfwCreateWindow(width, height, viewName.c_str(), nullptr, nullptr);
    if (!_window) {
        Log::error("GLViewImpl: no window with an OpenGL 3.3 core context");
        releaseGlfw();
        return false;
    }
    ++openWindows();
    glfwMakeContextCurrent(_window);
    // glewInit needs the context made current above. The flag makes older GLEW releases load core
    // profile functions that they would otherwise skip.
    glewExperimental = GL_TRUE;
    const GLenum glewStatus = glewInit();
    // GLEW probes entry points the core profile lacks; drop that error.
    glGetError();
    if (glewStatus != GLEW_OK) {
        Log::error("GLViewImpl: GLEW cannot load OpenGL: %s",
                   reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
        // Undone by hand because the context has not been announced yet. The null pointer keeps
        // the destructor from destroying the window a second time.
        glfwDestroyWindow(_window);
        _window = nullptr;
        --openWindows();
        releaseGlfw();
        return false;
    }
    // Swapping does not wait for the display until the loop asks for it
    // (enableVsync): tests and tools draw as fast as they can.
    glfwSwapInterval(0);
    GLContext::contextCreated();

    _windowedFrameSize = rect.size;
    // The base version only records the size; the override would resize the window. The sync that
    // follows replaces it with what the window really got.
    GLView::setFrameSize(rect.size.width, rect.size.height);
    syncFramebufferSize();
    Renderer::install();
    return true;
}

bool GLViewImpl::initWithFullScreen(const std::string& viewName) {
    if (!initGlfw()) return false;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // Without a video mode the view opens at 960x640, and setFullscreen below then leaves it as a
    // window.
    const Rect rect = mode ? Rect(0, 0, float(mode->width), float(mode->height)) : Rect(0, 0, 960, 640);
    if (!initWithRect(viewName, rect, 1.0f, false, true)) {
        releaseGlfw();
        return false;
    }
    setFullscreen(true);
    return true;
}

GLViewImpl::~GLViewImpl() {
    // After end() the pointer is null, so the teardown runs once.
    if (_window) {
        glfwDestroyWindow(_window);
        _window = nullptr;
        GLContext::contextDestroyed();
        --openWindows();
        releaseGlfw();
    }
}

void GLViewImpl::makeContextCurrent() {
    if (_window) glfwMakeContextCurrent(_window);
}

void GLViewImpl::pollEvents() {
    if (!_window) return;
    glfwPollEvents();
    // Picks up a resize that the events just brought.
    syncFramebufferSize();
}

void GLViewImpl::swapBuffers() {
    // A hidden window is never shown: its back buffer stays readable after
    // the frame (tests read the picture back).
    if (_window && _visible) glfwSwapBuffers(_window);
}

bool GLViewImpl::enableVsync(float interval) {
    if (!_window) return false;
    glfwMakeContextCurrent(_window);
    // A hidden window never swaps; nothing would wait.
    int swaps = 0;
    if (_visible && interval > 0.0f &&
        (glfwExtensionSupported("GLX_EXT_swap_control") || glfwExtensionSupported("GLX_MESA_swap_control") ||
         glfwExtensionSupported("GLX_SGI_swap_control"))) {
        GLFWmonitor* monitor = glfwGetWindowMonitor(_window);
        // A window that is not full screen has no monitor of its own, so the primary one's rate is
        // taken.
        if (!monitor) monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        // Refreshes per frame: 1 at 60 Hz for 1/60 s, 2 at 120 Hz. A rate that
        // is no whole multiple (144 Hz) cannot pace the game's fixed step.
        const double perFrame = mode ? mode->refreshRate * static_cast<double>(interval) : 0.0;
        const double whole = std::round(perFrame);
        // The 2% margin lets 59 Hz pass for 1/60 s: 0.983 is within 0.02 of 1. At 144 Hz the
        // result is 2.4, which is 0.4 away from 2 where 0.04 is allowed, so swaps stays 0.
        if (whole >= 1.0 && std::abs(perFrame - whole) <= 0.02 * whole) swaps = static_cast<int>(whole);
    }
    glfwSwapInterval(swaps);
    Log::info("GLViewImpl: %s", swaps ? "frames wait for the display" : "no waiting for the display");
    return swaps > 0;
}

bool GLViewImpl::windowShouldClose() {
    // A view without a window reports true, so a loop that tests this ends after end().
    return !_window || glfwWindowShouldClose(_window);
}

void GLViewImpl::end() {
    if (!_window) return;
    glfwSetWindowShouldClose(_window, GLFW_TRUE);
    glfwDestroyWindow(_window);
    _window = nullptr;
    GLContext::contextDestroyed();
    --openWindows();
    releaseGlfw();
}

Size GLViewImpl::getFramebufferSize() const {
    if (!_window) return Size::ZERO;
    int w = 0, h = 0;
    glfwGetFramebufferSize(_window, &w, &h);
    return Size(float(w), float(h));
}

// The window may be resized behind our back (window manager, full screen):
// the frame size follows the drawable size.
void GLViewImpl::syncFramebufferSize() {
    if (!_window) return;
    int w = 0, h = 0;
    glfwGetFramebufferSize(_window, &w, &h);
    if (w <= 0 || h <= 0) return;  // minimised
    // Nothing changed since the last call. Callers that need the frame size worked out again set
    // the remembered size to 0 first, which no drawable size that gets this far can equal.
    if (w == _lastFramebufferWidth && h == _lastFramebufferHeight) return;
    _lastFramebufferWidth = w;
    _lastFramebufferHeight = h;
    // A drawable of 1920x1280 at zoom 2 gives a frame of 960x640. The base version is called
    // because the override would resize the window and come back here.
    GLView::setFrameSize(float(w) / _frameZoomFactor, float(h) / _frameZoomFactor);
}

void GLViewImpl::applyWindowSize() {
    // In full screen the window covers the monitor and keeps its size.
    if (!_window || _fullscreen) return;
    const int width = static_cast<int>(std::lround(_screenSize.width * _frameZoomFactor));
    const int height = static_cast<int>(std::lround(_screenSize.height * _frameZoomFactor));
    glfwSetWindowSize(_window, width, height);
    // Take the size now rather than at the next poll (hidden windows resize
    // at once; a window manager may take a moment and is caught up later).
    glfwPollEvents();
    _lastFramebufferWidth = _lastFramebufferHeight = 0;
    // If the window system granted another size, the frame size now follows that one.
    syncFramebufferSize();
}

void GLViewImpl::setFrameSize(float width, float height) {
    // In full screen the window limit is not tested, as no window of this size is made.
    if (width <= 0.0f || height <= 0.0f || (!_fullscreen && !windowFits(width, height, _frameZoomFactor))) {
        Log::warning("GLViewImpl: frame size %gx%g at zoom %g refused", static_cast<double>(width),
                     static_cast<double>(height), static_cast<double>(_frameZoomFactor));
        return;
    }
    GLView::setFrameSize(width, height);
    // In full screen the size to return to stays as it was.
    if (!_fullscreen) _windowedFrameSize = Size(width, height);
    applyWindowSize();
}

void GLViewImpl::setFrameZoomFactor(float zoomFactor) {
    // Checked also in full screen: leaving it makes the window at this zoom.
    if (zoomFactor > 0.0f && !windowFits(_windowedFrameSize.width, _windowedFrameSize.height, zoomFactor)) {
        Log::warning("GLViewImpl: zoom %g refused: a window of %gx%g at it is too large",
                     static_cast<double>(zoomFactor), static_cast<double>(_windowedFrameSize.width),
                     static_cast<double>(_windowedFrameSize.height));
        return;
    }
    GLView::setFrameZoomFactor(zoomFactor);
    if (_fullscreen) {
        // The monitor stays covered: the frame shrinks or grows instead.
        _lastFramebufferWidth = _lastFramebufferHeight = 0;
        // On a monitor 1920 pixels wide, going from zoom 1 to 2 takes the frame from 1920 to 960
        // units.
        syncFramebufferSize();
        return;
    }
    // Starts from the windowed size, so the frame keeps its units and the window changes by the
    // zoom.
    GLView::setFrameSize(_windowedFrameSize.width, _windowedFrameSize.height);
    applyWindowSize();
}

void GLViewImpl::setFullscreen(bool fullscreen) {
    if (!_window || fullscreen == _fullscreen) return;
    if (fullscreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) {
            Log::warning("GLViewImpl: no monitor for full screen");
            return;
        }
        // Position and size are saved before the switch, because the sync at the end overwrites
        // the frame size with the monitor's.
        glfwGetWindowPos(_window, &_windowedX, &_windowedY);
        _windowedFrameSize = _screenSize;
        _fullscreen = true;
        glfwSetWindowMonitor(_window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        _fullscreen = false;
        // Uses the zoom of this moment, so a change made during full screen shows in the restored
        // window.
        const int width = static_cast<int>(std::lround(_windowedFrameSize.width * _frameZoomFactor));
        const int height = static_cast<int>(std::lround(_windowedFrameSize.height * _frameZoomFactor));
        glfwSetWindowMonitor(_window, nullptr, _windowedX, _windowedY, width, height, GLFW_DONT_CARE);
    }
    glfwPollEvents();
    _lastFramebufferWidth = _lastFramebufferHeight = 0;
    syncFramebufferSize();
}

void GLViewImpl::setFullscreen() {
    setFullscreen(true);
}

void GLViewImpl::setWindowed(float width, float height) {
    // A side that is not positive keeps the last windowed size, so passing zeros just returns to
    // it.
    if (width > 0.0f && height > 0.0f) _windowedFrameSize = Size(width, height);
    if (_fullscreen) {
        // Leaving full screen builds the window from the size stored above.
        setFullscreen(false);
    } else {
        setFrameSize(_windowedFrameSize.width, _windowedFrameSize.height);
    }
}

void GLViewImpl::setCursorVisible(bool visible) {
    _cursorVisible = visible;
    if (_window) glfwSetInputMode(_window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void GLViewImpl::setVisible(bool visible) {
    if (!_window || visible == _visible) return;
    if (visible) {
        glfwShowWindow(_window);
    } else {
        glfwHideWindow(_window);
    }
    // swapBuffers and enableVsync read this flag too, so it must match the real window.
    _visible = visible;
}

void GLViewImpl::setWindowTitle(const std::string& title) {
    setViewName(title);
    if (_window) glfwSetWindowTitle(_window, title.c_str());
}

}  // namespace engine
