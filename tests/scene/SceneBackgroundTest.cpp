// The scene background: its colour plate, its image in four placements,
// drawn into the window and read back; its scroll and its GIF frames.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../engine/render/RenderTestUtil.h"
#include "../platform/TestEnvironment.h"
#include "SceneTestSupport.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "scene/SceneBackground.h"
#include "support/GLTestWindow.h"
#include "support/GifFile.h"
#include "support/PngFile.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;

const Color4B RED{255, 0, 0, 255};
const Color4B GREEN{0, 255, 0, 255};
const Color4B BLUE{0, 0, 255, 255};
const Color4B YELLOW{255, 255, 0, 255};
// The same numbers as bgColorR, bgColorG and bgColorB in the project text of build(); change both
// together or the plate probes fail.
const Color4B PLATE{10, 200, 30, 255};
// What a probe reads where neither the plate nor an image is drawn, such as x 320 beside a
// 320-wide scene.
const Color4B NOTHING{0, 0, 0, 255};

// A picture of four quarters: red, green on top; blue, yellow below.
std::vector<Color4B> quarters(int w, int h) {
    // Row 0 is the top of the picture, while the probes count y from the bottom of the window, so
    // blue and yellow are found at low y and red and green at high y.
    std::vector<Color4B> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y * w + x)] = y < h / 2 ? (x < w / 2 ? RED : GREEN) : (x < w / 2 ? BLUE : YELLOW);
    return pixels;
}

// The tests fill this by position in braces, so the order of the fields matters. {320, 240} alone
// leaves imageId at -1, which makes build() write setBgImageFlag as false.
struct SceneSetting {
    int screenWidth, screenHeight;
    int imageId = -1;  // -1: no image
    // As the cases below use it: 0 centred, 1 stretched, 2 tiled, 3 cover.
    int placement = 0;
    // The speed is in pixels a frame; direction 90 moves the image to the right and 270 to the
    // left.
    double speed = 0, direction = 0;
};

