// Every shader kind drawn for real: a fixture picture goes through a chain
// with one shader pass, whose sprite (drawn with the shader) is read back
// from the screen over the black window. The picture is colour A left of
// x = 148 and colour B from there on, over a 320 x 240 chain (the design
// size, so the passes map pixel for pixel).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../engine/render/RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "presentation/RenderTextureCtrl.h"
#include "support/GLTestWindow.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using testsupport::GLTestWindow;
using zerv::RenderTextureCtrl;
using zerv::Shader;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Effects that mix neighbours are probed near this seam. At 150 the red already comes from A, at
// 145 the blue comes from B. The mosaic tells 146 from 144 because, to the nearest ten, they go to
// 150 (B) and 140 (A); a seam on a multiple of ten would move those results.
constexpr int kEdge = 148;
// The three channels differ, so swapped or merged channels show up in the results.
const Color4B kA{200, 100, 50, 255};
const Color4B kB{40, 80, 160, 255};

RefPtr<engine::Texture2D> solid(Color4B c) {
    RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(&c.r, 4, 1, 1, 8, false);
    return engine::Texture2D::createWithImage(image.get());
}

// A column over the full height, made from one pixel scaled up, with its left edge at `x`.
RefPtr<engine::Sprite> block(Color4B c, float x, float width) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(solid(c).get());
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    sprite->setPosition(x, 0.0f);
    sprite->setScale(width, static_cast<float>(kHeight));
    return sprite;
}

struct Probe {
    int x;
    int y;
    Color4B expected;
    // Cases leave this out unless they need an exact match (0) or, like the blur, a little more
    // room (3).
    int tolerance = 2;
};

struct Case {
    std::string name;
    Shader::ShaderKind kind;
    float intensity;
    // Runs on the shader after it joined the chain and before the first draw; null means that the
    // kind needs no further values.
    std::function<void(Shader&)> setUp;
    std::vector<Probe> probes;
};

class ShaderPixelTest : public ::testing::Test {
protected:
    // Skipping here also skips the test body, while TearDown() still runs and finds both members
    // null.
    void SetUp() override {
        if (!GLTestWindow::attach(kWidth, kHeight, kWidth, kHeight))
            GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
        picture = engine::Node::create();
        picture->addChild(block(kA, 0.0f, kEdge).get());
        picture->addChild(block(kB, kEdge, kWidth - kEdge).get());
        scene->addChild(picture.get());
    }
    void TearDown() override {
        picture = nullptr;
        scene = nullptr;
        engine::Director::purge();
    }

    // The screen after two frames (the intensity written by the first
    // update is drawn by the second); dt 0 keeps "Time" at 0.
    std::vector<Color4B> draw(RenderTextureCtrl& chain) {
        // An identity view, so the pass sprite lies unmoved over the window.
        const engine::Mat4 view;
        for (int i = 0; i < 2; ++i) {
            chain.update(0.0f, &view, nullptr);
            engine::Director::getInstance()->mainLoop();
        }
        return GLTestWindow::readPixels(0, 0, kWidth, kHeight);
    }
    // Rows follow one another, so (60, 120) is entry 120 * 320 + 60 = 38460.
    static Color4B pixel(const std::vector<Color4B>& screen, int x, int y) { return screen[y * kWidth + x]; }

    RefPtr<engine::Scene> scene;
    RefPtr<engine::Node> picture;
};

