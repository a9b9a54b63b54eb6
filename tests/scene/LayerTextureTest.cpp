// A scene layer's render textures are made when the layer first needs them:
// a plain layer draws straight and holds none; a shader gives it its chain
// (listed by the scene, shown on the base layer the scene is on, counted in
// the render textures' budget); past that budget it is drawn straight with
// one line for the scene. A viewport light's picture counts against the same
// budget.

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/render/RenderTexture.h"
#include "scene/ViewportLightSceneLayer.h"

namespace {

using scenetest::SceneFixture;
using zerv::SceneLayer;
using zerv::Shader;

// 640 x 480 of 4 bytes a pixel.
constexpr int64_t SCREEN_BYTES = int64_t{640} * 480 * 4;

class LayerTextureTest : public SceneFixture {
protected:
    void TearDown() override {
        engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
        SceneFixture::TearDown();
    }
    static int64_t held() { return engine::RenderTexture::getAllocatedBytes(); }
};

TEST_F(LayerTextureTest, APlainLayerDrawsStraightAndAShaderMakesItsChain) {
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    ASSERT_TRUE(scene);
    SceneLayer* front = scene->getSceneLayer(1);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->getRenderTexture(), nullptr);
    zerv::SceneLayer::ObjectList renderList;
    front->updateRenderer(1.0f / 60.0f, nullptr, renderList, false);
    EXPECT_EQ(front->getRenderTexture(), nullptr) << "nothing drawn in separate passes";
    EXPECT_TRUE(front->getTileMapNode()->isVisible());

    // Shown on a base layer, the chain made for a shader goes there.
    engine::RefPtr<engine::Layer> base = engine::Layer::create();
    front->showOn(base.get(), 7);
    const int64_t before = held();
    front->setShader(Shader::ColorGray, 1.0f, 0.0f);
    zerv::RenderTextureCtrl* chain = front->getRenderTexture();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(scene->getRenderTextureCtrl(1), chain);
    EXPECT_NE(front->getShader(Shader::ColorGray), nullptr);
    ASSERT_NE(chain->getFirstRenderTexture(), nullptr);
    EXPECT_EQ(chain->getFirstRenderTexture()->getParent(), base.get());
    EXPECT_EQ(chain->getFirstRenderTexture()->getLocalZOrder(), 7);
    EXPECT_EQ(held() - before, 2 * SCREEN_BYTES) << "the first pass and the shader's";
    // The tile and object pictures wait until tiles or objects are drawn in
    // separate passes.
    EXPECT_EQ(chain->getTileRenderTexture(), nullptr);
    EXPECT_EQ(chain->getObjRenderTexture(), nullptr);
    EXPECT_EQ(scene->getSceneLayer(2)->getRenderTexture(), nullptr) << "the other layers stay plain";
    front->showOn(nullptr, 0);
}

TEST_F(LayerTextureTest, PastTheBudgetALayerIsDrawnStraightWithOneLine) {
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    ASSERT_TRUE(scene);
    // Room for one pass of the screen's size and not a byte more.
    engine::RenderTexture::setBudgetBytes(held() + SCREEN_BYTES - 1);
    testsupport::WarningCapture log;
    for (const int layerId : {1, 2}) {
        SceneLayer* layer = scene->getSceneLayer(layerId);
        layer->setShader(Shader::ColorGray, 1.0f, 0.0f);
        EXPECT_EQ(layer->getRenderTexture(), nullptr) << layerId;
        EXPECT_EQ(layer->getShader(Shader::ColorGray), nullptr) << layerId;
        zerv::SceneLayer::ObjectList renderList;
        layer->updateRenderer(1.0f / 60.0f, nullptr, renderList, false);
        EXPECT_TRUE(layer->isVisible()) << layerId;
        EXPECT_TRUE(layer->getTileMapNode()->isVisible()) << layerId;
    }
    EXPECT_EQ(log.count("scene 1: layer 1 is drawn without its render texture (so without filter effects and "
                        "shader passes), and any further layer that finds no room"),
              1)
        << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();

    // Once there is room, the layer makes it when next needed.
    engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
    scene->getSceneLayer(1)->setShader(Shader::ColorGray, 1.0f, 0.0f);
    EXPECT_NE(scene->getSceneLayer(1)->getRenderTexture(), nullptr);
}

TEST_F(LayerTextureTest, AViewportLightsPictureCountsAgainstTheBudget) {
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    ASSERT_TRUE(scene);
    engine::RefPtr<zerv::ViewportLightSceneLayer> lights =
        zerv::ViewportLightSceneLayer::create(scene->getSceneLayer(1), nullptr);
    ASSERT_TRUE(lights);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const int64_t picture = engine::RenderTexture::bytesOf(static_cast<int>(visible.width),
                                                           static_cast<int>(visible.height), false);
    ASSERT_GT(picture, 0);
    const int64_t before = held();
    lights->createRenderTexture();
    ASSERT_NE(lights->getRenderTexture(), nullptr);
    EXPECT_EQ(held() - before, picture);
    lights->removeRenderTexture();
    EXPECT_EQ(held(), before);

    testsupport::WarningCapture log;
    engine::RenderTexture::setBudgetBytes(before + picture - 1);
    lights->createRenderTexture();
    EXPECT_EQ(lights->getRenderTexture(), nullptr);
    EXPECT_EQ(held(), before);
    EXPECT_EQ(log.count("RenderTexture: a render texture of"), 1) << log.all();
}

}  // namespace
