// Render textures: drawing into them, showing them, reading them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/GLTestWindow.h"

using engine::Color4B;
using engine::Mat4;
using engine::RefPtr;
using engine::RenderTexture;
using engine::Sprite;
using rendertest::near;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kBlack{0, 0, 0, 255};

// A plain coloured rectangle (no texture) with its bottom-left at (x, y).
RefPtr<Sprite> box(float x, float y, float w, float h, engine::Color3B color) {
    RefPtr<Sprite> s = Sprite::create();
    s->setTextureRect(engine::Rect(0, 0, w, h));
    s->setColor(color);
    s->setAnchorPoint(engine::Vec2::ZERO);
    s->setPosition(x, y);
    return s;
}

Color4B imagePixel(engine::Image& image, int x, int y) {
    const unsigned char* p = image.getData() + (y * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }
    engine::Renderer* renderer() { return engine::Renderer::getInstance(); }

    RefPtr<engine::Scene> scene;
};

TEST_F(RenderTextureTest, DrawnIntoThenShownOnScreen) {
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 64);
    ASSERT_TRUE(rt);
    ASSERT_NE(rt->getSprite(), nullptr);
    EXPECT_EQ(rt->getChildren().front().get(), rt->getSprite());
    EXPECT_EQ(rt->getSprite()->getContentSize(), engine::Size(64, 64));
    RefPtr<Sprite> content = box(8, 40, 16, 16, engine::Color3B::RED);  // upper-left area of the texture

    rt->beginWithClear(0, 0, 1, 1);
    content->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    rt->setPosition(100, 100);  // the sprite is centred on the node: 68..132
    scene->addChild(rt.get());
    frame();

    EXPECT_PRED2(same, at(70, 70), kBlue) << str(at(70, 70));
    EXPECT_PRED2(same, at(68 + 16, 68 + 48), kRed) << str(at(84, 116));  // same place, same way up
    EXPECT_PRED2(same, at(68 + 16, 68 + 16), kBlue);
    EXPECT_PRED2(same, at(60, 100), kBlack);
    EXPECT_PRED2(same, at(140, 100), kBlack);

    // The texture keeps its pixels until drawn into again.
    frame();
    EXPECT_PRED2(same, at(84, 116), kRed);
}

TEST_F(RenderTextureTest, ReadBackRunsFromTheTop) {
    RefPtr<RenderTexture> rt = RenderTexture::create(32, 16);
    RefPtr<Sprite> content = box(0, 8, 8, 8, engine::Color3B::RED);  // top-left corner
    rt->beginWithClear(0, 0, 1, 1);
    content->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    RefPtr<engine::Image> image = rt->newImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 32);
    EXPECT_EQ(image->getHeight(), 16);
    EXPECT_PRED2(same, imagePixel(*image, 2, 2), kRed) << str(imagePixel(*image, 2, 2));
    EXPECT_PRED2(same, imagePixel(*image, 2, 13), kBlue);
    EXPECT_PRED2(same, imagePixel(*image, 20, 2), kBlue);
    RefPtr<engine::Image> raw = rt->newImage(false);
    EXPECT_PRED2(same, imagePixel(*raw, 2, 13), kRed);
}

TEST_F(RenderTextureTest, ClearTransparentKeepsPremultipliedAlpha) {
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
    // A premultiplied white texture at half opacity onto transparent black.
    const unsigned char white[4] = {255, 255, 255, 255};
    RefPtr<engine::Image> source = engine::Image::create();
    source->initWithRawData(white, 4, 1, 1, 8, true);
    RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(source.get());
    RefPtr<Sprite> half = Sprite::createWithTexture(texture.get());
    half->setAnchorPoint(engine::Vec2::ZERO);
    half->setScale(8);
    half->setOpacity(128);
    rt->beginWithClear(0, 0, 0, 0);
    half->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    RefPtr<engine::Image> image = rt->newImage();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_PRED3(near, imagePixel(*image, 4, 4), (Color4B{128, 128, 128, 128}), 2)
        << str(imagePixel(*image, 4, 4));
    rt->clear(0, 1, 0, 1);
    image = rt->newImage();
    EXPECT_PRED2(same, imagePixel(*image, 4, 4), (Color4B{0, 255, 0, 255}));
}

