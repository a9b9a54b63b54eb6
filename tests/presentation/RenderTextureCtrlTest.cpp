// Render chains: the order of their passes and shaders (with the project's
// screen effects), removing shaders, and what the chains show on screen.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "../engine/render/RenderTestUtil.h"
#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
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

// The window, the design size and the chains share these numbers, so a position in the scene is
// also the pixel to read back.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
const engine::Size kSize(kWidth, kHeight);

// A project whose screen-effect flags switch on the first `on` effects.
RefPtr<zerv::data::ProjectData> projectWithScreenEffects(int on) {
    // Builds the flag list as JSON text: `on` = 2 gives "true, true, false". The first entry gets
    // no separator.
    std::string flags;
    for (int i = 0; i < 3; ++i) flags += std::string(i ? ", " : "") + (i < on ? "true" : "false");
    const std::string json = R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [],
        "screenEffectValueList": [100, 100, 100], "screenEffectFlagList": [)" +
                             flags + "]}";
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    // The capture works for as long as it is in scope, so it has to be declared before create()
    // runs.
    rendertest::LogCapture quiet;  // the minimal project lacks optional members
    return zerv::data::ProjectData::create(doc, "");
}

// One pixel, passed as the four bytes that start at `c.r`; this relies on the colour's channels
// lying next to each other in the order r, g, b, a.
RefPtr<engine::Texture2D> solid(Color4B c) {
    RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(&c.r, 4, 1, 1, 8, false);
    return engine::Texture2D::createWithImage(image.get());
}

// The texture is 1 x 1, so the scale is the size in pixels, and the zero anchor makes the position
// the lower left corner. A block at (100, 80) scaled by 40 covers 100..140 x 80..120.
RefPtr<engine::Sprite> block(Color4B c, float x, float y, float width, float height) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(solid(c).get());
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    sprite->setPosition(x, y);
    sprite->setScale(width, height);
    return sprite;
}

// Plain numbers let a whole chain be compared with an expected list in one check.
std::vector<int> kindsOf(const RenderTextureCtrl& chain) {
    std::vector<int> kinds;
    for (const auto& shader : chain.getShaderList()) kinds.push_back(shader->getKind());
    return kinds;
}

// Pass i + 1 carries shader i, in the same order.
void expectPassesCarryTheShaders(const RenderTextureCtrl& chain) {
    // Pass 0 holds the unfiltered picture and carries no shader, hence one pass more than there
    // are shaders. The size check guards the indexing below; when it fails it leaves this helper
    // only, not the calling test.
    const auto& passes = chain.getRenderTextureList();
    const auto& shaders = chain.getShaderList();
    ASSERT_EQ(passes.size(), shaders.size() + 1);
    EXPECT_EQ(passes.front()->getShader(), nullptr);
    for (size_t i = 0; i < shaders.size(); ++i) EXPECT_EQ(passes[i + 1]->getShader(), shaders[i].get()) << i;
}

// A screen chain whose scene content is a list of test nodes.
class TestScreenChain : public RenderTextureCtrl {
public:
    // Returns null when the chain or its pass 0 cannot be set up. Pass 0 is made here but not
    // attached to a layer, so the caller has to do that. The content nodes are stored as raw
    // pointers, so the caller must also keep them alive for as long as the chain draws them.
    static RefPtr<TestScreenChain> create(std::vector<engine::Node*> content, int zOrder) {
        RefPtr<TestScreenChain> chain(new TestScreenChain());
        if (!chain->init(nullptr, kSize, EnumType::TopMost) || !chain->addRenderTexture(kSize, false))
            return nullptr;
        chain->getFirstRenderTexture()->setLocalZOrder(zOrder);
        chain->_content = std::move(content);
        return chain;
    }

protected:
    // The base class asks this for the nodes to draw into pass 0; the override answers with the
    // test's own nodes, so no game scene is needed.
    std::vector<engine::Node*> getSceneContentNodes() const override { return _content; }

private:
    std::vector<engine::Node*> _content;
};

