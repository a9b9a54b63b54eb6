#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLViewImpl.h"

namespace engine {

// The game window as the menu knows it: a GLViewImpl whose window the ImGui
// overlay draws on, with the full-screen switch the menu calls. The frame
// size, zoom factor and design resolution the menu reads are the GLView's.
//
// Before the window closes, ImGui's backends are shut down while it still
// exists.
class IMGUIGLViewImpl : public GLViewImpl {
public:
    static RefPtr<IMGUIGLViewImpl> create(const std::string& viewName);
    // A window made hidden shows with setVisible.
    static RefPtr<IMGUIGLViewImpl> createWithRect(const std::string& viewName, const Rect& rect,
                                                  float frameZoomFactor = 1.0f, bool resizable = false,
                                                  bool visible = true);

    ~IMGUIGLViewImpl() override;

    // Full screen on the primary monitor, or back to a window whose frame is
    // width x height (at the view's zoom factor). A size that is not positive
    // keeps the last windowed size.
    void setFullScreen(bool fullScreen, int width, int height);
    // The same switch on any GL window (the view the director holds may be
    // a plain GLViewImpl); a view that is not a GLViewImpl is logged and left
    // alone. Returns the view's full-screen state afterwards.
    static bool setFullScreen(GLView* view, bool fullScreen, int width, int height);

    void end() override;

protected:
    IMGUIGLViewImpl() = default;
};

}  // namespace engine
