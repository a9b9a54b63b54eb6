// Sprite geometry and render recording that need no GL context.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

using engine::RefPtr;
using engine::Sprite;

namespace {

// An opaque white texture of w x h pixels at four bytes each; the size_t cast comes first so that
// the product is not computed in int. Raw data is not marked as premultiplied, which the blend
// test starts from.
RefPtr<engine::Texture2D> texture(int w, int h) {
    std::vector<unsigned char> pixels(size_t(w) * h * 4, 255);
    return engine::Texture2D::createWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, w,
                                             h, engine::Size(float(w), float(h)));
}

// Dropping the frame cache after each test keeps a frame stored under a name, such as "f", from
// being found by a later test in the same process.
class SpriteLogicTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        engine::Director::purge();
    }
};

TEST_F(SpriteLogicTest, RectangleSetsContentSizeAndTextureCoordinates) {
    RefPtr<engine::Texture2D> tex = texture(64, 32);
    RefPtr<Sprite> s = Sprite::createWithTexture(tex.get());
    EXPECT_EQ(s->getContentSize(), engine::Size(64, 32));
    EXPECT_EQ(s->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // In a 64 x 32 texture, u runs from 16/64 = 0.25 to 32/64 = 0.5 and v from 8/32 = 0.25 to
    // 16/32 = 0.5. v grows downwards, so the top-left corner has the smaller value.
    s->setTextureRect(engine::Rect(16, 8, 16, 8));
    EXPECT_EQ(s->getContentSize(), engine::Size(16, 8));
    const auto& q = s->getQuad();
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.25f);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, 0.5f);
    // Vertices are in the sprite's own space and start at 0, so the top right equals the size of
    // the rectangle.
    EXPECT_EQ(q.tr.vertices, engine::Vec3(16, 8, 0));

    // A flip exchanges texture coordinates: the top-left corner now reads the right edge, u 0.5.
    s->setFlippedX(true);
    EXPECT_FLOAT_EQ(s->getQuad().tl.texCoords.u, 0.5f);
    s->setFlippedY(true);
    EXPECT_FLOAT_EQ(s->getQuad().tl.texCoords.v, 0.5f);

    // Content size stretches the quad; without stretching it keeps the rectangle.
    s->setContentSize(engine::Size(32, 32));
    EXPECT_EQ(s->getQuad().tr.vertices, engine::Vec3(32, 32, 0));
    // Content size is still 32 x 32 here; only the quad goes back to the 16 x 8 rectangle.
    s->setStretchEnabled(false);
    EXPECT_EQ(s->getQuad().tr.vertices, engine::Vec3(16, 8, 0));
}

TEST_F(SpriteLogicTest, FramesSwitchTextureAndRectangle) {
    // The two textures differ in size, so a rectangle or size left over from the first one would
    // be noticed.
    RefPtr<engine::Texture2D> a = texture(8, 8);
    RefPtr<engine::Texture2D> b = texture(16, 16);
    RefPtr<engine::SpriteFrame> frame =
        engine::SpriteFrame::createWithTexture(b.get(), engine::Rect(4, 4, 8, 4));
    RefPtr<Sprite> s = Sprite::createWithTexture(a.get());
    s->setSpriteFrame(frame.get());
    EXPECT_EQ(s->getTexture(), b.get());
    EXPECT_EQ(s->getTextureRect(), engine::Rect(4, 4, 8, 4));
    EXPECT_EQ(s->getContentSize(), engine::Size(8, 4));
    EXPECT_TRUE(s->isFrameDisplayed(frame.get()));
    // The frame is compared by its rectangle, not by its pointer, so the sprite may hand out a
    // frame object of its own.
    EXPECT_EQ(s->getSpriteFrame()->getRect(), engine::Rect(4, 4, 8, 4));

    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame.get(), "f");
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("f"), frame.get());
    // Capturing starts after the successful lookup, so the logged lines belong to the miss on "g".
    rendertest::LogCapture log;
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("g"), nullptr);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(SpriteLogicTest, BlendFollowsPremultipliedAlpha) {
    RefPtr<engine::Texture2D> straight = texture(2, 2);
    RefPtr<Sprite> s = Sprite::createWithTexture(straight.get());
    EXPECT_EQ(s->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(s->isOpacityModifyRGB());
    RefPtr<engine::Texture2D> premultiplied = texture(2, 2);
    // The flag has to be set before the sprite takes the texture, because the blend function is
    // expected to have changed right after setTexture().
    premultiplied->setPremultipliedAlpha(true);
    s->setTexture(premultiplied.get());
    EXPECT_EQ(s->getBlendFunc(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
    s->setOpacity(128);
    s->setColor(engine::Color3B(255, 0, 0));
    const auto& q = s->getQuad();
    // Opacity is multiplied into the colour: red 255 x 128 / 255 = 128, and alpha is 128 as well.
    EXPECT_EQ(q.bl.colors, (engine::Color4B{128, 0, 0, 128}));
}

TEST_F(SpriteLogicTest, MissingFileGivesNoSprite) {
    rendertest::LogCapture log;
    EXPECT_FALSE(Sprite::create("/nonexistent/picture.png"));
    EXPECT_FALSE(log.lines.empty());
    RefPtr<Sprite> s = Sprite::create();
    // Unlike create(), a failed setTexture() keeps the sprite, with no texture and a size of zero.
    s->setTexture("/nonexistent/picture.png");
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(0, 0));
}

}  // namespace