// The owner sits in a layer in a scene, and a chain made for the owner puts its passes into that
// layer. No window is opened until a case calls attachWindow(), so the cases about order and
// placement also run without a display.
class RenderTextureCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer.get());
        owner = engine::Node::create();
        layer->addChild(owner.get());
    }
    // Purging the game manager drops the project data, so one case's screen effects cannot shift
    // the shaders of the next.
    void TearDown() override {
        owner = nullptr;
        layer = nullptr;
        scene = nullptr;
        GameManager::purge();
        engine::Director::purge();
    }
    // Has to be called before shaders are added, because the number of enabled effects decides
    // where each new shader goes.
    void useScreenEffects(int on) {
        GameManager::getInstance()->setProjectData(projectWithScreenEffects(on));
    }
    // False means that there is no display and the case should skip. The scene starts running only
    // once a window exists.
    bool attachWindow() {
        if (!GLTestWindow::attach(kWidth, kHeight, kWidth, kHeight)) return false;
        engine::Director::getInstance()->runWithScene(scene.get());
        return true;
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }

    RefPtr<engine::Scene> scene;
    RefPtr<engine::Layer> layer;
    RefPtr<engine::Node> owner;
};

TEST_F(RenderTextureCtrlTest, NewShadersGoBeforeTheProjectsScreenEffects) {
    struct Case {
        int screenEffects;
        std::vector<Shader::ShaderKind> added;
        bool screenChain;
        std::vector<int> expected;
    };
    // A new shader moves n places forward only if n others stand before it. With two effects, the
    // mosaic (3) arrives at index 2 behind 0 and 7 and moves to index 0. With one effect it passes
    // the noise (2). In the last case only one shader stands before it, too few for two places, so
    // it stays behind.
    const std::vector<Case> cases = {
        // The with-menu screen chain holds the two effects, then gets a mosaic.
        {2, {Shader::CRTMonitor, Shader::ColorGreenPalette, Shader::Mosaic}, true, {3, 0, 7}},
        // The newest shader of any chain moves n places forward.
        {1, {Shader::Noisy, Shader::Mosaic}, false, {3, 2}},
        {0, {Shader::Noisy, Shader::Mosaic}, false, {2, 3}},
        {2, {Shader::Noisy, Shader::Mosaic}, false, {2, 3}},
    };
    for (const Case& c : cases) {
        useScreenEffects(c.screenEffects);
        RefPtr<RenderTextureCtrl> chain;
        if (c.screenChain) {
            // A screen chain has no owner to find a layer through, so it is given one, and this
            // must happen before shaders are added for their passes to land in it.
            chain = RenderTextureCtrl::createForSceneTopMost(nullptr, kSize, 5);
            chain->setLayer(layer.get());
        } else {
            chain = RenderTextureCtrl::create(owner.get(), kSize, 5, false);
        }
        ASSERT_TRUE(chain);
        for (Shader::ShaderKind kind : c.added) ASSERT_TRUE(chain->addShader(kind, 1.0f, 0.0f));
        EXPECT_EQ(kindsOf(*chain), c.expected) << c.screenEffects << " screen effects";
        expectPassesCarryTheShaders(*chain);
        for (const auto& pass : chain->getRenderTextureList()) {
            // Pass 0 is left out because a screen chain does not attach it itself. The added
            // passes must take over both the layer and the chain's z-order of 5.
            if (pass != chain->getFirstRenderTexture()) {
                EXPECT_EQ(pass->getParent(), layer.get());
                EXPECT_EQ(pass->getLocalZOrder(), 5);
            }
        }
        GameManager::purge();
    }
}

