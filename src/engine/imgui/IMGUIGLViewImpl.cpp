/*
 * Builds the GL window view and ties its shutdown to the ImGui overlay. Both factories end in
 * initWithRect, and a view that fails to initialise is released and comes back as null. The two
 * ways out, end() and the destructor, notify CCIMGUI before the base class does its own teardown,
 * and skip that when there is no CCIMGUI instance.
 */
#include "engine/imgui/IMGUIGLViewImpl.h"

#include "engine/base/Log.h"
#include "engine/imgui/CCIMGUI.h"

namespace engine {

RefPtr<IMGUIGLViewImpl> IMGUIGLViewImpl::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, 960, 640), 1.0f, false);
}

RefPtr<IMGUIGLViewImpl> IMGUIGLViewImpl::createWithRect(const std::string& viewName, const Rect& rect,
                                                        float frameZoomFactor, bool resizable, bool visible) {
    RefPtr<IMGUIGLViewImpl> view(new IMGUIGLViewImpl());
    return view->initWithRect(viewName, rect, frameZoomFactor, resizable, visible) ? view : nullptr;
}

IMGUIGLViewImpl::~IMGUIGLViewImpl() {
    // A view closed through end() passes here too when it is destroyed, so windowWillClose can run
    // twice for one view.
    if (CCIMGUI* imgui = CCIMGUI::peekInstance()) imgui->windowWillClose(getWindow());
}

void IMGUIGLViewImpl::end() {
    // ImGui lets go of the view here; the view must outlive this call.
    RefPtr<IMGUIGLViewImpl> self(this);
    if (CCIMGUI* imgui = CCIMGUI::peekInstance()) imgui->windowWillClose(getWindow());
    GLViewImpl::end();
}

void IMGUIGLViewImpl::setFullScreen(bool fullScreen, int width, int height) {
    setFullScreen(this, fullScreen, width, height);
}

bool IMGUIGLViewImpl::setFullScreen(GLView* view, bool fullScreen, int width, int height) {
    auto* window = dynamic_cast<GLViewImpl*>(view);
    if (!window) {
        Log::warning("IMGUIGLViewImpl: no GL window to switch to %s",
                     fullScreen ? "full screen" : "a window");
        // The cast also fails for a null view, which reads as not full screen.
        return view && view->isFullscreen();
    }
    if (fullScreen) {
        window->setFullscreen(true);
    } else {
        window->setWindowed(static_cast<float>(width), static_cast<float>(height));
    }
    return window->isFullscreen();
}

}  // namespace engine
