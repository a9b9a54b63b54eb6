// Pixel tests: sprites, blending, batching, letterboxing, cameras, global z.
// They draw into the hidden test window (Xvfb) and read the pixels back.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestWindow.h"

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using engine::Sprite;
using engine::Texture2D;
using rendertest::near;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

// Opaque colours pass through premultiplying and normal blending unchanged, so they can be
// compared exactly.
const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kBlack{0, 0, 0, 255};

// A texture from RGBA pixels (rows from the top), premultiplied as images
// from files are, sampled nearest so pixel tests see exact texels.
RefPtr<Texture2D> makeTexture(int w, int h, const std::vector<Color4B>& pixels) {
    RefPtr<engine::Image> image = engine::Image::create();
    // The length is four bytes a pixel, so the caller has to pass exactly w * h pixels.
    image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * 4, w, h, 8,
                           false);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image.get());
    texture->setAliasTexParameters();
    return texture;
}

// 4 x 4 in quadrants: red top-left, green top-right, blue bottom-left,
// white bottom-right.
RefPtr<Texture2D> quadrantTexture() {
    // Row 0 is the top: p[0] is red, p[3] green, p[12] blue and p[15] white.
    std::vector<Color4B> p(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p[y * 4 + x] = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
    return makeTexture(4, 4, p);
}

// A test adds sprites to the running scene, calls frame() to draw it and reads pixels with at().
// It starts at one design unit to a pixel; tests that attach another window size or zoom have to
// convert their coordinates themselves.
class SpriteRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Attaching again for each test also undoes a window size that an earlier test chose.
        view = GLTestWindow::attach(320, 240, 320, 240);
        // Leaves scene null and skips the test body; TearDown still runs.
        if (!view) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }
    // A sprite of a whole texture scaled to cover w x h with its centre at (x, y).
    RefPtr<Sprite> addSprite(Texture2D* texture, float x, float y, float w, float h) {
        RefPtr<Sprite> s = Sprite::createWithTexture(texture);
        s->setPosition(x, y);
        // For the 4 x 4 quadrant texture and a size of 80 this gives a scale of 20, so a quadrant
        // covers 40 x 40 pixels.
        s->setScale(w / texture->getContentSize().width, h / texture->getContentSize().height);
        // The scene keeps the sprite, and the sprite its texture, so callers may drop the result
        // and even pass a temporary texture.
        scene->addChild(s.get());
        return s;
    }

    // A plain pointer that the fixture does not own; it stays null when there is no display.
    engine::GLViewImpl* view = nullptr;
    RefPtr<engine::Scene> scene;
};

TEST_F(SpriteRenderTest, WholeTextureLandsOnItsRectangle) {
    RefPtr<Texture2D> texture = quadrantTexture();
    addSprite(texture.get(), 160, 120, 80, 80);  // covers 120..200 x 80..160
    frame();
    EXPECT_PRED2(same, at(130, 150), kRed) << str(at(130, 150));    // top-left
    EXPECT_PRED2(same, at(190, 150), kGreen) << str(at(190, 150));  // top-right
    EXPECT_PRED2(same, at(130, 90), kBlue) << str(at(130, 90));     // bottom-left
    EXPECT_PRED2(same, at(190, 90), kWhite) << str(at(190, 90));    // bottom-right
    // Ten pixels left of the sprite's edge at 120, and on the next line five right of its edge at
    // 200.
    EXPECT_PRED2(same, at(110, 120), kBlack);                       // outside
    EXPECT_PRED2(same, at(205, 120), kBlack);
    EXPECT_PRED2(same, at(121, 81), kBlue);  // the corners are inside
    EXPECT_PRED2(same, at(198, 158), kGreen);
}