TEST_F(RenderTextureTest, KeepMatrixUsesTheCurrentProjection) {
    // 160 x 120 texture; the design area is 320 x 240.
    RefPtr<RenderTexture> rt = RenderTexture::create(160, 120);
    RefPtr<Sprite> content = box(80, 60, 40, 40, engine::Color3B::RED);
    rt->beginWithClear(0, 0, 1, 1);
    content->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    RefPtr<engine::Image> image = rt->newImage(false);
    EXPECT_PRED2(same, imagePixel(*image, 100, 80), kRed);  // pixel for pixel
    EXPECT_PRED2(same, imagePixel(*image, 50, 40), kBlue);

    rt->setKeepMatrix(true);
    rt->beginWithClear(0, 0, 1, 1);
    content->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    image = rt->newImage(false);
    // The design projection squeezed into the texture: everything at half size.
    EXPECT_PRED2(same, imagePixel(*image, 50, 40), kRed) << str(imagePixel(*image, 50, 40));
    EXPECT_PRED2(same, imagePixel(*image, 100, 80), kBlue);
}

TEST_F(RenderTextureTest, NestedRenderTexturesAndDepthStencil) {
    RefPtr<RenderTexture> outer =
        RenderTexture::create(64, 64, engine::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    RefPtr<RenderTexture> inner = RenderTexture::create(16, 16);
    ASSERT_TRUE(outer->hasDepthStencil());
    RefPtr<Sprite> content = box(0, 0, 16, 16, engine::Color3B::RED);
    outer->beginWithClear(0, 0, 1, 1, 1.0f, 0);
    inner->beginWithClear(0, 0, 0, 0);
    content->visit(renderer(), Mat4::IDENTITY, 0);
    inner->end();
    inner->getSprite()->setAnchorPoint(engine::Vec2::ZERO);
    inner->setPosition(32, 32);
    inner->visit(renderer(), Mat4::IDENTITY, 0);
    outer->end();
    RefPtr<engine::Image> image = outer->newImage(false);
    ASSERT_TRUE(image);
    EXPECT_PRED2(same, imagePixel(*image, 40, 40), kRed) << str(imagePixel(*image, 40, 40));
    EXPECT_PRED2(same, imagePixel(*image, 20, 20), kBlue);
}

TEST_F(RenderTextureTest, GlobalZInsideATextureStaysInsideIt) {
    RefPtr<RenderTexture> rt = RenderTexture::create(16, 16);
    RefPtr<Sprite> below = box(0, 0, 16, 16, engine::Color3B::RED);
    below->setGlobalZOrder(-10);
    RefPtr<Sprite> above = box(0, 0, 8, 16, engine::Color3B::GREEN);
    above->setGlobalZOrder(10);
    RefPtr<Sprite> plain = box(0, 0, 16, 8, engine::Color3B::BLUE);
    rt->beginWithClear(0, 0, 0, 1);
    above->visit(renderer(), Mat4::IDENTITY, 0);
    plain->visit(renderer(), Mat4::IDENTITY, 0);
    below->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    RefPtr<engine::Image> image = rt->newImage(false);
    ASSERT_TRUE(image);
    EXPECT_PRED2(same, imagePixel(*image, 12, 12), kRed) << str(imagePixel(*image, 12, 12));
    EXPECT_PRED2(same, imagePixel(*image, 12, 4), kBlue);
    EXPECT_PRED2(same, imagePixel(*image, 4, 4), (Color4B{0, 255, 0, 255}));
    frame();
    EXPECT_PRED2(same, at(5, 5), kBlack) << "nothing reached the screen";
}

TEST_F(RenderTextureTest, RemoveAllCommandDropsWhatWasQueued) {
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
    rt->clear(0, 0, 1, 1);
    ASSERT_PRED2(same, imagePixel(*rt->newImage(), 4, 4), kBlue);
    rt->clear(1, 0, 0, 1);
    rt->removeAllCommand();
    EXPECT_PRED2(same, imagePixel(*rt->newImage(), 4, 4), kBlue);
}

TEST_F(RenderTextureTest, GameCanvasPattern) {
    // The game draws its scene into a render texture during the update and
    // shows the texture's sprite through a user camera.
    RefPtr<engine::Camera> camera = engine::Camera::create();
    camera->setCameraFlag(engine::CameraFlag::USER1);
    scene->addChild(camera.get());
    RefPtr<RenderTexture> canvas = RenderTexture::create(320, 240);
    canvas->getSprite()->setAnchorPoint(engine::Vec2::ZERO);
    canvas->getSprite()->setCameraMask(2);
    scene->addChild(canvas.get());
    RefPtr<engine::Node> game = engine::Node::create();
    game->addChild(box(100, 100, 20, 20, engine::Color3B::RED).get());

    for (int i = 0; i < 3; ++i) {
        canvas->beginWithClear(0, 0, 0, 0);
        game->visit(renderer(), Mat4::IDENTITY, 0);
        canvas->end();
        frame();
        EXPECT_PRED2(same, at(105 + 10 * i, 110), kRed) << "frame " << i;
        EXPECT_PRED2(same, at(95 + 10 * i, 110), kBlack) << "frame " << i;
        game->setPositionX(game->getPositionX() + 10);
    }
}

TEST_F(RenderTextureTest, NothingPilesUpWhenNoFrameWillDrawIt) {
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
    RefPtr<Sprite> content = box(0, 0, 4, 4, engine::Color3B::RED);
    rt->beginWithClear(0, 0, 0, 0);
    content->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    EXPECT_GT(renderer()->getPendingCommandCount(), 0u);
    frame();
    EXPECT_EQ(renderer()->getPendingCommandCount(), 0u);

    // A new director that no window or renderer was given (a logic run):
    // drawing into render textures every frame keeps nothing.
    scene = nullptr;
    engine::Director::purge();
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 3; ++i) {
        rt->beginWithClear(0, 0, 0, 0);
        content->visit(renderer(), Mat4::IDENTITY, 0);
        rt->end();
        director->mainLoop();
    }
    EXPECT_EQ(renderer()->getPendingCommandCount(), 0u);
    const engine::Size size = director->getWinSize();  // the projection stack is balanced
    EXPECT_EQ(director->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION),
              Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024));
}

