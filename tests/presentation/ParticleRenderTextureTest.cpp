// The particle render texture's capture reads back, in render order, what
// was drawn into it before the capture and nothing drawn after.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "presentation/ParticleRenderTexture.h"
#include "support/GLTestWindow.h"

namespace {

using engine::Color4B;

// Queues a red clear, a capture and a blue clear on one render texture, then runs the renderer
// once and compares pixels. Drawing and capturing only queue work, so the callback fires inside
// render(), and the locals it writes to must live until then. Pixels are read as four bytes each
// at (y * width + x) * 4, without a bounds check.
Color4B pixelOf(engine::Image& image, int x, int y) {
    const unsigned char* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
}

TEST(ParticleRenderTexture, ACaptureReadsBackWhatWasDrawnBeforeItInRenderOrder) {
    if (!testsupport::GLTestWindow::attach(64, 64, 64, 64)) GTEST_SKIP() << "no display";
    engine::RefPtr<ParticleRenderTexture> texture = ParticleRenderTexture::create(8, 4);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 8);
    EXPECT_EQ(texture->getHeight(), 4);
    engine::RefPtr<engine::Node> owner = engine::Node::create();
    // This node comes back as the callback's second argument.
    texture->setNode(owner.get());

    int calls = 0;
    Color4B seen{};
    engine::Node* seenNode = nullptr;
    int seenWidth = 0;
    texture->beginWithClear(1, 0, 0, 1);
    texture->end();
    texture->capture([&](engine::Image* image, engine::Node* node) {
        ++calls;
        seen = pixelOf(*image, 0, 0);
        seenWidth = image->getWidth();
        seenNode = node;
    });
    // A capture that ran after the whole queue would see this blue.
    texture->beginWithClear(0, 0, 1, 1);
    texture->end();
    EXPECT_EQ(calls, 0) << "nothing is read before the renderer runs";
    engine::Renderer::getInstance()->render();

    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seen, (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(seenWidth, 8);
    EXPECT_EQ(seenNode, owner.get());
    // Blue here proves that the second clear did run, so the red seen above comes from the order
    // of the queue.
    engine::RefPtr<engine::Image> after = texture->newImage(true);
    ASSERT_TRUE(after);
    EXPECT_EQ(pixelOf(*after, 0, 0), (Color4B{0, 0, 255, 255}));
    engine::Director::purge();
}

}  // namespace