// Rectangle, flips, colour and opacity, one case each.
TEST_F(SpriteRenderTest, RectFlipColourAndOpacity) {
    RefPtr<Texture2D> texture = quadrantTexture();
    // Two opposite corners are enough to tell the flips apart: unflipped gives red and white, x
    // gives green and blue, y gives blue and green, both give white and red.
    struct Case {
        const char* name;
        engine::Rect rect;
        bool flipX, flipY;
        Color3B color;
        uint8_t opacity;
        Color4B topLeft, bottomRight;
    };
    // Rectangles are in texels with y from the top, so {2, 0, 2, 2} is the green quadrant. At half
    // opacity white becomes 128 and the black below adds nothing to the colour, while alpha is 128
    // + 255 x (1 - 128/255) = 255. The last case tints red to black and white to cyan before the
    // opacity halves it.
    const Case cases[] = {
        {"top-right rectangle", {2, 0, 2, 2}, false, false, Color3B::WHITE, 255, kGreen, kGreen},
        {"left column", {0, 0, 2, 4}, false, false, Color3B::WHITE, 255, kRed, kBlue},
        {"flipped x", {0, 0, 4, 4}, true, false, Color3B::WHITE, 255, kGreen, kBlue},
        {"flipped y", {0, 0, 4, 4}, false, true, Color3B::WHITE, 255, kBlue, kGreen},
        {"flipped both", {0, 0, 4, 4}, true, true, Color3B::WHITE, 255, kWhite, kRed},
        {"tinted",
         {2, 2, 2, 2},
         false,
         false,
         Color3B(255, 128, 0),
         255,
         {255, 128, 0, 255},
         {255, 128, 0, 255}},
        {"half opacity",
         {2, 2, 2, 2},
         false,
         false,
         Color3B::WHITE,
         128,
         {128, 128, 128, 255},
         {128, 128, 128, 255}},
        {"tint and opacity",
         {0, 0, 4, 4},
         false,
         false,
         Color3B(0, 255, 255),
         128,
         {0, 0, 0, 255},
         {0, 128, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the sprite of the previous case would stay in the scene and could show
        // through the half-transparent ones.
        scene->removeAllChildren();
        RefPtr<Sprite> s = Sprite::createWithTexture(texture.get());
        // This also resets the content size to the rectangle, so it has to come before
        // setContentSize() below.
        s->setTextureRect(c.rect);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        s->setAnchorPoint(engine::Vec2::ZERO);
        s->setPosition(100, 60);
        s->setContentSize(engine::Size(100, 100));  // stretched over 100..200 x 60..160
        scene->addChild(s.get());
        frame();
        // Five pixels in from the left and top edges of the stretched square; the next sample is
        // five in from the right and bottom.
        EXPECT_PRED2(same, at(105, 155), c.topLeft) << str(at(105, 155));
        EXPECT_PRED2(same, at(195, 65), c.bottomRight) << str(at(195, 65));
        EXPECT_PRED2(same, at(95, 100), kBlack);
        EXPECT_PRED2(same, at(205, 100), kBlack);
    }
}

TEST_F(SpriteRenderTest, PremultipliedSpritesBlendOverEachOther) {
    // Half-transparent red under half-transparent blue, over black.
    RefPtr<Texture2D> red = makeTexture(1, 1, {{255, 0, 0, 128}});
    RefPtr<Texture2D> blue = makeTexture(1, 1, {{0, 0, 255, 128}});
    EXPECT_TRUE(red->hasPremultipliedAlpha());
    // Order matters: the red sprite is added first, so the blue one blends over it.
    addSprite(red.get(), 140, 120, 80, 80);   // 100..180
    addSprite(blue.get(), 180, 120, 80, 80);  // 140..220
    frame();
    // Where only one sprite lies over black, its premultiplied 128 is kept. In the overlap red
    // drops to 128 x (1 - 128/255), about 64. The tolerance of 3 allows for rounding in the blend.
    EXPECT_PRED3(near, at(120, 120), (Color4B{128, 0, 0, 255}), 3) << str(at(120, 120));
    EXPECT_PRED3(near, at(200, 120), (Color4B{0, 0, 128, 255}), 3) << str(at(200, 120));
    // Overlap: blue + red x (1 - 0.5).
    EXPECT_PRED3(near, at(160, 120), (Color4B{64, 0, 128, 255}), 3) << str(at(160, 120));
}

TEST_F(SpriteRenderTest, NonPremultipliedTextureUsesStraightAlpha) {
    const unsigned char pixel[4] = {255, 255, 255, 128};
    // Raw data keeps its straight alpha, in contrast to makeTexture(), which goes through an
    // Image.
    RefPtr<Texture2D> texture =
        Texture2D::createWithData(pixel, 4, engine::PixelFormat::RGBA8888, 1, 1, engine::Size(1, 1));
    ASSERT_FALSE(texture->hasPremultipliedAlpha());
    RefPtr<Sprite> s = addSprite(texture.get(), 160, 120, 40, 40);
    EXPECT_EQ(s->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    frame();
    const Color4B c = at(160, 120);
    // Alpha is replaced by 255 on purpose. Straight blending multiplies the source alpha by
    // itself, so the window's alpha can end near 128 x 0.5 + 255 x 0.5 = 191, while the colour
    // still ends at 128.
    EXPECT_PRED3(near, (Color4B{c.r, c.g, c.b, 255}), (Color4B{128, 128, 128, 255}), 2) << str(c);
}

TEST_F(SpriteRenderTest, SpriteWithoutTextureDrawsItsRectangleInItsColour) {
    RefPtr<Sprite> s = Sprite::create();
    // With no texture the rectangle alone gives the size. Centred at (50, 50) it covers 40..60 x
    // 45..55, so y 57 is just above it and x 42 just inside.
    s->setTextureRect(engine::Rect(0, 0, 20, 10));
    s->setColor(Color3B(0, 255, 0));
    s->setPosition(50, 50);
    scene->addChild(s.get());
    frame();
    EXPECT_PRED2(same, at(50, 50), kGreen) << str(at(50, 50));
    EXPECT_PRED2(same, at(50, 57), kBlack);
    EXPECT_PRED2(same, at(42, 50), kGreen);
}

TEST_F(SpriteRenderTest, SpritesSharingATextureAreOneDrawCall) {
    RefPtr<Texture2D> texture = makeTexture(1, 1, {kWhite});
    // Twenty to a row and ten rows, 16 pixels apart: sprite 0 is centred at (8, 8) and sprite 199
    // at (19 x 16 + 8, 9 x 16 + 8) = (312, 152). The two pixels read below lie in these two.
    for (int i = 0; i < 200; ++i)
        addSprite(texture.get(), float(i % 20) * 16 + 8, float(i / 20) * 16 + 8, 8, 8);
    frame();
    engine::Renderer* renderer = engine::Renderer::getInstance();
    EXPECT_EQ(renderer->getDrawnBatches(), 1u);
    // 200 sprites of four vertices each.
    EXPECT_EQ(renderer->getDrawnVertices(), 800u);
    EXPECT_PRED2(same, at(9, 9), kWhite);  // every one is drawn
    EXPECT_PRED2(same, at(311, 151), kWhite);
}

TEST_F(SpriteRenderTest, ChangingBlendOrProgramStateStartsANewBatch) {
    // Two texture objects with the same pixels, so that only their identity differs.
    RefPtr<Texture2D> a = quadrantTexture();
    RefPtr<Texture2D> b = quadrantTexture();
    // a a b b a : textures alone do not split the batch.
    addSprite(a.get(), 10, 10, 8, 8);
    addSprite(a.get(), 30, 10, 8, 8);
    addSprite(b.get(), 50, 10, 8, 8);
    addSprite(b.get(), 70, 10, 8, 8);
    addSprite(a.get(), 90, 10, 8, 8);
    frame();
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 1u);

    // Another blend function splits it; a state of its own with the same
    // program and values does not.
    scene->removeAllChildren();
    addSprite(a.get(), 10, 10, 8, 8);
    // The additive sprite stands second: the first is a batch, this one is another, and the last
    // two share the third.
    addSprite(a.get(), 30, 10, 8, 8)->setBlendFunc(engine::BlendFunc::ADDITIVE);
    addSprite(a.get(), 50, 10, 8, 8);
    RefPtr<Sprite> own = addSprite(b.get(), 70, 10, 8, 8);
    // A clone is a different object with equal contents, which shows that states are compared by
    // value when batches are formed.
    own->setGLProgramState(own->getGLProgramState()->clone().get());
    frame();
    // The count covers the latest frame only; added to the frame before it would be 4.
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 3u);
}

TEST_F(SpriteRenderTest, LetterboxingCentresTheDesignArea) {
    // Design 320 x 240 in a 640 x 240 window: scale 1, bars of 160 on each side.
    GLTestWindow::attach(320, 240, 640, 240);
    // view was fetched in SetUp, so attach() has to resize the existing view, not replace it. The
    // bars are (640 - 320) / 2 = 160 wide.
    EXPECT_EQ(view->getViewPortRect(), engine::Rect(160, 0, 320, 240));
    // The white layer fills the design area, so black can only be a bar.
    RefPtr<engine::LayerColor> layer = engine::LayerColor::create(Color4B(255, 255, 255, 255));
    scene->addChild(layer.get());
    frame();
    EXPECT_PRED2(same, at(80, 120), kBlack);
    // 170 and 470 are ten pixels inside the area's edges at 160 and 480.
    EXPECT_PRED2(same, at(170, 120), kWhite);
    EXPECT_PRED2(same, at(470, 120), kWhite);
    EXPECT_PRED2(same, at(560, 120), kBlack);

    // Design 320 x 240 in a 320 x 480 window: scale 1, bars above and below.
    GLTestWindow::attach(320, 240, 320, 480);
    // The height left over is 480 - 240 = 240, shared as 120 below and 120 above.
    EXPECT_EQ(view->getViewPortRect(), engine::Rect(0, 120, 320, 240));
    frame();
    EXPECT_PRED2(same, at(160, 60), kBlack);
    EXPECT_PRED2(same, at(160, 240), kWhite);
    EXPECT_PRED2(same, at(160, 420), kBlack);

    // Design 320 x 240 in a 960 x 480 window: scale 2 and bars at the sides.
    GLTestWindow::attach(320, 240, 960, 480);
    RefPtr<Sprite> s = addSprite(quadrantTexture().get(), 40, 120, 40, 40);  // design 20..60
    // The scale is the smaller of 960 / 320 = 3 and 480 / 240 = 2. The area is then 640 wide,
    // which leaves bars of (960 - 640) / 2 = 160, and design x maps to 160 + 2x.
    frame();
    EXPECT_PRED2(same, at(150, 240), kBlack);  // left bar is 160 wide
    EXPECT_PRED2(same, at(170, 240), kWhite);  // design x 5
    EXPECT_PRED2(same, at(160 + 2 * 30, 240 + 2 * 10), kRed) << str(at(220, 260));
    EXPECT_PRED2(same, at(160 + 2 * 50, 240 - 2 * 10), kWhite);
}

TEST_F(SpriteRenderTest, ZoomFactorMagnifiesTheWindow) {
    GLTestWindow::attach(320, 240, 320, 240);
    // Zoom enlarges the framebuffer, while the frame size keeps reporting the unzoomed 320 x 240.
    view->setFrameZoomFactor(2.0f);
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(640, 480));
    EXPECT_EQ(view->getFrameSize(), engine::Size(320, 240));
    addSprite(quadrantTexture().get(), 160, 120, 80, 80);
    frame();
    // Pixels are read from the framebuffer, so design coordinates are doubled.
    EXPECT_PRED2(same, at(2 * 130, 2 * 150), kRed);
    EXPECT_PRED2(same, at(2 * 190, 2 * 90), kWhite);
    EXPECT_PRED2(same, at(2 * 110, 2 * 120), kBlack);
    // Going back to 1 has to give the starting size again, which shows that factors are not
    // multiplied up.
    view->setFrameZoomFactor(1.0f);
    EXPECT_EQ(view->getFramebufferSize(), engine::Size(320, 240));
}