// Images: 1 quarters 100 x 60, 2 quarters 400 x 300, 3 quarters 20 x 20,
// 4 quarters 100 x 50, 5 a 640 x 480 plate, 6 a file that does not exist,
// 7 a two-frame GIF, 8 a broken GIF, 9 a 640 x 16 strip, 10 a two-frame
// 2 x 2 GIF, red beside blue and then blue beside red.
class SceneBackgroundTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        purgeAll();
        // The cache is shared by the whole process, so it is emptied here and again in TearDown to
        // keep one test's textures out of the next.
        engine::TextureCache::getInstance()->removeAllTextures();
        std::filesystem::create_directories(folder / "img");
        // A failed ASSERT leaves only this lambda, not SetUp, so the other files are still
        // written; GoogleTest then does not run the test body, because a fatal failure was
        // recorded.
        const auto png = [&](const char* name, int w, int h) {
            ASSERT_TRUE(testsupport::writePngFile(folder / name, w, h, quarters(w, h)));
        };
        png("img/a.png", 100, 60);
        png("img/b.png", 400, 300);
        png("img/c.png", 20, 20);
        png("img/d.png", 100, 50);
        png("img/e.png", 640, 480);
        png("img/strip.png", 640, 16);
        testsupport::GifImage first;
        first.width = first.height = 4;
        // 4 x 4 pixels, all of palette entry 0 (red); the second frame is all entry 1 (blue).
        first.indices.assign(16, 0);
        // GIF delays count hundredths of a second, so 10 is the 0.1 s a frame that the update
        // steps in the GIF tests are built around.
        first.delay = 10;
        testsupport::GifImage second = first;
        second.indices.assign(16, 1);
        ASSERT_TRUE(testsupport::writeGifFile(folder / "img/anim.gif", 4, 4,
                                              {{255, 0, 0}, {0, 0, 255}}, {first, second}));
        testsupport::GifImage redBlue = first;
        redBlue.width = redBlue.height = 2;
        // Both rows are alike, so a pixel's colour depends only on its x and the height at which
        // it is read makes no difference.
        redBlue.indices = {0, 1, 0, 1};
        testsupport::GifImage blueRed = redBlue;
        blueRed.indices = {1, 0, 1, 0};
        ASSERT_TRUE(testsupport::writeGifFile(folder / "img/split.gif", 2, 2, {{255, 0, 0}, {0, 0, 255}},
                                              {redBlue, blueRed}));
        { std::ofstream(folder / "img/broken.gif") << "GIF89a nonsense"; }
        // The search paths belong to a singleton that outlives the test; TearDown puts this copy
        // back.
        searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        // The fixture lets go of its scenes before the caches are emptied, so its nodes do not
        // hold on to textures through the clean-up.
        scene = nullptr;
        running = nullptr;
        purgeAll();
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    // The running scene of one scene made from the setting.
    zerv::SceneBackground* build(const SceneSetting& s) {
        // The scene is one screen in size, except for image 5 with a 320-wide screen, which gets
        // three screens across: 3 x 320 is the 960-wide scene of TheCoveredAreaIsWholeImages. Any
        // new case with that pair gets the wide scene too.
        const std::string text = R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
            "screenWidth": )" + std::to_string(s.screenWidth) + R"(, "screenHeight": )" +
                                 std::to_string(s.screenHeight) + R"(, "tileWidth": 32, "tileHeight": 32,
            "imageList": [{"id": 1, "name": "a", "folder": false, "filename": "img/a.png"},
                          {"id": 2, "name": "b", "folder": false, "filename": "img/b.png"},
                          {"id": 3, "name": "c", "folder": false, "filename": "img/c.png"},
                          {"id": 4, "name": "d", "folder": false, "filename": "img/d.png"},
                          {"id": 5, "name": "e", "folder": false, "filename": "img/e.png"},
                          {"id": 6, "name": "gone", "folder": false, "filename": "img/gone.png"},
                          {"id": 7, "name": "anim", "folder": false, "filename": "img/anim.gif"},
                          {"id": 8, "name": "broken", "folder": false, "filename": "img/broken.gif"},
                          {"id": 9, "name": "strip", "folder": false, "filename": "img/strip.png"},
                          {"id": 10, "name": "split", "folder": false, "filename": "img/split.gif"}],
            "sceneList": [{"id": 1, "name": "Field", "folder": false, "horzScreenCount": )" +
                                 std::to_string(s.screenWidth == 320 && s.imageId == 5 ? 3 : 1) +
                                 R"(, "vertScreenCount": 1, "bgColorR": 10, "bgColorG": 200, "bgColorB": 30,
                           "setBgImageFlag": )" + (s.imageId >= 0 ? "true" : "false") +
                                 R"(, "bgImageId": )" + std::to_string(s.imageId) + R"(, "bgImagePlacement": )" +
                                 std::to_string(s.placement) + R"(, "bgImageMoveSpeed": )" + std::to_string(s.speed) +
                                 R"(, "bgImageMoveDirection": )" + std::to_string(s.direction) + "}]}";
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError());
        {
            // Only the log lines of loading the project are caught here; the block ends the
            // capture before the scene is made.
            scenetest::LogCapture quiet;
            project = zerv::data::ProjectData::create(doc, folder.path() + "/");
        }
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded with
        // EXPECT and nullptr is returned; callers must check the result before using it.
        EXPECT_TRUE(project);
        if (!project) return nullptr;
        GameManager::getInstance()->setProjectData(project);
        GameManager::getInstance()->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        EXPECT_TRUE(scene);
        // The caller does not own this pointer. The fixture's scene member stands behind it and
        // the next build() replaces that scene, so fetch the background again for each case.
        return scene ? scene->getSceneBackground() : nullptr;
    }

    // The background alone in a 640 x 480 window, one frame drawn.
    bool show(zerv::SceneBackground* background) {
        // False means that there is no window to draw in; the callers then skip instead of
        // failing.
        if (!testsupport::GLTestWindow::attach(640, 480, 640, 480)) return false;
        running = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(running.get());
        // A node has one parent at a time, so the background must be detached before the running
        // scene can take it.
        background->removeFromParent();
        running->addChild(background);
        // The plate's shape is drawn by the primitive manager's update, which
        // the scene runs each frame.
        PrimitiveManager::getInstance()->update(0.0f);
        engine::Director::getInstance()->mainLoop();
        return true;
    }

    platform_test::TempFolder folder;
    RefPtr<zerv::Scene> scene;
    RefPtr<engine::Scene> running;
    std::vector<std::string> searchPaths;
};