TEST_F(RenderTextureCtrlTest, RemovingShadersTakesTheirPassesOff) {
    RefPtr<RenderTextureCtrl> chain = RenderTextureCtrl::create(owner.get(), kSize, 0, false);
    ASSERT_TRUE(chain);
    // The pass goes next to the owner, into the owner's layer, not below the owner, which the
    // chain hides.
    EXPECT_EQ(chain->getFirstRenderTexture()->getParent(), layer.get());
    EXPECT_FALSE(chain->isUseShader());
    Shader* grey = chain->addShader(Shader::ColorGray, 1.0f, 0.0f);
    Shader* dark = chain->addShader(Shader::ColorDark, 0.5f, 1.0f);
    ASSERT_TRUE(grey && dark);
    EXPECT_FALSE(grey->getIgnored());
    EXPECT_TRUE(chain->isUseShader());
    EXPECT_EQ(chain->getShader(Shader::ColorDark), dark);
    EXPECT_FALSE(chain->isShader(Shader::Blur));

    // Held because removing the shader takes its pass out of both the chain and the layer, and the
    // pass is still read afterwards.
    RefPtr<zerv::RenderTexture> greyPass = chain->getRenderTextureList()[1];
    chain->removeShader(Shader::ColorGray);
    // The dark shader's pass moves up from index 2 to index 1, and the pairing of passes and
    // shaders has to survive that shift.
    EXPECT_EQ(kindsOf(*chain), (std::vector<int>{Shader::ColorDark}));
    EXPECT_EQ(greyPass->getParent(), nullptr);
    expectPassesCarryTheShaders(*chain);

    // A shader that no pass carries only leaves the shader list.
    RefPtr<Shader> stray = Shader::create(kSize, Shader::ColorNega);
    chain->setShaderList({chain->getShaderList().front(), stray});
    chain->removeShader(stray.get());
    // The list was replaced directly, which makes no pass for the stray shader. Removing it must
    // leave pass 0 and the dark pass alone.
    EXPECT_EQ(chain->getRenderTextureList().size(), 2u);
    EXPECT_EQ(chain->getShaderList().size(), 1u);

    // Clearing all shaders empties the shader list but keeps the pass list, so this pointer stays
    // valid and is still the last pass. What changes for the passes is that every one, pass 0
    // included, leaves its parent.
    zerv::RenderTexture* last = chain->getLastRenderTexture();
    chain->removeShaderAll();
    EXPECT_TRUE(chain->getShaderList().empty());
    EXPECT_EQ(chain->getLastRenderTexture(), last);
    for (const auto& pass : chain->getRenderTextureList()) EXPECT_EQ(pass->getParent(), nullptr);
}

TEST_F(RenderTextureCtrlTest, PauseAndResumeReachEveryShader) {
    RefPtr<RenderTextureCtrl> chain = RenderTextureCtrl::create(owner.get(), kSize, 0, false);
    Shader* noise = chain->addShader(Shader::Noisy, 1.0f, 0.0f);
    Shader* crt = chain->addShader(Shader::CRTMonitor, 1.0f, 0.0f);
    chain->pauseShader();
    // The shaders are updated directly, so whether they run can be checked without a window or a
    // drawn picture.
    noise->update(0.1f);
    crt->update(0.1f);
    EXPECT_FALSE(noise->isRunning());
    EXPECT_FALSE(crt->isRunning());
    chain->resumeShader();
    noise->update(0.1f);
    EXPECT_TRUE(noise->isRunning());
}

TEST_F(RenderTextureCtrlTest, SpritesArePlacedByTheInverseViewTransform) {
    RefPtr<RenderTextureCtrl> chain = RenderTextureCtrl::create(owner.get(), kSize, 0, false);
    // One shader gives the chain two passes, enough to tell the visible last one from the hidden
    // first one.
    chain->addShader(Shader::Default, 1.0f, 0.0f);
    // This view maps a point p to 2 * (p - (50, 30)). Its inverse is p / 2 + (50, 30), so a sprite
    // at (50, 30) with scale 0.5 ends up filling the screen again at its own size.
    engine::Mat4 view = engine::Mat4::createScale(2.0f, 2.0f, 1.0f);
    view.translate(-50.0f, -30.0f, 0.0f);  // a camera at (50, 30), zoomed in twice
    chain->update(0.0f, &view, nullptr);
    for (const auto& pass : chain->getRenderTextureList()) {
        const engine::Sprite* sprite = pass->getSprite();
        EXPECT_FLOAT_EQ(sprite->getPositionX(), 50.0f);
        EXPECT_FLOAT_EQ(sprite->getPositionY(), 30.0f);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);
    }
    // Only the last pass may show: the first one's picture already reaches the screen through it,
    // and the owner's through the chain.
    EXPECT_FALSE(chain->getFirstRenderTexture()->getSprite()->isVisible());
    EXPECT_TRUE(chain->getLastRenderTexture()->getSprite()->isVisible());
    EXPECT_FALSE(owner->isVisible());

    // A background, scene-layer or screen chain without a layer draws nothing.
    RefPtr<RenderTextureCtrl> background = RenderTextureCtrl::createForSceneBackground(owner.get(), kSize, 0);
    // The view would move the sprite to x = 50; staying at 0 shows that the update stopped early.
    background->update(0.0f, &view, nullptr);
    EXPECT_FLOAT_EQ(background->getFirstRenderTexture()->getSprite()->getPositionX(), 0.0f);
}