TEST_F(SpriteRenderTest, CameraMasksChooseTheCameras) {
    RefPtr<Texture2D> texture = quadrantTexture();
    RefPtr<Sprite> both = addSprite(texture.get(), 60, 120, 40, 40);
    RefPtr<Sprite> userOnly = addSprite(texture.get(), 160, 120, 40, 40);
    // Mask 2 takes the sprite away from the default camera, which draws mask 1, so it stays
    // undrawn until a camera with the USER1 flag joins the scene.
    userOnly->setCameraMask(2);
    frame();
    // Ten right of and ten below a sprite's centre, which is inside its white quadrant.
    EXPECT_PRED2(same, at(70, 110), kWhite);
    EXPECT_PRED2(same, at(170, 110), kBlack) << "mask 2 without a user camera";

    RefPtr<engine::Camera> user = engine::Camera::create();
    user->setCameraFlag(engine::CameraFlag::USER1);
    scene->addChild(user.get());
    frame();
    EXPECT_PRED2(same, at(70, 110), kWhite) << "mask 1 stays with the default camera";
    EXPECT_PRED2(same, at(170, 110), kWhite) << "mask 2 is drawn by the user camera";

    // The user camera moved right by 50: only what it draws moves left.
    user->setPosition(50, 0);
    frame();
    EXPECT_PRED2(same, at(70, 110), kWhite);
    EXPECT_PRED2(same, at(170, 110), kBlack);
    // The sprite at 140..180 now appears at 90..130, and its white quadrant at 110..130 x
    // 100..120.
    EXPECT_PRED2(same, at(120, 110), kWhite);

    user->setVisible(false);
    frame();
    EXPECT_PRED2(same, at(120, 110), kBlack) << "a hidden camera draws nothing";
}