TEST_F(RenderTextureTest, RenderTexturesWorkWithoutAWindowUntilDrawn) {
    // Logic code makes render textures and draws into them before any frame.
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 4);
    EXPECT_EQ(rt->getSprite()->getTexture()->getPixelsWide(), 4);
    EXPECT_FALSE(RenderTexture::create(0, 4));
    EXPECT_FALSE(RenderTexture::create(4, 100000));
}

// What all render textures take has a budget: one that would pass it is not
// made, the first refusal is told, and what textures give back (at their
// end, or made again at another size) is free again; a depth-stencil
// buffer counts as much as the colours.
TEST(RenderTextureBudget, RenderTexturesPastTheBudgetAreRefusedAndToldOnce) {
    constexpr int64_t kSide = 64 * 64 * 4;
    const int64_t budget = RenderTexture::getBudgetBytes();
    EXPECT_EQ(budget, RenderTexture::DEFAULT_BUDGET_BYTES);
    // Room for ten more of 64 x 64 beyond what other render textures hold
    // (the budget at least twice that, so that giving them back re-arms
    // the line).
    const int64_t base = RenderTexture::getAllocatedBytes();
    RenderTexture::setBudgetBytes(2 * base + 10 * kSide);
    const int64_t room = base + 10 * kSide;
    const size_t slots = static_cast<size_t>(room / kSide);
    rendertest::LogCapture log;
    std::vector<RefPtr<RenderTexture>> made;
    for (int i = 0; i < 30; ++i) {
        if (RefPtr<RenderTexture> texture = RenderTexture::create(64, 64)) made.push_back(texture);
    }
    ASSERT_EQ(made.size(), std::min<size_t>(slots, 30)) << base;
    ASSERT_LT(made.size(), 30u);
    EXPECT_EQ(RenderTexture::getAllocatedBytes(), base + static_cast<int64_t>(slots) * kSide);
    EXPECT_EQ(log.count("RenderTexture: a render texture of 64 x 64 would take all render textures past"), 1)
        << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();

    // One freed: a depth-stencil texture of that size needs two.
    made.pop_back();
    const int64_t free = 2 * base + 10 * kSide - RenderTexture::getAllocatedBytes();
    ASSERT_GE(free, kSide);
    ASSERT_LT(free, 2 * kSide);
    EXPECT_FALSE(RenderTexture::create(64, 64, engine::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8));
    RefPtr<RenderTexture> deep =
        RenderTexture::create(64, 32, engine::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    ASSERT_TRUE(deep);
    // Made again at its own size, or smaller, a texture needs no more.
    EXPECT_TRUE(made[0]->initWithWidthAndHeight(64, 64, engine::PixelFormat::RGBA8888));
    EXPECT_TRUE(made[1]->initWithWidthAndHeight(32, 32, engine::PixelFormat::RGBA8888));
    EXPECT_FALSE(made[2]->initWithWidthAndHeight(128, 128, engine::PixelFormat::RGBA8888));
    EXPECT_EQ(log.lines.size(), 1u) << "told once while the budget stays spent:\n" << log.all();

    // All given back: a refusal is told again.
    made.clear();
    deep = nullptr;
    EXPECT_EQ(RenderTexture::getAllocatedBytes(), base);
    const int rows = static_cast<int>(room / (64 * 4)) + 1;
    EXPECT_FALSE(RenderTexture::create(64, rows));
    EXPECT_EQ(log.count("RenderTexture: a render texture of 64 x " + std::to_string(rows)), 1) << log.all();
    EXPECT_EQ(log.lines.size(), 2u) << log.all();
    RenderTexture::setBudgetBytes(budget);
}

}  // namespace
