// Sprite sheets and packed atlases: rotated frames drawn upright, sheet files
// read into the frame cache, small pictures packed into one texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/ImageAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "support/GLTestWindow.h"

using engine::Color4B;
using engine::Rect;
using engine::RefPtr;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using rendertest::LogCapture;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kBlack{0, 0, 0, 255};
// Filler around packed pictures. A frame that samples outside its picture shows the black window
// through it.
const Color4B kClear{0, 0, 0, 0};

RefPtr<engine::Image> makeImage(int w, int h, const std::vector<Color4B>& pixels) {
    RefPtr<engine::Image> image = engine::Image::create();
    // Four bytes a pixel, so the vector has to hold exactly w * h colours.
    image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * 4, w, h, 8,
                           false);
    return image;
}

RefPtr<Texture2D> makeTexture(int w, int h, const std::vector<Color4B>& pixels) {
    RefPtr<Texture2D> texture = Texture2D::createWithImage(makeImage(w, h, pixels).get());
    texture->setAliasTexParameters();
    return texture;
}

// The upright picture: 4 x 2, left half red over blue, right half green over
// white (each quarter 2 x 1).
Color4B upright(int x, int y) {
    // y 0 is the top row here, as in image data, whereas screen positions count upwards.
    return y == 0 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
}

// A 6 x 6 texture with the picture packed at (1, 1) a quarter turn clockwise
// (2 wide, 4 high), the rest clear.
RefPtr<Texture2D> rotatedSheet() {
    std::vector<Color4B> p(36, kClear);
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 4; ++px) {
            const int nx = 1 - py, ny = px;  // clockwise: (x, y) -> (h - 1 - y, x)
            // The picture's top-left pixel (0, 0) goes to texture (2, 1), index 8, and its
            // bottom-right pixel (3, 1) to texture (1, 4), index 25.
            p[(1 + ny) * 6 + 1 + nx] = upright(px, py);
        }
    return makeTexture(6, 6, p);
}

// show() puts a frame into the running scene, frame() draws it, and expectUpright() compares the
// screen with upright(). The frame cache is a singleton, so TearDown destroys it to keep frames
// from reaching the next test.
class SpriteSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // On a skip scene stays null and the body is not run, though TearDown is.
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        SpriteFrameCache::destroyInstance();
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }
    // Shows the frame 20 times larger with its bottom-left at (100, 100).
    RefPtr<Sprite> show(SpriteFrame* frame) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frame);
        s->setAnchorPoint(engine::Vec2::ZERO);
        s->setPosition(100, 100);
        s->setScale(20);
        scene->addChild(s.get());
        return s;
    }
    // The 4 x 2 picture's quarters on screen (cells of 40 x 20).
    void expectUpright(bool flippedX) {
        for (int py = 0; py < 2; ++py)
            for (int half = 0; half < 2; ++half) {
                // Picks a column from the wanted half: 0 and 2 when upright, 3 and 1 when flipped,
                // so the left half on screen is then expected to show the right half's colour.
                const int px = flippedX ? 3 - half * 2 : half * 2;
                // Centres of the cells: x 120 and 160, y 130 for the top row and 110 for the
                // bottom one. 1 - py turns the picture's downward rows into upward screen
                // positions.
                const int sx = 100 + half * 40 + 20, sy = 100 + (1 - py) * 20 + 10;
                EXPECT_PRED2(same, at(sx, sy), upright(px, py))
                    << "at " << sx << "," << sy << ": " << str(at(sx, sy));
            }
    }

    RefPtr<engine::Scene> scene;
};

TEST_F(SpriteSheetTest, RotatedFrameIsDrawnUpright) {
    RefPtr<Texture2D> sheet = rotatedSheet();
    // The rectangle gives the upright size, 4 x 2, although the picture takes up 2 x 4 texels in
    // the sheet. A zero offset and an equal original size mean that nothing was trimmed.
    RefPtr<SpriteFrame> turned = SpriteFrame::createWithTexture(sheet.get(), Rect(1, 1, 4, 2), true,
                                                                engine::Vec2::ZERO, engine::Size(4, 2));
    ASSERT_TRUE(turned->isRotated());
    RefPtr<Sprite> s = show(turned.get());
    EXPECT_EQ(s->getContentSize(), engine::Size(4, 2));
    frame();
    expectUpright(false);
    EXPECT_PRED2(same, at(100 + 80 + 2, 120), kBlack);  // nothing beyond 4 x 2
    EXPECT_PRED2(same, at(120, 100 + 40 + 2), kBlack);

    // The flip has to follow the picture as seen. In the sheet, left to right runs along the
    // texture's y axis, so flipping the stored columns would exchange the rows instead.
    s->setFlippedX(true);
    frame();
    expectUpright(true);
}