TEST_F(SpriteRenderTest, DefaultCameraViewIsTheInverseOfItsTransform) {
    addSprite(quadrantTexture().get(), 160, 120, 40, 40);  // 140..180 x 100..140
    frame();
    engine::Camera* camera = engine::Camera::getDefaultCamera(scene.get());
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->isDefaultCamera());
    // A second lookup returns the same camera, so changes made through this pointer keep affecting
    // the scene.
    EXPECT_EQ(engine::Camera::getDefaultCamera(scene.get()), camera);
    camera->setPosition(-20, 10);  // the picture moves right 20 and down 10
    frame();
    // The sprite now covers 160..200 x 90..130; this point was inside it before the move.
    EXPECT_PRED2(same, at(145, 135), kBlack);
    EXPECT_PRED2(same, at(165, 125), kRed);
    EXPECT_PRED2(same, at(195, 95), kWhite);
    // The position is cleared first, so that the next picture shows the scale alone.
    camera->setPosition(0, 0);
    camera->setScale(2.0f);  // zoomed out by 2 around the origin: 70..90 x 50..70
    frame();
    EXPECT_PRED2(same, at(75, 65), kRed);
    EXPECT_PRED2(same, at(85, 55), kWhite);
    EXPECT_PRED2(same, at(155, 125), kBlack);
    // A quarter turn about z: the view rotates the picture the other way.
    camera->setScale(1.0f);
    camera->setPosition(160, 120);
    camera->setRotation3D(engine::Vec3(0, 0, 90));
    camera->setAnchorPoint(engine::Vec2::ZERO);
    // Traced for one point: (170, 110) is (10, -10) from the camera, and a quarter turn
    // counter-clockwise takes it to (10, 10).
    frame();
    // The sprite (centred on the camera position) now lies around the
    // view's origin, turned a quarter counter-clockwise: its bottom-right
    // (white) quadrant is the one left on screen.
    EXPECT_PRED2(same, at(10, 10), kWhite) << str(at(10, 10));
    // The sprite reaches only 20 from its centre, so x 30 is past its edge.
    EXPECT_PRED2(same, at(30, 10), kBlack);
    EXPECT_PRED2(same, at(10, 230), kBlack);
}

