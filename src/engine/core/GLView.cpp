/*
 * Maps the design resolution onto the frame. The size setters store their input and then call
 * updateDesignResolutionSize, which derives the scales and the viewport; the visible-area and
 * point conversion methods read those results. The zoom factor stays outside this mapping and
 * matters only when window points are converted.
 */
#include "engine/core/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace engine {

void GLView::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    // Until the game sets one, the design resolution is the frame.
    if (_designResolutionSize == Size::ZERO) _designResolutionSize = _screenSize;
    updateDesignResolutionSize();
}

void GLView::setFrameZoomFactor(float zoomFactor) {
    // The negated test also catches NaN, which would pass a plain <= 0 check.
    if (!(zoomFactor > 0.0f)) {
        Log::warning("GLView: zoom factor %g is not positive; using 1", static_cast<double>(zoomFactor));
        zoomFactor = 1.0f;
    }
    _frameZoomFactor = zoomFactor;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) {
        Log::warning("GLView: design resolution %gx%g refused", static_cast<double>(width),
                     static_cast<double>(height));
        return;
    }
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    // Until both sizes are positive the old mapping stays, which avoids dividing by zero;
    // whichever setter supplies the second size completes it.
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f || _designResolutionSize.width <= 0.0f ||
        _designResolutionSize.height <= 0.0f)
        return;
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // A 960x640 design in a 1920x1080 frame has scales 2 and 1.6875; taking 1.6875 gives a
            // 1620x1080 viewport starting at x = 150.
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            // The design width is replaced to fit the frame: 1920 / 1.6875 = 1137.8 becomes 1138.
            // Rounding up lets the viewport slightly overhang the frame instead of leaving a gap.
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        default:
            break;
    }
    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    _viewPortRect.setRect((_screenSize.width - viewPortW) / 2.0f, (_screenSize.height - viewPortH) / 2.0f,
                          viewPortW, viewPortH);
    Director* director = Director::getInstance();
    // The projection depends on the design size, so the director's current view reloads it after
    // each change.
    if (director->getOpenGLView() == this) director->setProjection(director->getProjection());
}

Size GLView::getVisibleSize() const {
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return {_screenSize.width / _scaleX, _screenSize.height / _scaleY};
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    // With a 960x640 design in a 1920x1080 frame the scale is 2, so 960x540 shows and the origin
    // is (0, 50).
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return {(_designResolutionSize.width - _screenSize.width / _scaleX) / 2.0f,
                (_designResolutionSize.height - _screenSize.height / _scaleY) / 2.0f};
    return Vec2::ZERO;
}

Vec2 GLView::convertWindowToDesign(float windowX, float windowY) const {
    const float frameX = windowX / _frameZoomFactor;
    const float frameY = windowY / _frameZoomFactor;
    // Subtracting from the viewport's top edge flips y from down to up.
    return {(frameX - _viewPortRect.origin.x) / _scaleX,
            (_viewPortRect.origin.y + _viewPortRect.size.height - frameY) / _scaleY};
}

}  // namespace engine
