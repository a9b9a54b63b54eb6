/*
 * Keeps one hidden window for the whole test process and reads back what was drawn in it. A case
 * calls attach first, which makes the context current, resets the window's state and hands it to
 * the present director; the pixel readers rely on that context. All of them go through get, so
 * without a window they yield null or nothing.
 */
#include "GLTestWindow.h"

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"

namespace testsupport {
namespace {

// A hidden window that survives the director's end (which would close it).
class PersistentTestView : public engine::GLViewImpl {
public:
    static engine::RefPtr<PersistentTestView> make() {
        engine::RefPtr<PersistentTestView> view(new PersistentTestView());
        return view->initWithRect("zerv tests", engine::Rect(0, 0, 640, 480), 1.0f, false, false) ? view
                                                                                                  : nullptr;
    }
    // A director that ends or polls the window can neither close it nor be told to stop by it.
    void end() override {}
    bool windowShouldClose() override { return false; }
};

}  // namespace

engine::GLViewImpl* GLTestWindow::get() {
    // Set before the attempt, so a failed creation is not repeated by each later case.
    static bool tried = false;
    static engine::RefPtr<PersistentTestView> view;
    if (!tried) {
        tried = true;
        if (std::getenv("DISPLAY")) view = PersistentTestView::make();
        // Kept until exit; never closed by a director.
        if (view) view->retain();
    }
    return view.get();
}

engine::GLViewImpl* GLTestWindow::attach(float designWidth, float designHeight, float frameWidth,
                                         float frameHeight, engine::ResolutionPolicy policy) {
    engine::GLViewImpl* view = get();
    if (!view) return nullptr;
    view->makeContextCurrent();
    // An earlier case may have left fullscreen or a zoom behind; both are undone before the new
    // size is set.
    if (view->isFullscreen()) view->setFullscreen(false);
    view->setFrameZoomFactor(1.0f);
    view->setFrameSize(frameWidth, frameHeight);
    view->setDesignResolutionSize(designWidth, designHeight, policy);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection(engine::Director::Projection::_2D);
    engine::Renderer* renderer = engine::Renderer::install();
    renderer->clear();
    return view;
}

engine::Color4B GLTestWindow::readPixel(int x, int y) {
    std::vector<engine::Color4B> p = readPixels(x, y, 1, 1);
    // Without a window the result is a default colour, which a caller cannot tell from a pixel of
    // that colour.
    return p.empty() ? engine::Color4B() : p[0];
}

std::vector<engine::Color4B> GLTestWindow::readPixels(int x, int y, int width, int height) {
    std::vector<engine::Color4B> pixels;
    if (!get() || width <= 0 || height <= 0) return pixels;
    pixels.resize(static_cast<size_t>(width) * height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are stored without padding, matching the vector's width * height pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace testsupport
