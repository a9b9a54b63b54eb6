#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

enum class ResolutionPolicy {
    // The whole design area is stretched to the frame.
    EXACT_FIT,
    // Uniform scale filling the frame; parts of the design area are cut off.
    NO_BORDER,
    // Uniform scale showing the whole design area, letterboxed.
    SHOW_ALL,
    FIXED_HEIGHT,
    FIXED_WIDTH,
    UNKNOWN,
};

// The window as the engine sees it: the frame (the window's client area in
// pixels, before the zoom factor), the design resolution the game is written
// for, and the mapping between them. The window itself is platform code
// (GLViewImpl in the render library implements the pure virtuals).
class GLView : public Ref {
public:
    ~GLView() override = default;

    // --- the window ---------------------------------------------------------
    virtual bool isOpenGLReady() = 0;
    virtual void pollEvents() = 0;
    virtual void swapBuffers() = 0;
    virtual bool windowShouldClose() = 0;
    // Closes the window (the loop ends).
    virtual void end() = 0;
    virtual void setFullscreen(bool fullscreen) = 0;
    virtual bool isFullscreen() const = 0;
    virtual void setCursorVisible(bool visible) = 0;
    // Lets swapBuffers wait for the display so that frames come once per
    // interval (seconds). True when the display offers that (a refresh rate
    // that is a whole multiple of 1 / interval, and swap control); false,
    // with waiting off, when it does not: the loop then sleeps instead.
    virtual bool enableVsync(float /*interval*/) { return false; }

    // The frame size in pixels. Implementations resize the window and call
    // the base, which recomputes the design-resolution mapping.
    virtual void setFrameSize(float width, float height);
    virtual Size getFrameSize() const { return _screenSize; }
    // Window magnification: the window is frame size x zoom pixels large.
    // Implementations resize the window and call the base.
    virtual void setFrameZoomFactor(float zoomFactor);
    virtual float getFrameZoomFactor() const { return _frameZoomFactor; }

    // --- design resolution --------------------------------------------------
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The part of the frame the design area maps to (frame pixels, y-up).
    const Rect& getViewPortRect() const { return _viewPortRect; }
    // The part of the design area that shows.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }

    // A point of the window (pixels including the zoom factor, origin at the
    // top-left, y down) in design coordinates (y-up, origin bottom-left).
    Vec2 convertWindowToDesign(float windowX, float windowY) const;

    void setViewName(const std::string& name) { _viewName = name; }
    const std::string& getViewName() const { return _viewName; }

protected:
    GLView() = default;
    void updateDesignResolutionSize();

    Size _screenSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    Rect _viewPortRect;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _frameZoomFactor = 1.0f;
    std::string _viewName;
};

}  // namespace engine