TEST_F(SpriteSheetTest, SheetFilesGiveFramesWithTrimAndRotation) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("zerv-sheet-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The sheet's picture is the rotated sheet above, as a PNG beside it.
    std::vector<unsigned char> pixels;
    {
        std::vector<Color4B> p(36, kClear);
        // The same layout as in rotatedSheet(), with the turn written into the index.
        for (int py = 0; py < 2; ++py)
            for (int px = 0; px < 4; ++px) p[(1 + px) * 6 + 1 + (1 - py)] = upright(px, py);
        for (const Color4B& c : p) pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
    }
    const std::vector<unsigned char> png = rendertest::encodePng(6, 6, 6 /* RGBA */, pixels);
    // The stream is a temporary, so it is closed at the end of the statement and the file is
    // complete before the cache reads it.
    std::ofstream((dir / "sheet.png").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), png.size());
    // "corner" gives only its rectangle, so it has to load with rotation off. The image name has
    // no folder and is looked up beside the sheet.
    const std::string sheet = R"({
      "frames": {
        "turned": {"frame": {"x": 1, "y": 1, "w": 4, "h": 2}, "rotated": true,
                   "spriteSourceSize": {"x": 2, "y": 1, "w": 4, "h": 2}, "sourceSize": {"w": 10, "h": 6}},
        "corner": {"frame": {"x": 0, "y": 0, "w": 1, "h": 1}}
      },
      "meta": {"image": "sheet.png"}
    })";
    std::ofstream((dir / "sheet.json").string()) << sheet;

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile((dir / "sheet.json").string()));
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
    SpriteFrame* turned = cache->getSpriteFrameByName("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getRect(), Rect(1, 1, 4, 2));
    EXPECT_EQ(turned->getOriginalSize(), engine::Size(10, 6));
    // Centre of the trimmed rectangle (4, 2) from the picture's (5, 3), y up.
    EXPECT_EQ(turned->getOffset(), engine::Vec2(-1, 1));
    EXPECT_FALSE(cache->getSpriteFrameByName("corner")->isRotated());

    // Drawn: the untrimmed picture is 10 x 6; the frame sits at (2, 3)-(6, 5)
    // of it counted from the bottom-left.
    turned->getTexture()->setAliasTexParameters();
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(turned);
    s->setAnchorPoint(engine::Vec2::ZERO);
    s->setPosition(0, 0);
    // The frame's bottom edge is 6 - 1 - 2 = 3 picture pixels up, which is 60 on screen; its left
    // edge is 2, which is 40.
    s->setScale(20);
    scene->addChild(s.get());
    frame();
    EXPECT_PRED2(same, at(60, 70), kBlue) << str(at(60, 70));  // x 40..120, y 60..100
    EXPECT_PRED2(same, at(100, 70), kWhite) << str(at(100, 70));
    EXPECT_PRED2(same, at(60, 90), kRed) << str(at(60, 90));
    EXPECT_PRED2(same, at(100, 90), kGreen) << str(at(100, 90));
    // This point and the next are inside the untrimmed 200 x 120 picture but in its trimmed
    // margin, so nothing is drawn there.
    EXPECT_PRED2(same, at(30, 70), kBlack);
    EXPECT_PRED2(same, at(60, 55), kBlack);

    // Broken sheets add nothing and say why.
    struct Broken {
        const char* name;
        std::string text;
        const char* logged;
    };
    // In the third case the frame is turned, so it needs 2 x 4 texels from (4, 4): x ends at 6 and
    // fits, but y ends at 8 in a texture 6 high. The fourth names a picture that does exist, one
    // folder up from where it may be.
    const Broken broken[] = {
        {"not JSON", "{", "not a JSON object"},
        {"no frames", R"({"meta": {"image": "sheet.png"}})", "no \"frames\""},
        {"outside the texture",
         R"({"frames": {"x": {"frame": {"x": 4, "y": 4, "w": 4, "h": 2}, "rotated": true}},
                                    "meta": {"image": "sheet.png"}})",
         "outside the texture"},
        {"picture outside the folder", R"({"frames": {}, "meta": {"image": "../sheet.png"}})",
         "names no picture"},
        {"no rectangle", R"({"frames": [{"filename": "y"}], "meta": {"image": "sheet.png"}})",
         "no \"frame\""},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        // A fresh capture for each case, so a message from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        std::ofstream((dir / "broken.json").string()) << b.text;
        EXPECT_FALSE(cache->addSpriteFramesWithFile((dir / "broken.json").string()));
        EXPECT_TRUE(log.contains(b.logged)) << (log.lines.empty() ? "" : log.lines.back());
        // Still the two frames of the good sheet: a failed load neither adds nor removes any.
        EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
    }
    engine::TextureCache::getInstance()->removeAllTextures();
    fs::remove_all(dir);
}

