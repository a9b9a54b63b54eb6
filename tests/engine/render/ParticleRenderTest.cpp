// Particles on screen: a particle of a known texture lands where it is, and
// one emitter draws in one call.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "support/GLTestWindow.h"

using engine::Color4B;
using engine::Color4F;
using engine::ParticleSystemQuad;
using engine::RefPtr;
using engine::Texture2D;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

// The colour expected wherever no particle covers the background.
const Color4B kBlack{0, 0, 0, 255};

// The 4 x 4 pixels are handed over as 16 * 4 = 64 bytes, which relies on Color4B being four packed
// bytes. Alias parameters select nearest filtering, so a sample is one texel and not a mixture.
RefPtr<Texture2D> solidTexture(const Color4B& color) {
    std::vector<Color4B> pixels(16, color);
    RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(reinterpret_cast<const unsigned char*>(pixels.data()), pixels.size() * 4, 4, 4, 8,
                           false);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image.get());
    texture->setAliasTexParameters();
    return texture;
}

class ParticleRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = GLTestWindow::attach(320, 240, 320, 240);
        if (!view) GTEST_SKIP() << "no display for GL tests";
        // Reached only with a view, so a skipped test creates no scene and does not start the
        // director.
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        // The fixture gives up its own reference before the director is purged.
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }

    // A still emitter (no speed, long life) at (x, y) with particles of the
    // given size and colour, nothing emitted yet.
    RefPtr<ParticleSystemQuad> addEmitter(Texture2D* texture, int total, float x, float y, float size) {
        RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::createWithTotalParticles(total);
        // A constant source takes chance out of the emitter, so the pixel checks can name exact
        // places. Equal start and end values keep size and colour steady as a particle ages.
        system->setRandomSource([] { return 0.0f; });
        system->setTexture(texture);
        system->setLife(100);
        system->setStartSize(size);
        system->setEndSize(size);
        system->setStartColor({1, 1, 1, 1});
        system->setEndColor({1, 1, 1, 1});
        system->setPosition(x, y);
        scene->addChild(system.get());
        return system;
    }

    engine::GLViewImpl* view = nullptr;
    RefPtr<engine::Scene> scene;
};

TEST_F(ParticleRenderTest, AParticleShowsItsTextureInItsColourWhereItIs) {
    RefPtr<Texture2D> texture = solidTexture({0, 255, 0, 255});
    RefPtr<ParticleSystemQuad> system = addEmitter(texture.get(), 1, 100, 80, 20);
    system->setStartColor({1, 0.5f, 1, 1});
    system->setEndColor({1, 0.5f, 1, 1});
    system->setSourcePosition({40, 10});  // the particle sits at (140, 90)
    system->addParticles(1);
    frame();
    // Size 20 reaches 10 to each side of (140, 90), so the square spans 130 to 150 and 80 to 100.
    // The point (131, 81) is just inside a corner, while 127 and 103 are three pixels outside.
    // Green is 255 * 0.5, about 128, and red stays 0 because the texture has none.
    EXPECT_PRED2(same, at(140, 90), (Color4B{0, 128, 0, 255})) << str(at(140, 90));
    EXPECT_PRED2(same, at(131, 81), (Color4B{0, 128, 0, 255})) << str(at(131, 81));
    EXPECT_PRED2(same, at(127, 90), kBlack) << str(at(127, 90));
    EXPECT_PRED2(same, at(140, 103), kBlack) << str(at(140, 103));
}

TEST_F(ParticleRenderTest, HalfTransparentParticleBlendsOverTheBackground) {
    RefPtr<Texture2D> texture = solidTexture({255, 255, 255, 255});
    RefPtr<ParticleSystemQuad> system = addEmitter(texture.get(), 1, 160, 120, 10);
    system->setStartColor({1, 0, 0, 0.5f});
    system->setEndColor({1, 0, 0, 0.5f});
    system->addParticles(1);
    frame();
    // Half of red over black is 255 * 0.5, about 128. The background is opaque, so alpha remains
    // 0.5 + 0.5 * 1 = 1.
    EXPECT_PRED2(same, at(160, 120), (Color4B{128, 0, 0, 255})) << str(at(160, 120));
}

TEST_F(ParticleRenderTest, OneEmitterDrawsInOneCall) {
    RefPtr<Texture2D> texture = solidTexture({255, 255, 255, 255});
    RefPtr<ParticleSystemQuad> system = addEmitter(texture.get(), 500, 160, 120, 4);
    // Around (160, 120) this spreads the particles over 10 to 310 and 10 to 230, which keeps them
    // inside the 320 x 240 view.
    system->setPosVar({150, 110});
    // Removes the constant source set by addEmitter, which would have put all 500 particles in the
    // same place.
    system->setRandomSource(nullptr);
    system->addParticles(500);
    frame();
    EXPECT_EQ(system->getParticleCount(), 500);
    // The scene holds nothing but this emitter, so the count is the emitter's own: 500 quads in a
    // single batch.
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 1u);
}

}  // namespace
