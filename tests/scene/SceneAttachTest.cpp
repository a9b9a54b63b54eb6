#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "app/BaseLayer.h"
#include "collision/CollisionDetaction.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "presentation/RenderTextureCtrl.h"

namespace {

using zerv::Scene;
using Kind = zerv::SceneLayer::EnumType;

// A render-texture controller with one render texture.
engine::RefPtr<zerv::RenderTextureCtrl> ctrlWithTexture() {
    return zerv::RenderTextureCtrl::createForSceneBackground(nullptr, engine::Size(4, 4), 0);
}

class CountingDetection : public zerv::CollisionDetaction {
public:
    void reset() override { ++cleared; }
    int cleared = 0;
};

// Scene 1 (three scene layers, menu layers 1, 9999 and 99999) shown on a
// layer base of the canvas; the scene layers, the background and the
// top-most node are drawn through render textures.
class SceneAttachTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        layer = zerv::BaseLayer::create();
        scene = makeScene(1);
        ASSERT_TRUE(scene);
        for (const auto& entry : scene->getSceneLayerList())
            entry.second->setRenderTexture(ctrlWithTexture().get());
        scene->getSceneBackground()->setRenderTexture(ctrlWithTexture().get());
        scene->getSceneTopMost()->setRenderTexture(ctrlWithTexture().get());
        scene->getSceneTopMost()->setWithMenuRenderTexture(ctrlWithTexture().get());
    }
    // A scene shown on a layer holds the layer through its render textures
    // until it is taken off, as the player does when a scene ends.
    void TearDown() override {
        if (scene && layer && scene->getParent() == layer.get()) layer->removeChild(scene.get(), true);
        scene = nullptr;
        layer = nullptr;
        SceneFixture::TearDown();
    }

    static engine::RenderTexture* textureOf(const zerv::RenderTextureCtrl* ctrl) {
        return ctrl->getFirstRenderTexture();
    }

    engine::RefPtr<engine::Scene> canvas;
    engine::RefPtr<zerv::BaseLayer> layer;
    engine::RefPtr<Scene> scene;
};

TEST_F(SceneAttachTest, AddingTheSceneShowsItsPartsRenderTexturesInStepsOfTen) {
    layer->addChild(scene.get(), 0);
    EXPECT_EQ(scene->getParent(), layer.get());
    EXPECT_EQ(scene->getLocalZOrder(), 0);

    // Background at z, the scene layers in dictionary order (3, 2, 1), the
    // menu layers continuing the steps, the top-most node after them.
    EXPECT_EQ(textureOf(scene->getSceneBackground()->getRenderTexture())->getParent(), layer.get());
    EXPECT_EQ(textureOf(scene->getSceneBackground()->getRenderTexture())->getLocalZOrder(), 0);
    EXPECT_EQ(scene->getSceneBackground()->getBaseLayerZOrder(), 0);
    for (const auto& [layerId, z] : std::vector<std::pair<int, int>>{{3, 10}, {2, 20}, {1, 30}}) {
        const engine::RenderTexture* texture = textureOf(scene->getSceneLayer(layerId)->getRenderTexture());
        EXPECT_EQ(texture->getParent(), layer.get()) << layerId;
        EXPECT_EQ(texture->getLocalZOrder(), z) << layerId;
        // The layer itself stays under the top-most node.
        EXPECT_EQ(scene->getSceneLayer(layerId)->getParent(), scene->getSceneTopMost());
    }
    zerv::SceneTopMost* topMost = scene->getSceneTopMost();
    EXPECT_EQ(topMost->getBaseLayerZOrder(), 70);
    EXPECT_EQ(textureOf(topMost->getRenderTexture())->getLocalZOrder(), 70);
    EXPECT_EQ(textureOf(topMost->getWithMenuRenderTexture())->getLocalZOrder(), 70);
    EXPECT_EQ(topMost->getParent(), scene.get());

    // Menu layers are drawn by the menu cameras.
    EXPECT_EQ(scene->getMenuLayer(1)->getCameraMask(), 2);
    EXPECT_EQ(scene->getMenuLayer(9999)->getCameraMask(), 2);
    EXPECT_EQ(scene->getMenuLayer(99999)->getCameraMask(), 4);

    // Nothing else came: the scene and its six render textures.
    EXPECT_EQ(layer->getChildrenCount(), 7u);
    EXPECT_EQ(scene->getCamera()->getLayer(), layer.get());
    EXPECT_EQ(scene->getViewportLight()->getBaseLayer(), layer.get());
}

