#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/core/GLView.h"
#include "engine/render/GLViewImpl.h"

namespace testsupport {

// The hidden GL window of a test process. It is made once and kept for the
// whole run (Director::purge does not close it), so textures and programs
// stay valid across test cases. Without a display (no Xvfb) it is null and
// GL tests skip themselves:
//
//   auto* view = testsupport::GLTestWindow::attach(320, 240, 320, 240);
//   if (!view) GTEST_SKIP() << "no display";
//
// Pixels are read from the back buffer, origin bottom-left.
class GLTestWindow {
public:
    // The window (made on first use), or null without a display.
    static engine::GLViewImpl* get();
    // Gives the window to the current director with a frame (window) size
    // and a show-all design resolution, installs the renderer and drops
    // commands left from earlier cases. Null without a display.
    static engine::GLViewImpl* attach(float designWidth, float designHeight, float frameWidth,
                                      float frameHeight,
                                      engine::ResolutionPolicy policy = engine::ResolutionPolicy::SHOW_ALL);

    static engine::Color4B readPixel(int x, int y);
    // Rows from the bottom, w x h pixels.
    static std::vector<engine::Color4B> readPixels(int x, int y, int width, int height);
};

}  // namespace testsupport
