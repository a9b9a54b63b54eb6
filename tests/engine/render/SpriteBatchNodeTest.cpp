// SpriteBatchNode: sprites of one texture drawn together, the atlas texture
// swapped under them, many children.
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestWindow.h"

using engine::Color4B;
using engine::Rect;
using engine::RefPtr;
using engine::Sprite;
using engine::SpriteBatchNode;
using engine::Texture2D;
using engine::Vec2;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

// Black is also what the tests expect wherever nothing has been drawn.
const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kWhite{255, 255, 255, 255};

// A 2 x 1 texture: left pixel a, right pixel b.
RefPtr<Texture2D> twoPixels(const Color4B& a, const Color4B& b) {
    std::vector<Color4B> pixels = {a, b};
    RefPtr<engine::Image> image = engine::Image::create();
    // The cast reads the vector as plain bytes, so it relies on Color4B being four packed bytes in
    // r, g, b, a order: two pixels give the length 8.
    image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), 8, 2, 1, 8, false);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image.get());
    // Nearest sampling keeps a stretched pixel one flat colour; linear sampling would mix a and b
    // across the cell.
    texture->setAliasTexParameters();
    return texture;
}

// A sprite of one pixel of the texture, stretched over size x size at (x, y).
RefPtr<Sprite> cell(Texture2D* texture, int pixel, float x, float y, float size) {
    RefPtr<Sprite> s = Sprite::createWithTexture(texture, Rect(float(pixel), 0, 1, 1));
    // With the anchor at zero, (x, y) is the bottom-left corner and not the centre.
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(x, y);
    // The rectangle is 1 x 1, so the scale is the size on screen.
    s->setScale(size);
    return s;
}

TEST(SpriteBatchNodeLogic, MadeFromTextureOrFileAndTakesOnlySprites) {
    rendertest::LogCapture log;
    EXPECT_FALSE(SpriteBatchNode::create("no/such/image.png"));
    EXPECT_FALSE(SpriteBatchNode::createWithTexture(nullptr));
    RefPtr<Texture2D> texture = twoPixels(kRed, kGreen);
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::createWithTexture(texture.get());
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->getTexture(), texture.get());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), SpriteBatchNode::DEFAULT_CAPACITY);
    // The refused node is reported in the log and leaves the child count at 0; nothing is thrown.
    batch->addChild(engine::DrawNode::create().get());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("only sprites"));
    // A sprite of another texture takes the batch's.
    RefPtr<Texture2D> other = twoPixels(kBlue, kBlue);
    RefPtr<Sprite> s = Sprite::createWithTexture(other.get());
    batch->addChild(s.get(), 3, 7);
    EXPECT_EQ(s->getTexture(), texture.get());
    EXPECT_EQ(s->getTag(), 7);
}

// SetUp puts an empty scene on screen, a test fills it, and frame() has to run before at() can see
// the change. Design size and window size are equal, so one unit is one pixel.
class SpriteBatchNodeRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp at once and the test body does not run, but TearDown still
        // does, with scene null.
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        // The fixture's own reference goes first, so this pointer does not keep the scene alive
        // past the director's purge.
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    // y counts from the bottom of the window, like node positions.
    static Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }

    RefPtr<engine::Scene> scene;
};

TEST_F(SpriteBatchNodeRenderTest, ChildrenDrawInOneCallAndFollowASwappedTexture) {
    RefPtr<Texture2D> first = twoPixels(kRed, kGreen);
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::createWithTexture(first.get());
    batch->setPosition(10, 20);
    scene->addChild(batch.get());
    RefPtr<Sprite> left = cell(first.get(), 0, 0, 0, 40);     // 10..50 x 20..60
    RefPtr<Sprite> right = cell(first.get(), 1, 100, 0, 40);  // 110..150
    batch->addChild(left.get());
    batch->addChild(right.get());
    // A child of a child (a quartered tile's pieces) draws with them.
    RefPtr<Sprite> piece =
        cell(first.get(), 1, 0, 2, 0.5f);  // 10..30 x 100..120 (in the cell's scaled space)
    // The piece inherits the cell's scale of 40: y 2 becomes 80 above the batch's 20, and 0.5
    // becomes 20 pixels. It lies above the cell's own 20..60, so green at (20, 110) can come only
    // from the piece.
    left->addChild(piece.get());
    frame();
    EXPECT_PRED2(same, at(30, 40), kRed) << str(at(30, 40));
    EXPECT_PRED2(same, at(130, 40), kGreen) << str(at(130, 40));
    EXPECT_PRED2(same, at(20, 110), kGreen) << str(at(20, 110));
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 1u);

    // Swapping the atlas texture (an animated tileset's new frame).
    RefPtr<Texture2D> second = twoPixels(kBlue, kWhite);
    batch->getTextureAtlas()->setTexture(second.get());
    frame();
    EXPECT_EQ(batch->getTexture(), second.get());
    EXPECT_PRED2(same, at(30, 40), kBlue) << str(at(30, 40));
    EXPECT_PRED2(same, at(130, 40), kWhite) << str(at(130, 40));
    EXPECT_PRED2(same, at(20, 110), kWhite) << str(at(20, 110));
    // The new texture has to reach the grandchild too, not just the batch and its direct children.
    EXPECT_EQ(piece->getTexture(), second.get());
}

TEST_F(SpriteBatchNodeRenderTest, SixteenThousandChildrenAllDraw) {
    // At four vertices a sprite this makes 65536, as many as a 16-bit index can tell apart.
    constexpr int kChildren = 16384;
    RefPtr<Texture2D> texture = twoPixels(kRed, kGreen);
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::createWithTexture(texture.get(), kChildren);
    scene->addChild(batch.get());
    // A 128 x 128 grid of 2 x 1 cells, alternating the two colours by column.
    for (int i = 0; i < kChildren; ++i) {
        // For example i = 129 gives column 1, row 1: a green cell over x 2..4, y 1..2.
        const int col = i % 128, row = i / 128;
        RefPtr<Sprite> s = cell(texture.get(), col % 2, float(col * 2), float(row), 1);
        // Replaces the even scale set by cell(), so that the grid covers 256 x 128 pixels.
        s->setScale(2, 1);
        batch->addChild(s.get());
    }
    ASSERT_EQ(batch->getChildrenCount(), size_t(kChildren));
    frame();
    engine::Renderer* renderer = engine::Renderer::getInstance();
    EXPECT_EQ(renderer->getDrawnVertices(), size_t(kChildren) * 4);
    EXPECT_PRED2(same, at(0, 0), kRed);
    EXPECT_PRED2(same, at(3, 0), kGreen);
    // x 252 falls in column 126, which is even and so red; x 255 falls in column 127, the very
    // last child. Both show that the end of the list was drawn.
    EXPECT_PRED2(same, at(252, 127), kRed) << str(at(252, 127));
    EXPECT_PRED2(same, at(255, 127), kGreen) << str(at(255, 127));
    // One pixel column and one row beyond the 256 x 128 grid, where stray quads would show.
    EXPECT_PRED2(same, at(257, 100), kBlack);
    EXPECT_PRED2(same, at(100, 129), kBlack);
}

}  // namespace