TEST_F(SceneAttachTest, TheTagFormMovesTheSceneFirstAndTheNameFormKeepsItsDepthForTheParts) {
    layer->addChild(scene.get(), 5, 77);
    EXPECT_EQ(scene->getTag(), 77);
    EXPECT_EQ(textureOf(scene->getSceneLayer(3)->getRenderTexture())->getLocalZOrder(), 15);
    layer->removeChild(scene.get(), true);

    scene->setLocalZOrder(0);
    layer->addChild(scene.get(), 5, std::string("scene"));
    EXPECT_EQ(scene->getName(), "scene");
    EXPECT_EQ(scene->getLocalZOrder(), 5);
    EXPECT_EQ(textureOf(scene->getSceneLayer(3)->getRenderTexture())->getLocalZOrder(), 10);
}

TEST_F(SceneAttachTest, AttachingBringsTheScenesOwnGravityBack) {
    zerv::SceneGravity* gravity = scene->getGravity();
    gravity->setRotation(90.0f);  // turned right by a command
    gravity->setGravity(engine::Vec2(3.0f, 0.0f));
    gravity->setDuration300(150);
    layer->addChild(scene.get(), 0);
    EXPECT_EQ(gravity->getDuration300(), -1);
    EXPECT_NEAR(gravity->getGravity().x, 10.0f, 1e-4);  // the direction stays, the strength is the scene's
    EXPECT_NEAR(gravity->getGravity().y, 0.0f, 1e-4);
    const engine::Vec2 world = manager->getPhysicsWorld()->getGravity();
    EXPECT_NEAR(world.x, 480.0f, 1e-3);
    EXPECT_NEAR(world.y, 0.0f, 1e-3);
}

TEST_F(SceneAttachTest, RemovingTheSceneTakesEverythingOffAndReleasesTheLayersDetections) {
    auto common = engine::makeRef<CountingDetection>();
    auto group = engine::makeRef<CountingDetection>();
    auto rough = engine::makeRef<CountingDetection>();
    zerv::SceneLayer* front = scene->getSceneLayer(1);
    front->setCommonCollisionDetection(common.get());
    front->setGroupCollisionDetections({group});
    front->setGroupRoughWallCollisionDetections({rough});

    layer->addChild(scene.get(), 0);
    layer->removeChild(scene.get(), true);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getParent(), nullptr);
    EXPECT_EQ(scene->getCamera()->getLayer(), nullptr);
    EXPECT_EQ(common->cleared, 1);
    EXPECT_EQ(group->cleared, 1);
    EXPECT_EQ(rough->cleared, 1);
    // The parts are still the scene's.
    EXPECT_EQ(front->getParent(), scene->getSceneTopMost());
    EXPECT_EQ(scene->getSceneTopMost()->getParent(), scene.get());
}

TEST_F(SceneAttachTest, EndingTheSceneTakesItsRenderTexturesOffTheLayer) {
    scene->start(layer.get(), false);
    layer->addChild(scene.get(), 0);
    ASSERT_EQ(layer->getChildrenCount(), 7u);
    zerv::SceneLayer* front = scene->getSceneLayer(1);
    scene->end(true);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(front->getRenderTexture(), nullptr);
}

TEST_F(SceneAttachTest, OtherNodesArePlainChildren) {
    auto node = engine::Node::create();
    layer->addChild(node.get(), 3);
    EXPECT_EQ(node->getParent(), layer.get());
    EXPECT_EQ(node->getLocalZOrder(), 3);
    // A scene layer added on its own shows only its render texture.
    zerv::SceneLayer* middle = scene->getSceneLayer(2);
    layer->addChild(middle, 4);
    EXPECT_EQ(middle->getParent(), scene->getSceneTopMost());
    EXPECT_EQ(textureOf(middle->getRenderTexture())->getParent(), layer.get());
}

}  // namespace
