#pragma once

#include <cstdlib>

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/render/GLViewImpl.h"
#include "engine/render/Renderer.h"

namespace benchsupport {

// The hidden 960 x 640 window a drawing benchmark draws into, made once for
// the whole run with the renderer installed; then ready() runs once (a
// driver warm-up, say). False without a display.
template <class Ready>
bool haveWindow(const char* title, Ready&& ready) {
    static engine::RefPtr<engine::GLViewImpl> view;
    static const bool ok = [&] {
        if (!std::getenv("DISPLAY")) return false;
        view = engine::GLViewImpl::createHidden(title, 960, 640);
        if (!view) return false;
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::SHOW_ALL);
        engine::Director::getInstance()->setOpenGLView(view.get());
        engine::Renderer::install();
        ready();
        return true;
    }();
    return ok;
}

inline bool haveWindow(const char* title) {
    return haveWindow(title, [] {});
}

}  // namespace benchsupport
