// The GLFW window: sizes, zoom, full screen and cursor (under Xvfb).
#include <gtest/gtest.h>

#include "engine/render/GL.h"
// GLEW first.
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/Director.h"
#include "engine/render/GLContext.h"
#include "support/GLTestWindow.h"

using testsupport::GLTestWindow;

namespace {

// Every test gets a freshly attached view and ends with the director purged. view is a plain
// pointer that the fixture does not delete, and it stays null when there is no display.
class GLViewImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = GLTestWindow::attach(320, 240, 320, 240);
        if (!view) GTEST_SKIP() << "no display for GL tests";
    }
    // This runs even after SetUp has skipped the test, hence the null check. Full screen and the
    // cursor are put back here so that it also happens when an ASSERT leaves a test body early.
    void TearDown() override {
        if (view) {
            view->setFullscreen(false);
            view->setCursorVisible(true);
        }
        engine::Director::purge();
    }
    engine::GLViewImpl* view = nullptr;
};

TEST_F(GLViewImplTest, ContextIsCoreProfileWithDepthAndStencil) {
    EXPECT_TRUE(engine::GLContext::isActive());
    EXPECT_TRUE(view->isOpenGLReady());
    GLFWwindow* w = view->getWindow();
    EXPECT_EQ(glfwGetWindowAttrib(w, GLFW_OPENGL_PROFILE), GLFW_OPENGL_CORE_PROFILE);
    // Folding major and minor into one number makes a single comparison enough: 3.3 gives 33, 4.1
    // gives 41.
    EXPECT_GE(glfwGetWindowAttrib(w, GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                  glfwGetWindowAttrib(w, GLFW_CONTEXT_VERSION_MINOR),
              33);
    GLint depth = 0, stencil = 0;
    // A core profile has no GL_DEPTH_BITS or GL_STENCIL_BITS, so the sizes are asked of the
    // attachments. The names GL_DEPTH and GL_STENCIL are valid only while the default framebuffer
    // is bound; on an error the variables stay 0 and the checks below fail.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
}

TEST_F(GLViewImplTest, FrameSizeAndZoomResizeTheWindow) {
    view->setFrameSize(400, 300);
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(400, 300));
    EXPECT_EQ(view->getFrameSize(), engine::Size(400, 300));
    // Zoom scales the pixels and leaves the frame size alone: 400 x 1.5 = 600 and 300 x 1.5 = 450.
    view->setFrameZoomFactor(1.5f);
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(600, 450));
    EXPECT_EQ(view->getFrameSize(), engine::Size(400, 300));
    // Design 320 x 240 shown in 400 x 300 frame points: scale 1.25, no bars.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.25f);
    view->setFrameZoomFactor(1.0f);
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(400, 300));
}

// Sizes the window system cannot take are refused before they reach it (GLFW
// would abort on a size that overflows).
TEST_F(GLViewImplTest, WindowSizesBeyondTheWindowSystemAreRefused) {
    const engine::DisplayLimits limits = engine::GLViewImpl::queryDisplayLimits();
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    EXPECT_EQ(limits.maxTextureSize, maxTexture);
    EXPECT_EQ(limits.largestSide(), std::min<int64_t>(maxTexture, engine::DisplayLimits::MAX_WINDOW_SIDE));
    ASSERT_FALSE(limits.monitorSizes.empty());
    // This ties the test to a 1280 x 720 screen; on a display of another size it fails.
    EXPECT_EQ(limits.monitorSizes.front(), engine::Size(1280, 720));
    EXPECT_TRUE(limits.fitsMonitor(1280, 720));
    EXPECT_FALSE(limits.fitsMonitor(1281, 720));
    // Limits that were never queried fall back to the fixed bound, and the next check shows that
    // they accept a window of any monitor size tried.
    EXPECT_EQ(engine::DisplayLimits{}.largestSide(), engine::DisplayLimits::MAX_WINDOW_SIDE);
    EXPECT_TRUE(engine::DisplayLimits{}.fitsMonitor(100000, 100000));

    struct Case {
        float width, height, zoom;
    };
    // As a float 2147483647 becomes 2147483648, one more than a 32-bit int holds. The second case
    // reaches such a size only through the zoom, and 0.2 leaves less than one pixel.
    for (const Case c : {Case{2147483647.0f, 180.0f, 1.0f}, Case{320.0f, 180.0f, 2147483647.0f},
                         Case{32768.0f, 10.0f, 1.0f}, Case{0.2f, 180.0f, 1.0f}, Case{-5.0f, 180.0f, 1.0f}}) {
        EXPECT_EQ(engine::GLViewImpl::createWithRect("big", engine::Rect(0, 0, c.width, c.height), c.zoom),
                  nullptr)
            << c.width << "x" << c.height << " at " << c.zoom;
    }
    // A zoom or a frame size that would make the open window too large
    // leaves it as it is.
    view->setFrameSize(400, 300);
    // This would need 400 x 1000 = 400000 pixels across. The refusal must also keep the old zoom,
    // or the next call would be judged at the wrong scale.
    view->setFrameZoomFactor(1000.0f);
    view->setFrameSize(40000, 300);
    EXPECT_FLOAT_EQ(view->getFrameZoomFactor(), 1.0f);
    EXPECT_EQ(view->getFrameSize(), engine::Size(400, 300));
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(400, 300));
}

TEST_F(GLViewImplTest, FullScreenCoversTheScreenAndComesBack) {
    // A size other than the initial 320 x 240 shows that leaving full screen restores the last
    // window size and not the first one.
    view->setFrameSize(400, 300);
    view->setFullscreen(true);
    EXPECT_TRUE(view->isFullscreen());
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(1280, 720));
    EXPECT_EQ(view->getFrameSize(), engine::Size(1280, 720));
    // 320 x 240 letterboxed into 1280 x 720: scale 3, bars of 160 at the sides.
    EXPECT_EQ(view->getViewPortRect(), engine::Rect(160, 0, 960, 720));
    view->setFullscreen(false);
    EXPECT_FALSE(view->isFullscreen());
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(400, 300));
    EXPECT_EQ(view->getFrameSize(), engine::Size(400, 300));
}

TEST_F(GLViewImplTest, CursorVisibility) {
    view->setCursorVisible(false);
    EXPECT_FALSE(view->isCursorVisible());
    // Asking GLFW as well catches a flag that changes in the view without reaching the window.
    EXPECT_EQ(glfwGetInputMode(view->getWindow(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    view->setCursorVisible(true);
    EXPECT_EQ(glfwGetInputMode(view->getWindow(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

}  // namespace