TEST_F(SpriteSheetTest, PackedPicturesShareATextureAndKeepTheirEdges) {
    RefPtr<engine::ImageAtlas> atlas = engine::ImageAtlas::create(16, 16);
    ASSERT_TRUE(atlas);
    atlas->getTexture()->setAliasTexParameters();
    const Color4B colours[3] = {kRed, kGreen, kBlue};
    // Bare pointers hold no reference, so the atlas has to stay alive while they are used.
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i) {
        // 5 x 4 pictures with a white top-left pixel.
        std::vector<Color4B> p(20, colours[i]);
        // One odd pixel in a corner reveals a picture that is flipped, turned or shifted in the
        // atlas.
        p[0] = kWhite;
        SpriteFrame* frame = atlas->addImage(makeImage(5, 4, p).get(), "picture" + std::to_string(i));
        ASSERT_NE(frame, nullptr) << i;
        EXPECT_EQ(frame->getTexture(), atlas->getTexture());
        EXPECT_EQ(frame->getRect().size, engine::Size(5, 4));
        frames.push_back(frame);
    }
    // A name already in use returns its first frame and the new picture is ignored; the drawing
    // below still expects picture0 to be red.
    EXPECT_EQ(atlas->addImage(makeImage(5, 4, std::vector<Color4B>(20, kWhite)).get(), "picture0"),
              frames[0]);
    // 7 x 6 cells with their borders: two on the first shelf, one below; a
    // picture wider than the atlas with its border does not fit.
    EXPECT_EQ(atlas->addImage(makeImage(15, 2, std::vector<Color4B>(30, kWhite)).get(), "wide"), nullptr);
    // Two cells take 14 of the 16 columns, and a third would need 21. The wide picture needs 15 +
    // 2 = 17. Neither it nor the repeated name adds to the count.
    EXPECT_EQ(atlas->getFrameCount(), 3u);

    for (int i = 0; i < 3; ++i) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frames[i]);
        s->setAnchorPoint(engine::Vec2::ZERO);
        // The pictures start at x 20, 80 and 140 and are 50 x 40 on screen, so they do not touch.
        s->setPosition(20.0f + 60.0f * i, 100);
        s->setScale(10);
        scene->addChild(s.get());
    }
    frame();
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 1u);
    for (int i = 0; i < 3; ++i) {
        const int left = 20 + 60 * i;
        // A texel is 10 x 10 on screen, so the white one covers the first ten columns and y
        // 130..140.
        EXPECT_PRED2(same, at(left + 5, 135), kWhite) << i;  // top-left pixel
        EXPECT_PRED2(same, at(left + 25, 115), colours[i]) << i << ": " << str(at(left + 25, 115));
        EXPECT_PRED2(same, at(left + 48, 102), colours[i]) << i;  // bottom-right corner, not a neighbour
    }
    // Sampled linearly, a frame's edge takes in its border (a copy of the
    // edge), not the next picture.
    atlas->getTexture()->setAntiAliasTexParameters();
    frame();
    for (int i = 0; i < 3; ++i) {
        const int left = 20 + 60 * i;
        // The pixel's centre, 49.5 / 10 = 4.95 texels across, is past the last texel's centre at
        // 4.5, so about 45 % of the colour comes from the border. Near the bottom edge the border
        // below is mixed in as well.
        EXPECT_PRED2(same, at(left + 49, 101), colours[i]) << i << ": " << str(at(left + 49, 101));
        EXPECT_PRED2(same, at(left + 49, 125), colours[i]) << i << ": " << str(at(left + 49, 125));
    }
}

}  // namespace
