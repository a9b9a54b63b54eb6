/*
 * Tests zerv::BaseLayer, which keeps its rotation, flips, scale and anchor in timers and writes
 * their values to the engine node on update(). Cases start a movement with a target and a number
 * of seconds, step update() by hand, and compare the timers with the node. The last cases cover
 * adding and removing children, including the hooks through which a subclass shows a child by
 * another node.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/BaseLayer.h"
#include "engine/core/Node.h"

namespace {

using engine::Vec2;
// With this step, seconds turn into whole frames: 0.5 s is 30 updates and 0.25 s is 15.
constexpr float kFrame = 1.0f / 60.0f;

class BaseLayerTest : public ::testing::Test {
protected:
    // Calls update() directly, so neither a Director nor a running scene is needed.
    void frames(int n) {
        for (int i = 0; i < n; ++i) layer->update(kFrame);
    }
    engine::RefPtr<zerv::BaseLayer> layer = zerv::BaseLayer::create();
};

TEST_F(BaseLayerTest, StartsUnturnedAndNodeFollowsTheTimers) {
    ASSERT_TRUE(layer);
    // The engine::Layer:: prefix bypasses BaseLayer's own setters and changes the node behind the
    // timers' back.
    layer->engine::Layer::setRotation(45.0f);
    layer->engine::Layer::setScale(3.0f);
    layer->engine::Layer::setAnchorPoint(Vec2(0, 0));
    frames(1);  // set directly on the node: overwritten by the timers
    EXPECT_EQ(layer->getRotation(), 0.0f);
    EXPECT_EQ(layer->getScaleX(), 1.0f);
    EXPECT_EQ(layer->getScaleY(), 1.0f);
    EXPECT_EQ(layer->engine::Layer::getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(layer->getFlipX());
    EXPECT_FALSE(layer->getFlipY());
    EXPECT_EQ(layer->getScale(), Vec2(1, 1));
}

TEST_F(BaseLayerTest, FlipXTurnsThroughZeroInHalfASecond) {
    layer->setScale(Vec2(2.0f, 1.0f), 0.0f);
    frames(2);
    layer->setFlipX(true, Vec2(0.25f, 0.75f), 0.5f);
    frames(1);
    // The anchor is set at once; the flip has just begun.
    EXPECT_EQ(layer->engine::Layer::getAnchorPoint(), Vec2(0.25f, 0.75f));
    // A flip runs from 1 to -1, a distance of 2, in 30 frames. After one frame the factor is 1 -
    // 2/30 = 0.933, and with the scale of 2 the node shows about 1.867.
    EXPECT_NEAR(layer->getScaleX(), 2.0f * (1.0f - 2.0f * kFrame / 0.5f), 1e-5);
    // Starts at 2 because one frame has already run. The factor crosses zero at frame 15 (1 - 2 *
    // 15/30 = 0), and getFlipX() follows its sign, not the request.
    for (int frame = 2; frame <= 30; ++frame) {
        frames(1);
        const float flipScale = layer->getTimerFlipX()->getScale();
        EXPECT_NEAR(layer->getScaleX(), 2.0f * flipScale, 1e-5);
        EXPECT_EQ(layer->getFlipX(), flipScale < 0.0f) << frame;
        if (frame == 15) {
            EXPECT_NEAR(flipScale, 0.0f, 1e-5);
        }
    }
    // Compared exactly: the timer must land on its target without rounding left over from the
    // steps.
    EXPECT_EQ(layer->getScaleX(), -2.0f);
    EXPECT_EQ(layer->getScaleY(), 1.0f);
    EXPECT_TRUE(layer->getFlipX());

    // Already flipped: nothing starts, only the anchor moves.
    frames(1);
    layer->setFlipX(true, Vec2(1, 1), 0.5f);
    EXPECT_EQ(layer->getTimerFlipX()->getState(), zerv::EventTimer::EnumState::Idle);
    frames(1);
    EXPECT_EQ(layer->getScaleX(), -2.0f);
    EXPECT_EQ(layer->engine::Layer::getAnchorPoint(), Vec2(1, 1));

    // And back, at once.
    layer->setFlipX(false, Vec2(0.5f, 0.5f), 0.0f);
    // Even a change over zero seconds is expected on the node only after an update.
    frames(1);
    EXPECT_EQ(layer->getScaleX(), 2.0f);
}

TEST_F(BaseLayerTest, FlipYAndRotationMoveOverTheirSeconds) {
    // Both calls pass the same anchor, so the check at the end holds whichever call set it last.
    layer->setFlipY(true, Vec2(0.5f, 0.0f), 0.25f);
    layer->setRotation(90.0f, Vec2(0.5f, 0.0f), 0.5f);
    frames(15);
    EXPECT_EQ(layer->getScaleY(), -1.0f);
    EXPECT_TRUE(layer->getFlipY());
    EXPECT_GT(layer->getRotation(), 45.0f);  // eased out: past half way at half time
    EXPECT_LT(layer->getRotation(), 90.0f);
    frames(15);
    EXPECT_EQ(layer->getRotation(), 90.0f);
    EXPECT_EQ(layer->engine::Layer::getAnchorPoint(), Vec2(0.5f, 0.0f));
}

TEST_F(BaseLayerTest, AnchorAndScaleMoveOverSecondsAndReportTheValueBefore) {
    // The return value is the anchor before the call, here the middle the layer starts with.
    EXPECT_EQ(layer->setAnchorPoint(Vec2(0, 1), 0.25f), Vec2(0.5f, 0.5f));
    layer->setScale(Vec2(3, 2), 0.25f);
    frames(1);
    EXPECT_GT(layer->getAnchorPoint().y, 0.5f);
    EXPECT_LT(layer->getAnchorPoint().y, 1.0f);
    // Together with the first frame this makes 15, the whole 0.25 s.
    frames(14);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(layer->engine::Layer::getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(layer->getScale(), Vec2(3, 2));
    EXPECT_EQ(layer->getScaleX(), 3.0f);
    EXPECT_EQ(layer->setAnchorPoint(Vec2(1, 1), 0.0f), Vec2(0, 1));
}

TEST_F(BaseLayerTest, ResetReturnsToTheMiddleUnscaledAndUnturned) {
    layer->setRotation(30.0f, Vec2(0, 0), 0.0f);
    layer->setScale(Vec2(2, 2), 0.0f);
    layer->setFlipX(true, Vec2(0, 0), 0.0f);
    layer->setFlipY(true, Vec2(0, 0), 0.0f);
    frames(2);
    // Makes sure there is something to reset: scale 2 times flip -1 is -2.
    ASSERT_EQ(layer->getScaleX(), -2.0f);

    layer->reset();
    EXPECT_EQ(layer->getRotation(), 0.0f);  // the node's rotation at once
    frames(1);
    EXPECT_EQ(layer->getRotation(), 0.0f);
    EXPECT_EQ(layer->getScaleX(), 1.0f);
    EXPECT_EQ(layer->getScaleY(), 1.0f);
    EXPECT_EQ(layer->engine::Layer::getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(layer->getFlipX());
    // The target must be cleared as well as the value, or the timer could turn the layer back to
    // 30 degrees.
    EXPECT_EQ(layer->getTimerRotation()->getTargetValue(), 0.0f);
    // More frames show that no timer is still moving the layer.
    frames(3);
    EXPECT_EQ(layer->getScaleX(), 1.0f);
}

// Without a z-order argument the child's own order counts, here 7; an argument replaces it. The
// child pointers are held by the test too, so they can be examined after removal.
TEST_F(BaseLayerTest, PlainNodesAreAddedWithTheirOwnZOrderAndName) {
    auto a = engine::Node::create();
    a->setLocalZOrder(7);
    a->setName("a");
    layer->addChild(a);
    EXPECT_EQ(a->getParent(), layer.get());
    EXPECT_EQ(a->getLocalZOrder(), 7);
    EXPECT_EQ(layer->getChildByName("a"), a.get());

    auto b = engine::Node::create();
    b->setName("b");
    layer->addChild(b, 3);
    EXPECT_EQ(b->getLocalZOrder(), 3);
    EXPECT_EQ(layer->getChildByName("b"), b.get());

    auto c = engine::Node::create();
    layer->addChild(c, 4, 99);
    EXPECT_EQ(layer->getChildByTag(99), c.get());

    layer->removeChild(b, true);
    EXPECT_EQ(b->getParent(), nullptr);
    layer->addChild(nullptr);  // logged by the engine, nothing added
    EXPECT_EQ(layer->getChildren().size(), 2u);

    // Destroying the layer removes its children.
    layer = nullptr;
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(c->getParent(), nullptr);
}

// A stand-in for the scene runtime's cases: a "scene part" is shown through
// the node it owns rather than added itself.
class ScenePart : public engine::Node {
public:
    engine::RefPtr<engine::Node> texture = engine::Node::create();
};

// Returning true from addSceneNode() says that the child has been dealt with; false leaves it to
// be added as a plain child.
class LayerWithParts : public zerv::BaseLayer {
public:
    std::vector<engine::Node*> removed;

protected:
    bool addSceneNode(engine::Node* child, int z, const ChildKey& key) override {
        auto* part = dynamic_cast<ScenePart*>(child);
        if (!part) return false;
        // The order and key meant for the part go to its texture, so a lookup by name or tag
        // returns the texture.
        addPlainChild(part->texture, z, key);
        return true;
    }
    void removeSceneNode(engine::Node* child, bool cleanup) override {
        removed.push_back(child);
        // Calls the engine's version directly, since BaseLayer's removeChild() leads back to this
        // hook.
        if (auto* part = dynamic_cast<ScenePart*>(child)) engine::Layer::removeChild(part->texture, cleanup);
    }
};

TEST(BaseLayerExtension, SceneNodesGoThroughTheHooksInEveryAddForm) {
    // Built with new rather than create(), so init() has to be called by hand.
    engine::RefPtr<LayerWithParts> layer(new LayerWithParts());
    ASSERT_TRUE(layer->init());
    engine::RefPtr<ScenePart> part(new ScenePart());
    part->setLocalZOrder(20);
    part->setName("part");
    layer->addChild(part);
    EXPECT_EQ(part->getParent(), nullptr);
    EXPECT_EQ(part->texture->getParent(), layer.get());
    EXPECT_EQ(part->texture->getLocalZOrder(), 20);
    EXPECT_EQ(layer->getChildByName("part"), part->texture.get());

    layer->removeChild(part, true);
    EXPECT_EQ(part->texture->getParent(), nullptr);
    // The hook ran once and received the part itself, not its texture.
    ASSERT_EQ(layer->removed.size(), 1u);
    EXPECT_EQ(layer->removed[0], part.get());

    layer->addChild(part, 30, 5);
    EXPECT_EQ(layer->getChildByTag(5), part->texture.get());
    EXPECT_EQ(part->texture->getLocalZOrder(), 30);
}

}  // namespace