TEST_F(SpriteRenderTest, CameraTiltedAboutXSquashesThePicture) {
    // A 20 x 20 sprite at (150..170, 130..150). With the camera at (160, 120)
    // tilted by 60 degrees about x, heights in the view halve (cos 60).
    addSprite(makeTexture(1, 1, {kWhite}).get(), 160, 140, 20, 20);
    engine::Camera* camera = engine::Camera::getDefaultCamera(scene.get());
    camera->setPosition(160, 120);
    camera->setRotation3D(engine::Vec3(60, 0, 0));
    frame();
    // From the camera the sprite spans -10..10 across and 10..30 up; halved, the height becomes
    // 5..15. Untilted, y 7 would be black and y 17 white, so these samples tell the two apart.
    EXPECT_PRED2(same, at(5, 7), kWhite) << str(at(5, 7));
    EXPECT_PRED2(same, at(5, 13), kWhite) << str(at(5, 13));
    EXPECT_PRED2(same, at(5, 17), kBlack) << str(at(5, 17));
    EXPECT_PRED2(same, at(5, 3), kBlack) << str(at(5, 3));
    // Widths do not change under a tilt about x, so the sprite still ends at x 10.
    EXPECT_PRED2(same, at(15, 10), kBlack);
}

TEST_F(SpriteRenderTest, GlobalZOrderDrawsAboveLaterNodes) {
    RefPtr<Texture2D> red = makeTexture(1, 1, {kRed});
    RefPtr<Texture2D> green = makeTexture(1, 1, {kGreen});
    RefPtr<Sprite> first = addSprite(red.get(), 160, 120, 60, 60);
    addSprite(green.get(), 160, 120, 60, 60);
    frame();
    EXPECT_PRED2(same, at(160, 120), kGreen);
    // Both sprites cover the same square, and the second hides the first until global z outranks
    // the order of adding.
    first->setGlobalZOrder(1);
    frame();
    EXPECT_PRED2(same, at(160, 120), kRed);
    // Below the other sprite's default of 0, so the red one is drawn first and covered again.
    first->setGlobalZOrder(-1);
    frame();
    EXPECT_PRED2(same, at(160, 120), kGreen);
}

