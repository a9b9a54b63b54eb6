// Clipping: the scissor rectangle node and the stencil clipping node draw
// their children only inside their region (pixels read back).
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestWindow.h"

using engine::ClippingNode;
using engine::ClippingRectangleNode;
using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using engine::Rect;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

const Color4B kBlack{0, 0, 0, 255};
const Color4B kWhite{255, 255, 255, 255};

// A white sprite covering (0, 0)-(w, h) of its parent.
RefPtr<Sprite> whiteSheet(float w, float h) {
    RefPtr<Sprite> s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setAnchorPoint(Vec2::ZERO);
    return s;
}

class ClippingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        start();
    }
    void start() {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    static Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }
    // Whether the pixel is the white sheet (inside) or black (outside).
    void expectInside(int x, int y, bool inside) {
        EXPECT_PRED2(same, at(x, y), inside ? kWhite : kBlack)
            << "at " << x << "," << y << ": " << str(at(x, y));
    }

    RefPtr<engine::Scene> scene;
};

TEST_F(ClippingTest, RectangleRegionFollowsPositionAndAncestorScale) {
    struct Case {
        const char* name;
        Vec2 nodePosition;
        float parentScale;
        Rect region;
        Rect expected;  // in window pixels
    };
    const Case cases[] = {
        {"plain", {0, 0}, 1, {50, 50, 100, 60}, {50, 50, 100, 60}},
        {"moved node", {20, 10}, 1, {50, 50, 100, 60}, {70, 60, 100, 60}},
        {"scaled parent", {0, 0}, 2, {20, 10, 40, 30}, {40, 20, 80, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        RefPtr<engine::Node> parent = engine::Node::create();
        parent->setScale(c.parentScale);
        scene->addChild(parent.get());
        RefPtr<ClippingRectangleNode> clip = ClippingRectangleNode::create(c.region);
        clip->setPosition(c.nodePosition);
        parent->addChild(clip.get());
        RefPtr<Sprite> sheet = whiteSheet(320, 240);
        sheet->setPosition(-c.nodePosition.x, -c.nodePosition.y);
        clip->addChild(sheet.get());
        frame();
        const Rect& e = c.expected;
        const int x0 = int(e.getMinX()), x1 = int(e.getMaxX()), y0 = int(e.getMinY()), y1 = int(e.getMaxY());
        expectInside(x0 + 1, y0 + 1, true);
        expectInside(x1 - 1, y1 - 1, true);
        expectInside(x0 - 2, (y0 + y1) / 2, false);
        expectInside(x1 + 1, (y0 + y1) / 2, false);
        expectInside((x0 + x1) / 2, y0 - 2, false);
        expectInside((x0 + x1) / 2, y1 + 1, false);
    }
}

TEST_F(ClippingTest, RectangleRegionIsInDesignPointsOnALetterboxedWindow) {
    // Design 160 x 120 on a 320 x 240 frame: one point is two pixels.
    scene = nullptr;
    engine::Director::purge();
    GLTestWindow::attach(160, 120, 320, 240);
    start();
    RefPtr<ClippingRectangleNode> clip = ClippingRectangleNode::create(Rect(20, 10, 50, 30));
    scene->addChild(clip.get());
    clip->addChild(whiteSheet(160, 120).get());
    frame();
    expectInside(42, 22, true);
    expectInside(138, 78, true);
    expectInside(37, 50, false);
    expectInside(142, 50, false);
    expectInside(80, 82, false);
}

TEST_F(ClippingTest, NestedRectanglesClipToTheirOverlapAndDisabledClipsNothing) {
    RefPtr<ClippingRectangleNode> outer = ClippingRectangleNode::create(Rect(0, 0, 100, 100));
    RefPtr<ClippingRectangleNode> inner = ClippingRectangleNode::create(Rect(50, 50, 100, 100));
    scene->addChild(outer.get());
    outer->addChild(inner.get());
    inner->addChild(whiteSheet(320, 240).get());
    RefPtr<ClippingRectangleNode> off = ClippingRectangleNode::create(Rect(0, 0, 1, 1));
    off->setClippingEnabled(false);
    off->setPosition(200, 0);
    scene->addChild(off.get());
    off->addChild(whiteSheet(100, 240).get());
    frame();
    expectInside(75, 75, true);
    expectInside(120, 75, false);  // inside the inner rectangle only
    expectInside(75, 40, false);   // inside the outer rectangle only
    expectInside(250, 200, true);  // unclipped
    // The scissor does not leak into the next frame's other nodes.
    scene->removeAllChildren();
    scene->addChild(whiteSheet(320, 240).get());
    frame();
    expectInside(300, 200, true);
}

TEST_F(ClippingTest, RectangleRegionInsideARenderTextureIsInTexturePixels) {
    // Design 160 x 120 on a 320 x 240 frame, but the render texture maps one
    // point to one of its own pixels; shown at scale 1 it lands 2x on screen.
    scene = nullptr;
    engine::Director::purge();
    GLTestWindow::attach(160, 120, 320, 240);
    start();
    RefPtr<engine::RenderTexture> rt = engine::RenderTexture::create(100, 100);
    ASSERT_TRUE(rt);
    RefPtr<ClippingRectangleNode> clip = ClippingRectangleNode::create(Rect(10, 20, 30, 40));
    clip->addChild(whiteSheet(100, 100).get());
    rt->setPosition(50, 50);  // the texture covers 0..100 points, 0..200 pixels
    scene->addChild(rt.get());
    rt->beginWithClear(0, 0, 0, 0);
    clip->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, 0);
    rt->end();
    frame();
    expectInside(22, 42, true);  // texture pixel (11, 21)
    expectInside(78, 118, true);
    expectInside(17, 60, false);
    expectInside(82, 60, false);
    expectInside(50, 37, false);
    expectInside(50, 122, false);
}

TEST_F(ClippingTest, RectangleRegionStaysOnThePictureUnderAMovedCamera) {
    // Drawn only by a user camera; the camera moves and zooms, the clipped
    // sheet must stay on the region as the picture moves.
    RefPtr<engine::Camera> camera = engine::Camera::create();
    camera->setCameraFlag(engine::CameraFlag::USER1);
    scene->addChild(camera.get());
    RefPtr<ClippingRectangleNode> clip = ClippingRectangleNode::create(Rect(100, 80, 60, 40));
    clip->addChild(whiteSheet(320, 240).get());
    clip->setCameraMask(2);
    scene->addChild(clip.get());
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
        Rect expected;  // window pixels
    };
    const Case cases[] = {
        {"still", {0, 0}, 1.0f, {100, 80, 60, 40}},
        {"moved", {-50, 20}, 1.0f, {150, 60, 60, 40}},
        {"zoomed out", {0, 0}, 2.0f, {50, 40, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->setPosition(c.position);
        camera->setScale(c.scale);
        frame();
        const Rect& e = c.expected;
        const int x0 = int(e.getMinX()), x1 = int(e.getMaxX()), y0 = int(e.getMinY()), y1 = int(e.getMaxY());
        expectInside(x0 + 1, y0 + 1, true);
        expectInside(x1 - 1, y1 - 1, true);
        expectInside(x0 - 2, (y0 + y1) / 2, false);
        expectInside(x1 + 1, (y0 + y1) / 2, false);
        expectInside((x0 + x1) / 2, y0 - 2, false);
        expectInside((x0 + x1) / 2, y1 + 1, false);
    }
}

// Draws a full sheet into a render texture while it is visited.
class PassNode : public engine::Node {
public:
    RefPtr<engine::RenderTexture> rt = engine::RenderTexture::create(64, 64);
    void visit(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        rt->beginWithClear(0, 0, 0, 1);
        whiteSheet(64, 64)->visit(renderer, engine::Mat4::IDENTITY, 0);
        rt->end();
    }
};

TEST_F(ClippingTest, ClippingAroundARenderTexturePassDoesNotReachIntoIt) {
    RefPtr<ClippingRectangleNode> clip = ClippingRectangleNode::create(Rect(0, 0, 10, 10));
    RefPtr<PassNode> pass(new PassNode());
    clip->addChild(pass.get());
    scene->addChild(clip.get());
    frame();
    RefPtr<engine::Image> image = pass->rt->newImage();
    ASSERT_TRUE(image);
    const unsigned char* p = image->getData() + (32 * 64 + 32) * 4;
    EXPECT_PRED2(same, (Color4B{p[0], p[1], p[2], p[3]}), kWhite) << "the middle of the texture is drawn";
}

TEST_F(ClippingTest, StencilClipsToTheStencilShape) {
    RefPtr<DrawNode> stencil = DrawNode::create();
    stencil->drawDot(Vec2(0, 0), 40, Color4F::WHITE);
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
    clip->setPosition(160, 120);
    scene->addChild(clip.get());
    RefPtr<Sprite> sheet = whiteSheet(320, 240);
    sheet->setPosition(-160, -120);
    clip->addChild(sheet.get());
    frame();
    expectInside(160, 120, true);
    expectInside(190, 120, true);
    expectInside(160, 85, true);
    expectInside(205, 120, false);
    expectInside(190, 150, false);  // inside the square around the disc, outside the disc
    expectInside(10, 10, false);

    clip->setInverted(true);
    frame();
    expectInside(160, 120, false);
    expectInside(190, 150, true);
    expectInside(10, 10, true);
}

TEST_F(ClippingTest, NestedStencilsAndAlphaThreshold) {
    // Outer: left half of the window; inner: the bottom half. Drawn: the
    // bottom-left quarter.
    RefPtr<DrawNode> left = DrawNode::create();
    left->drawSolidRect(Vec2(0, 0), Vec2(160, 240), Color4F::WHITE);
    RefPtr<DrawNode> bottom = DrawNode::create();
    bottom->drawSolidRect(Vec2(0, 0), Vec2(320, 120), Color4F::WHITE);
    RefPtr<ClippingNode> outer = ClippingNode::create(left.get());
    RefPtr<ClippingNode> inner = ClippingNode::create(bottom.get());
    scene->addChild(outer.get());
    outer->addChild(inner.get());
    inner->addChild(whiteSheet(320, 240).get());
    frame();
    expectInside(80, 60, true);
    expectInside(240, 60, false);
    expectInside(80, 180, false);

    // A sprite stencil whose left half is transparent: with a threshold the
    // transparent half does not count; at 1 the whole sprite does.
    scene->removeAllChildren();
    std::vector<Color4B> pixels = {{0, 0, 0, 0}, {255, 255, 255, 255}};
    RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), 8, 2, 1, 8, false);
    RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(image.get());
    texture->setAliasTexParameters();
    for (float threshold : {0.5f, 1.0f}) {
        SCOPED_TRACE(threshold);
        scene->removeAllChildren();
        RefPtr<Sprite> mask = Sprite::createWithTexture(texture.get());
        mask->setAnchorPoint(Vec2::ZERO);
        mask->setScale(100, 100);  // 0..200 x 0..100, opaque on 100..200
        RefPtr<ClippingNode> clip = ClippingNode::create(mask.get());
        clip->setAlphaThreshold(threshold);
        scene->addChild(clip.get());
        clip->addChild(whiteSheet(320, 240).get());
        frame();
        expectInside(150, 50, true);
        expectInside(50, 50, threshold >= 1.0f);
        expectInside(250, 50, false);
    }
}

TEST_F(ClippingTest, StencilClippingInsideADepthStencilRenderTexture) {
    // The way physics parts bake their images: a clipped picture drawn once
    // into a render texture with a stencil buffer, then shown.
    RefPtr<engine::RenderTexture> rt =
        engine::RenderTexture::create(100, 100, engine::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    ASSERT_TRUE(rt);
    RefPtr<DrawNode> stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(50, 100), Color4F::WHITE);  // left half
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
    clip->setAlphaThreshold(1);
    clip->addChild(whiteSheet(100, 100).get());
    rt->setPosition(160, 120);  // shows over 110..210 x 70..170
    scene->addChild(rt.get());
    rt->beginWithClear(0, 0, 0, 0);
    clip->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, 0);
    rt->end();
    frame();
    expectInside(130, 120, true);
    expectInside(190, 120, false);
}

}  // namespace