TEST_F(SceneBackgroundTest, ThePlateAndTheImageShowByPlacement) {
    struct Probe {
        int x, y;  // window pixels from the bottom left
        Color4B colour;
    };
    struct Case {
        const char* name;
        SceneSetting setting;
        std::vector<Probe> probes;
    };
    // Centred, the 100 x 60 image starts at (320 - 100) / 2 = 110 and (240 - 60) / 2 = 90, so it
    // fills x 110 to 209 and y 90 to 149, and the probes sit on both sides of those edges. Tiles
    // of 20 x 20 change colour every 10 pixels: x 25 is in the left half of the second tile, and y
    // 235 in the upper half of the top row, so red. Cover takes the larger of 400 / 100 and 400 /
    // 50, making the image 800 wide with its middle at window x 200, between probes 195 and 205.
    const Case cases[] = {
        {"colour only", {320, 240}, {{0, 0, PLATE}, {319, 239, PLATE}, {320, 0, NOTHING}, {0, 240, NOTHING}}},
        {"centred", {320, 240, 1, 0},
         {{109, 100, PLATE}, {111, 91, BLUE}, {209, 149, GREEN}, {211, 100, PLATE}, {150, 151, PLATE}}},
        {"centred, larger than the scene: cropped on all sides", {320, 240, 2, 0},
         {{0, 0, BLUE}, {319, 239, GREEN}, {0, 239, RED}, {319, 0, YELLOW}}},
        {"stretched", {320, 240, 3, 1}, {{2, 2, BLUE}, {317, 237, GREEN}, {2, 237, RED}, {317, 2, YELLOW}}},
        {"tiled from the top", {320, 240, 3, 2},
         {{5, 235, RED}, {25, 235, RED}, {15, 225, YELLOW}, {315, 5, YELLOW}, {5, 5, BLUE}}},
        {"cover: scale 8, 200 to the left", {400, 400, 4, 3},
         {{5, 5, BLUE}, {195, 395, RED}, {205, 395, GREEN}, {395, 5, YELLOW}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::SceneBackground* background = build(c.setting);
        ASSERT_TRUE(background);
        // GTEST_SKIP returns from the whole test body, not just from this case.
        if (!show(background)) {
            GTEST_SKIP() << "no display for GL tests";
        }
        for (const Probe& p : c.probes) {
            const Color4B got = testsupport::GLTestWindow::readPixel(p.x, p.y);
            EXPECT_PRED2(rendertest::same, got, p.colour) << "at (" << p.x << ", " << p.y << "): " << rendertest::str(got);
        }
    }
}

TEST_F(SceneBackgroundTest, TheCoveredAreaIsWholeImages) {
    struct Case {
        const char* name;
        SceneSetting setting;
        engine::Size covered;
        Vec2 position;
    };
    // The covered size is rounded up to whole images: 960 / 640 is 1.5, so two images make 1280.
    // The position is that of one centred image: (960 - 640) / 2 = 160, (400 - 800) / 2 = -200,
    // and (320 - 400) / 2 = -40 with (240 - 300) / 2 = -30. It is negative where the image is
    // larger than the scene.
    const Case cases[] = {
        {"640 x 480 image, 960-wide scene", {320, 480, 5, 0}, {1280, 480}, {160, 0}},
        {"cover of 100 x 50 on 400 x 400", {400, 400, 4, 3}, {800, 400}, {-200, 0}},
        {"centred image larger than the scene", {320, 240, 2, 0}, {400, 300}, {-40, -30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::SceneBackground* background = build(c.setting);
        ASSERT_TRUE(background);
        EXPECT_EQ(background->getSceneBackgroundSize().width, c.covered.width);
        EXPECT_EQ(background->getSceneBackgroundSize().height, c.covered.height);
        ASSERT_EQ(background->getSpriteBackgroundList().size(), 1u);
        EXPECT_EQ(background->getSpriteBackgroundList()[0]->getPosition(), c.position);
    }
}

TEST_F(SceneBackgroundTest, AScrollGoesOnWithoutAJumpAndComesBackToItsBase) {
    struct Case {
        const char* name;
        double direction, speed;
        int frames;  // until the first sprite is back on its base
    };
    // The frame count is the first n for which n times the speed is a multiple of the width 640.
    // At 2 a frame that is 320. At 3 a frame 640 is not divisible, so the sprite needs three
    // rounds: 1920 / 3 = 640.
    const Case cases[] = {
        {"left, 2 a frame", 270, 2, 320},
        {"right, 2 a frame", 90, 2, 320},
        {"right, 3 a frame: passes the base between frames", 90, 3, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::SceneBackground* background = build({640, 480, 9, 0, c.speed, c.direction});
        ASSERT_TRUE(background);
        // A scrolling image needs copies beside the first sprite to fill the gap it leaves, hence
        // two by two sprites where a still one has a single sprite.
        ASSERT_EQ(background->getSpriteBackgroundList().size(), 4u);
        const float w = background->getSceneBackgroundSize().width;
        ASSERT_EQ(w, 640.0f);
        const Vec2 base = background->getBasePosition();
        // The sprite is read afresh on each call, so the value is its place after the latest
        // update, measured from its resting place.
        const auto offset = [&] { return background->getSpriteBackgroundList()[0]->getPosition().x - base.x; };
        const float step = static_cast<float>(c.direction == 90 ? c.speed : -c.speed);
        float before = offset();
        for (int frame = 1; frame <= c.frames; ++frame) {
            background->update(1.0f / 60.0f);
            // Between frames the offset changes by the step, or by the step plus or minus w when
            // it wraps. Moving right by 2, the first frame goes from 0 to -638: -638 - 0 - 2 +
            // 1280 = 640, whose remainder by 640 is 0. Adding 2 * w keeps the value positive,
            // since fmod takes the sign of its first argument.
            const float now = offset();
            // The offset stays above -w and at most 0. Outside that range the copies to the right
            // would no longer reach across the scene.
            ASSERT_GT(now, -w) << "frame " << frame;
            ASSERT_LE(now, 0.0f) << "frame " << frame;
            // The picture moves by the step each frame, never more.
            ASSERT_NEAR(std::fmod(now - before - step + 2 * w, w), 0.0f, 1e-3f) << "frame " << frame;
            before = now;
            // The last frame is left out because the sprite has to be on its base there; together
            // with the check after the loop this proves that c.frames is the first return.
            if (frame < c.frames) {
                ASSERT_NE(now, 0.0f) << "back on the base early, frame " << frame;
            }
        }
        // An exact comparison on purpose: a rounding error that grew over hundreds of steps would
        // fail here.
        EXPECT_EQ(offset(), 0.0f);
        const auto& sprites = background->getSpriteBackgroundList();
        // The sprite diagonally opposite must have kept its distance, which shows that the copies
        // moved together with the first one.
        EXPECT_EQ(sprites[2]->getPosition(), sprites[0]->getPosition() + Vec2(w, 480));
    }
}

TEST_F(SceneBackgroundTest, AGifRetexturesOnlyWhenItsFrameChanges) {
    zerv::SceneBackground* background = build({320, 240, 7, 0});
    ASSERT_TRUE(background);
    ASSERT_EQ(background->getSpriteBackgroundList().size(), 1u);
    // Looks the texture up each time, so that the pointers taken before and after an update can be
    // compared.
    const auto texture = [&] { return background->getSpriteBackgroundList()[0]->getTexture(); };
    const engine::Texture2D* first = texture();
    background->update(0.05f);  // frames last 0.1 s
    EXPECT_EQ(texture(), first);
    // 0.05 + 0.06 = 0.11 s has passed, just beyond the first frame's 0.1 s.
    background->update(0.06f);
    const engine::Texture2D* second = texture();
    EXPECT_NE(second, first);
    // A later frame is sampled as the first one is.
    ASSERT_TRUE(first && second);
    // Filters are set on a texture, not on the sprite, so a switch to another texture could change
    // how the image is sampled.
    EXPECT_EQ(second->getTexParameters().minFilter, first->getTexParameters().minFilter);
    EXPECT_EQ(second->getTexParameters().magFilter, first->getTexParameters().magFilter);
    // 0.13 s in all, still within the second frame, so the texture must stay the same one.
    background->update(0.02f);
    EXPECT_EQ(texture(), second);
}

// Stretched 160 times across, the two texels of a row blend between their
// centres when sampled smoothly, as a texture made from a picture is by
// default; a later frame, its colours swapped, shows the same blend swapped.
TEST_F(SceneBackgroundTest, ALaterGifFrameIsSampledAsTheFirst) {
    zerv::SceneBackground* background = build({320, 240, 10, 1});
    ASSERT_TRUE(background);
    if (!show(background)) {
        GTEST_SKIP() << "no display for GL tests";
    }
    // Each texel is 160 pixels wide, with centres at x 80 and 240. All five probes lie between the
    // centres, where smooth sampling mixes red and blue; 160 is halfway.
    const int xs[] = {90, 120, 160, 200, 230};
    std::vector<Color4B> first;
    for (const int x : xs) first.push_back(testsupport::GLTestWindow::readPixel(x, 120));
    const Color4B middle = first[2];
    // Nearest sampling would give pure red or pure blue here, so this makes sure that the first
    // frame is a real blend before the second is compared with it.
    EXPECT_TRUE(middle.r > 64 && middle.r < 192 && middle.b > 64 && middle.b < 192)
        << "frame 0 is blended between its texels: " << rendertest::str(middle);

    background->update(0.11f);  // frames last 0.1 s
    // The same order as in show(): the primitives are updated before the frame is drawn, and only
    // then are pixels read.
    PrimitiveManager::getInstance()->update(0.0f);
    engine::Director::getInstance()->mainLoop();
    for (size_t i = 0; i < std::size(xs); ++i) {
        // Red and blue change places: at x 90 a first frame of about 238 red and 17 blue must come
        // back as about 17 red and 238 blue.
        const Color4B got = testsupport::GLTestWindow::readPixel(xs[i], 120);
        EXPECT_PRED2(rendertest::same, got, (Color4B{first[i].b, first[i].g, first[i].r, first[i].a}))
            << "at x " << xs[i] << ": frame 1 shows " << rendertest::str(got) << ", frame 0 showed "
            << rendertest::str(first[i]);
    }
}

TEST_F(SceneBackgroundTest, AnImageThatCannotBeShownLeavesTheColourPlate) {
    for (const int imageId : {6, 8}) {
        SCOPED_TRACE(imageId);
        // Set up before build(), since the message about the image is logged while the scene is
        // being made.
        scenetest::LogCapture log;
        zerv::SceneBackground* background = build({320, 240, imageId, 0});
        ASSERT_TRUE(background) << "the scene keeps its background";
        EXPECT_TRUE(background->getSpriteBackgroundList().empty());
        // The message is found by the image's name in the imageList, in quotes, not by its file
        // name.
        EXPECT_TRUE(log.contains(imageId == 6 ? "\"gone\"" : "\"broken\""));
        // Without an image the size falls back to that of the scene.
        EXPECT_EQ(background->getSceneBackgroundSize().width, 320.0f);
        // The checks above need no window, so they come first and still run where there is no
        // display.
        if (!show(background)) {
            GTEST_SKIP() << "no display for GL tests";
        }
        EXPECT_PRED2(rendertest::same, testsupport::GLTestWindow::readPixel(5, 5), PLATE);
    }
}

}  // namespace