TEST_F(SpriteRenderTest, LayerColorFillsItsRectangleWithStraightAlpha) {
    RefPtr<engine::LayerColor> layer = engine::LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
    // A layer is placed by its bottom-left corner, unlike a sprite: it covers 10..110 x 20..70,
    // and the two black samples lie five pixels above and five to the right.
    layer->setPosition(10, 20);
    scene->addChild(layer.get());
    frame();
    const Color4B c = at(50, 40);  // straight alpha: (1, 0, 0) x 0.5 over black
    // Alpha is left out of the comparison, because straight blending lowers it too.
    EXPECT_PRED3(near, (Color4B{c.r, c.g, c.b, 255}), (Color4B{128, 0, 0, 255}), 2) << str(c);
    EXPECT_PRED2(same, at(50, 75), kBlack);
    EXPECT_PRED2(same, at(115, 40), kBlack);
}

TEST_F(SpriteRenderTest, RepeatWrapTilesARectangleLargerThanTheTexture) {
    // 2 x 1: red, green. A rectangle three texture widths wide repeats it.
    RefPtr<Texture2D> texture = makeTexture(2, 1, {kRed, kGreen});
    // Repeat wrapping makes the difference here: clamped to the edge, cells 2 to 5 would all be
    // green. Nearest filtering keeps the borders between cells sharp.
    Texture2D::TexParams params{GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT};
    texture->setTexParameters(params);
    // Six texels across a texture two wide make u run from 0 to 3.
    RefPtr<Sprite> s = Sprite::createWithTexture(texture.get(), engine::Rect(0, 0, 6, 1));
    s->setAnchorPoint(engine::Vec2::ZERO);
    s->setScale(20, 20);  // 120 x 20: cells of 20
    s->setPosition(0, 0);
    scene->addChild(s.get());
    frame();
    const Color4B expected[6] = {kRed, kGreen, kRed, kGreen, kRed, kGreen};
    for (int i = 0; i < 6; ++i) EXPECT_PRED2(same, at(i * 20 + 10, 10), expected[i]) << "cell " << i;
}

TEST_F(SpriteRenderTest, CulledSpritesAreNotSent) {
    RefPtr<Texture2D> texture = quadrantTexture();
    // Covers x -120..-80, wholly left of the window; the next one covers y 980..1020, far above
    // it.
    addSprite(texture.get(), -100, 120, 40, 40);
    addSprite(texture.get(), 160, 1000, 40, 40);
    frame();
    // Pixels could not show this, since clipped sprites look the same; the vertex count shows that
    // they were dropped before drawing.
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnVertices(), 0u);
}

}  // namespace