TEST_F(ShaderPixelTest, EachKindDrawsItsEffect) {
    // Returns a set-up step that keeps its own copy of the colour, so it can run later, when its
    // case comes up. A single pixel masks the whole picture evenly.
    const auto mask = [](Color4B c) { return [c](Shader& s) { s.setMaskTexture(solid(c).get()); }; };
    const Color4B black{0, 0, 0, 255};
    const Color4B nothing = black;  // the window shows through
    // Grey of A is 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124; at half intensity red is (200 +
    // 124) / 2 = 162. The negative is 255 minus each channel. The faint mask's alpha is 13 / 255 =
    // 0.051 and about ten times that share, 0.51, of A remains: 102, 51, 25. The blur at the seam
    // is 0.4 of A and 0.6 of B: 0.4 * 200 + 0.6 * 40 = 104.
    const std::vector<Case> cases = {
        {"grey", Shader::ColorGray, 1.0f, nullptr, {{60, 120, {124, 124, 124, 255}}}},
        {"half grey", Shader::ColorGray, 0.5f, nullptr, {{60, 120, {162, 112, 87, 255}}}},
        {"sepia", Shader::ColorSepia, 1.0f, nullptr, {{60, 120, {124, 86, 50, 255}}}},
        {"negative", Shader::ColorNega, 1.0f, nullptr, {{60, 120, {55, 155, 205, 255}}}},
        {"dark", Shader::ColorDark, 1.0f, nullptr, {{60, 120, black}}},
        {"dark mask, opaque mask", Shader::ColorDarkMask, 1.0f, mask({0, 0, 0, 255}), {{60, 120, kA}}},
        {"dark mask, faint mask",
         Shader::ColorDarkMask,
         1.0f,
         mask({0, 0, 0, 13}),
         {{60, 120, {102, 51, 25, 255}}}},
        {"dark mask, no mask", Shader::ColorDarkMask, 1.0f, mask({0, 0, 0, 0}), {{60, 120, black}}},
        {"chromatic shift",
         Shader::ColorChromaticAberration,
         1.0f,
         nullptr,
         {{kEdge + 2, 120, {200, 80, 160, 255}}, {kEdge - 3, 120, {200, 100, 160, 255}}, {60, 120, kA}}},
        {"solid colour",
         Shader::ColorSolidColor,
         1.0f,
         [](Shader& s) {
             s.setShaderSolidColor({0, 255, 0});
         },
         {{60, 120, {0, 255, 0, 255}}}},
        {"rgba",
         Shader::ColorRgba,
         1.0f,
         [](Shader& s) {
             // Blended by alpha, 128 / 255 = 0.502: red is 200 * 0.498 = 100 and blue is 50 *
             // 0.498 + 255 * 0.502 = 153.
             s.setShaderRgbaColor({0, 0, 255, 128});
         },
         {{60, 120, {100, 50, 153, 255}}}},
        {"after-image alpha",
         Shader::ParticleAfterimage,
         1.0f,
         [](Shader& s) { s.setShaderAlpha(0.5f); },
         {{60, 120, {100, 50, 25, 255}}}},
        {"exact silhouette",
         Shader::ColorShilhouetteimage,
         1.0f,
         [](Shader& s) {
             // The alpha of 200 must neither fade nor blend the colour, which has to arrive
             // exactly as set, hence the tolerance of 0.
             s.setShaderRgbaColor({10, 20, 30, 200});
         },
         {{60, 120, {10, 20, 30, 255}, 0}}},
        // Half the texture per unit: the right half repeats the left half.
        {"repeat",
         Shader::TextureRepeat,
         1.0f,
         [](Shader& s) {
             // The probe at x = 240 lies where the picture has B, but shows what stands at 240 -
             // 160 = 80, which is A.
             s.setShaderTextureRepeat({kWidth * 2.0f, kHeight * 2.0f}, {kWidth, kHeight});
         },
         {{240, 60, kA}, {60, 60, kA}}},
        {"alpha mask, transparent", Shader::AlphaMask, 1.0f, mask({0, 0, 0, 0}), {{60, 120, nothing}}},
        {"alpha mask, opaque", Shader::AlphaMask, 1.0f, mask({0, 0, 0, 255}), {{60, 120, kA}}},
        {"image at placement -1", Shader::Image, 1.0f, mask({0, 255, 0, 255}), {{60, 120, {0, 255, 0, 255}}}},
        {"image placed off the picture",
         Shader::Image,
         1.0f,
         [&mask](Shader& s) {
             mask({0, 255, 0, 255})(s);
             s.getProgramState()->setUniformInt("imgPlacement", 1);
             // The offset is a share of the picture's size, so 2.0 moves the green image two full
             // sizes away and the probe sees plain A.
             s.getProgramState()->setUniformVec2("imgXy", {2.0f, 2.0f});
         },
         {{60, 120, kA}}},
        {"palette",
         Shader::ColorGreenPalette,
         1.0f,
         nullptr,
         {{60, 120, {140, 170, 20, 255}}, {240, 120, {48, 100, 48, 255}}}},
        {"noise at time 0", Shader::Noisy, 1.0f, nullptr, {{60, 120, black}, {240, 120, black}}},
        // Blocks of 10 pixels sampled at their rounded centre line.
        {"mosaic", Shader::Mosaic, 1.0f, nullptr, {{kEdge - 2, 120, kB}, {kEdge - 4, 120, kA}}},
        {"blur", Shader::Blur, 1.0f, nullptr, {{kEdge, 120, {104, 88, 116, 255}, 3}, {60, 120, kA}}},
        {"blur at 0.2 is plain", Shader::Blur, 0.2f, nullptr, {{kEdge, 120, kB}, {kEdge - 1, 120, kA}}},
        {"default", Shader::Default, 1.0f, nullptr, {{60, 120, kA}, {240, 120, kB}}},
    };
    for (const Case& c : cases) {
        // Every case gets a new chain on the same picture. The chain before has hidden that
        // picture, which does not keep the next one from drawing it.
        RefPtr<RenderTextureCtrl> chain =
            RenderTextureCtrl::create(picture.get(), engine::Size(kWidth, kHeight), 1, false);
        ASSERT_TRUE(chain);
        Shader* shader = chain->addShader(c.kind, c.intensity, 0.0f);
        ASSERT_TRUE(shader) << c.name;
        if (c.setUp) c.setUp(*shader);
        const std::vector<Color4B> screen = draw(*chain);
        for (const Probe& probe : c.probes) {
            const Color4B got = pixel(screen, probe.x, probe.y);
            EXPECT_TRUE(rendertest::near(got, probe.expected, probe.tolerance))
                << c.name << " at (" << probe.x << ", " << probe.y << "): " << rendertest::str(got)
                << ", expected " << rendertest::str(probe.expected);
        }
        // Takes all passes off the scene; otherwise this case's sprite would still be on screen
        // while the next case is read back.
        chain->removeShaderAll();
    }
}

TEST_F(ShaderPixelTest, ScanLinesDarkenRowsByDifferentAmounts) {
    RefPtr<RenderTextureCtrl> chain =
        RenderTextureCtrl::create(picture.get(), engine::Size(kWidth, kHeight), 1, false);
    chain->addShader(Shader::CRTMonitor, 1.0f, 0.0f);
    const std::vector<Color4B> screen = draw(*chain);
    std::vector<int> reds;
    // The rows are compared within A only, at x = 60, so any difference comes from the scan lines
    // and not from the picture.
    for (int y = 0; y < 40; ++y) {
        const Color4B got = pixel(screen, 60, y);
        EXPECT_LE(got.r, kA.r) << y;
        // 0.08 + 0.05 = 0.13 of 255 is about 33, so 34 allows for rounding and red stays at 166 or
        // more.
        EXPECT_GE(got.r, kA.r - 34) << y;  // at most 0.08 + 0.05 darker
        reds.push_back(got.r);
    }
    // The limits above would also hold for an even darkening, or for none; only differing rows
    // show that there are lines.
    EXPECT_NE(*std::min_element(reds.begin(), reds.end()), *std::max_element(reds.begin(), reds.end()));
}

}  // namespace