TEST_F(RenderTextureCtrlTest, AChainWithoutShadersShowsItsBaseNodeWhereItWas) {
    if (!attachWindow()) GTEST_SKIP() << "no display for GL tests";
    // Covers 100..140 x 80..120: the first probe is its centre and the second lies 40 pixels to
    // the left of it.
    owner->addChild(block({255, 0, 0, 255}, 100, 80, 40, 40).get());
    RefPtr<RenderTextureCtrl> chain = RenderTextureCtrl::create(owner.get(), kSize, 0, false);
    const engine::Mat4 view;
    // The update has to come before the frame, because it is what fills the pass that the frame
    // then shows.
    chain->update(0.016f, &view, nullptr);
    frame();
    EXPECT_PRED2(rendertest::same, GLTestWindow::readPixel(120, 100), (Color4B{255, 0, 0, 255}))
        << rendertest::str(GLTestWindow::readPixel(120, 100));
    EXPECT_PRED2(rendertest::same, GLTestWindow::readPixel(60, 100), (Color4B{0, 0, 0, 255}));
    EXPECT_FALSE(owner->isVisible());  // shown only through the chain
}

TEST_F(RenderTextureCtrlTest, AScreenChainShowsTestNodesThroughTwoScreenEffects) {
    if (!attachWindow()) GTEST_SKIP() << "no display for GL tests";
    useScreenEffects(2);
    // The halves meet at x = 160 and the probes at 60 and 260 are each 100 pixels away from it,
    // out of the blur's reach. Both references outlive the chain, which keeps only raw pointers to
    // them.
    RefPtr<engine::Sprite> left = block({200, 100, 50, 255}, 0, 0, 160, kHeight);
    RefPtr<engine::Sprite> right = block({40, 80, 160, 255}, 160, 0, 160, kHeight);
    scene->addChild(left.get());
    scene->addChild(right.get());
    RefPtr<TestScreenChain> chain = TestScreenChain::create({left.get(), right.get()}, 100);
    ASSERT_TRUE(chain);
    chain->setLayer(layer.get());
    layer->addChild(chain->getFirstRenderTexture(), 100);  // as the shown layer attaches pass 0
    // The first two shaders play the part of the project's two screen effects. Neither has two
    // others before it, so both stay in the order they were added.
    ASSERT_TRUE(chain->addShader(Shader::Blur, 1.0f, 0.0f));
    ASSERT_TRUE(chain->addShader(Shader::ColorGreenPalette, 1.0f, 0.0f));

    const engine::Mat4 view;
    // Two rounds, so that what the first update writes to the shaders is in use when the second
    // frame is drawn.
    for (int i = 0; i < 2; ++i) {
        chain->updateTopMost(0.016f, &view, nullptr);
        frame();
    }
    // Each half in the palette's nearest green; the blur only shows at the seam.
    EXPECT_PRED2(rendertest::same, GLTestWindow::readPixel(60, 120), (Color4B{140, 170, 20, 255}))
        << rendertest::str(GLTestWindow::readPixel(60, 120));
    EXPECT_PRED2(rendertest::same, GLTestWindow::readPixel(260, 120), (Color4B{48, 100, 48, 255}))
        << rendertest::str(GLTestWindow::readPixel(260, 120));
    // The nodes are also children of the scene; left visible, they would be drawn a second time
    // without the effects.
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());

    // A further filter goes before the two screen effects.
    chain->addShader(Shader::ColorNega, 1.0f, 0.0f);
    // The new filter arrives at index 2 and moves two places, to index 0.
    EXPECT_EQ(kindsOf(*chain),
              (std::vector<int>{Shader::ColorNega, Shader::Blur, Shader::ColorGreenPalette}));
}

}  // namespace
