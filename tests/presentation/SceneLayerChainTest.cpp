// Scene-layer render chains: what pass 0 holds of a visible and a hidden
// layer, and the image filter's offset while the camera stands or moves.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <vector>

#include "../engine/render/RenderTestUtil.h"
#include "../scene/SceneTestSupport.h"
#include "data/FilterEffect.h"
#include "engine/core/Director.h"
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

// Also the divisor of the image offsets below: a camera move of 64 is 64 / 320 = 0.2 of the width.
const engine::Size kSize(320, 240);

// The pixels lie one after another in a single block, four bytes each, so 4 x 4 makes 64 bytes.
// Width and height must be at least 1, since the first pixel is addressed.
RefPtr<engine::Texture2D> solid(Color4B c, int width = 1, int height = 1) {
    std::vector<Color4B> pixels(static_cast<size_t>(width * height), c);
    RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(&pixels[0].r, pixels.size() * 4, width, height, 8, false);
    return engine::Texture2D::createWithImage(image.get());
}

// Takes the first scene layer of a real game scene and builds a chain for it. The scene owns the
// layer, so the raw pointer is good only while `scene` is held. Only the case that reads pixels
// needs a window.
class SceneLayerChainTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = makeScene(1);
        ASSERT_TRUE(scene);
        // Without this check an empty layer list would be dereferenced at begin(). A fatal failure
        // here skips the test body, but TearDown() still runs and copes with the members that are
        // still null.
        ASSERT_FALSE(scene->getSceneLayerList().empty());
        layer = scene->getSceneLayerList().begin()->second.get();
        chain = RenderTextureCtrl::createForSceneLayer(layer, kSize, 0);
        ASSERT_TRUE(chain);
    }
    // The chain goes before the scene whose layer it was made for, and the base fixture goes last
    // because the scene was made on top of it.
    void TearDown() override {
        chain = nullptr;
        layer = nullptr;
        scene = nullptr;
        SceneFixture::TearDown();
    }

    RefPtr<zerv::Scene> scene;
    zerv::SceneLayer* layer = nullptr;
    RefPtr<RenderTextureCtrl> chain;
};

TEST_F(SceneLayerChainTest, AHiddenLayerDrawsOnlyTheClearColour) {
    if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
    // With the layer at the origin, the block's position in the layer is also its position in the
    // picture: 100..140 x 80..120.
    layer->setPosition(0.0f, 0.0f);
    RefPtr<engine::Sprite> block = engine::Sprite::createWithTexture(solid({255, 0, 0, 255}).get());
    block->setAnchorPoint(engine::Vec2::ZERO);
    block->setPosition(100.0f, 80.0f);
    block->setScale(40.0f);
    layer->getObjectFrontNode()->addChild(block.get());
    chain->setClearColor(engine::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    const engine::Mat4 view;

    // The visible round comes first, so the hidden one starts with a red pixel in the picture.
    // Blue then shows that the pass was cleared again, not just left as it was.
    for (const bool visible : {true, false}) {
        layer->setIsVisible(visible);
        chain->update(0.0f, &view, nullptr, false);
        // The picture is read from pass 0 itself, so no frame has to be drawn to the window.
        RefPtr<engine::Image> image = chain->getFirstRenderTexture()->newImage(false);
        ASSERT_TRUE(image);
        // Row 100, column 120, four bytes per pixel. The block is not centred vertically, so row
        // order matters: counted from the other end, row 100 would be y = 139, outside the block.
        const unsigned char* p = image->getData() + (100 * image->getWidth() + 120) * 4;
        const Color4B got{p[0], p[1], p[2], p[3]};
        const Color4B expected = visible ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255};
        EXPECT_PRED2(rendertest::same, got, expected)
            << "visible " << visible << ": " << rendertest::str(got);
    }
}

TEST_F(SceneLayerChainTest, TheImageFilterOffsetFollowsTheCameraOnly) {
    Shader* shader = chain->addShader(Shader::Image, 1.0f, 0.0f);
    ASSERT_TRUE(shader);
    rapidjson::Document json;
    json.Parse(R"({"effectType": 8, "imagePlacement": 1})");
    RefPtr<zerv::data::FilterEffect> effect = zerv::data::FilterEffect::create(json);
    ASSERT_TRUE(effect);
    // The chain reads the placement from the shader's user data; `effect` is held here through all
    // the updates.
    shader->setUserData(effect.get());
    // A missing uniform reads as (99, 99), which matches none of the expected offsets, so it fails
    // the check instead of crashing.
    const auto offset = [shader]() {
        const engine::UniformValue* value = shader->getProgramState()->getUniformValue("imgXy");
        return value ? engine::Vec2(value->getFloat(0), value->getFloat(1)) : engine::Vec2(99.0f, 99.0f);
    };

    // Without a mask there is no image size to place by: the offset stays.
    shader->getProgramState()->setUniformVec2("imgXy", {7.0f, 7.0f});
    // A view moved by (-64, -48) is a camera standing at (64, 48).
    const engine::Mat4 standing = engine::Mat4::createTranslation(-64.0f, -48.0f, 0.0f);
    chain->update(0.016f, &standing, nullptr, false);
    EXPECT_EQ(offset(), engine::Vec2(7.0f, 7.0f));

    shader->setMaskTexture(solid({0, 255, 0, 255}, 4, 4).get());
    chain->update(0.016f, &standing, nullptr, false);
    const engine::Vec2 first = offset();
    EXPECT_FLOAT_EQ(first.x, 64.0f / 320.0f);  // stretched: the camera's move over the size
    // The y offset runs against the camera: 48 up gives -48 / 240 = -0.2, while x keeps its sign.
    EXPECT_FLOAT_EQ(first.y, -48.0f / 240.0f);
    // The offset is worked out from where the camera stands, not added up; a sum would reach 0.4
    // in x here.
    chain->update(0.016f, &standing, nullptr, false);
    EXPECT_EQ(offset(), first);

    // The camera moves on from 64 to 96, and the offset becomes the whole 96 / 320 = 0.3.
    const engine::Mat4 moved = engine::Mat4::createTranslation(-96.0f, -48.0f, 0.0f);
    chain->update(0.016f, &moved, nullptr, false);
    EXPECT_FLOAT_EQ(offset().x, 96.0f / 320.0f);
}

TEST_F(SceneLayerChainTest, ObjectsWithoutSilhouettesNeedNoExtraPictures) {
    // An empty list is passed rather than null: there are objects to look through, just none with
    // a silhouette.
    const RenderTextureCtrl::ObjectList none;
    chain->updateIsRenderTile(&none, false);
    chain->updateIsRenderObj(&none, false);
    chain->updateIsRenderPlayer(&none, false);
    EXPECT_FALSE(chain->getIsRenderTile() || chain->getIsRenderObject() || chain->getIsRenderPlayer());
    EXPECT_FALSE(chain->isUseShader());
    // A capture that leaves out chained layers' objects draws none of them,
    // through the chain; the tile and object pictures wait until tiles or
    // objects are drawn in separate passes.
    chain->updateIsRenderObj(nullptr, true);
    EXPECT_TRUE(chain->getIsRenderObject());
    // No shader was added, so the object flag alone makes the chain count as in use.
    EXPECT_TRUE(chain->isUseShader());
    EXPECT_EQ(chain->getTileRenderTexture(), nullptr);
    EXPECT_EQ(chain->getObjRenderTexture(), nullptr);
}

}  // namespace
