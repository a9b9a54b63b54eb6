#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/Layer.h"

using namespace engine;

namespace {

struct NodeSetup {
    Vec2 position;
    Vec2 anchor;
    Size size;
    float rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float skewX = 0.0f, skewY = 0.0f;
    bool ignoreAnchor = false;
};

void apply(Node& node, const NodeSetup& s) {
    node.setContentSize(s.size);
    node.setAnchorPoint(s.anchor);
    node.setPosition(s.position);
    node.setRotation(s.rotation);
    node.setScale(s.scaleX, s.scaleY);
    node.setSkewX(s.skewX);
    node.setSkewY(s.skewY);
    node.setIgnoreAnchorPointForPosition(s.ignoreAnchor);
}

struct TransformCase {
    const char* name;
    NodeSetup node;
    Vec2 local;
    Vec2 expectedInParent;
};

class NodeTransformTable : public CoreTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTable, MapsLocalPointsIntoTheParent) {
    const TransformCase& c = GetParam();
    auto node = Node::create();
    apply(*node, c.node);
    const Vec2 p = node->getNodeToParentTransform().transformPoint(c.local);
    EXPECT_NEAR(p.x, c.expectedInParent.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.y, c.expectedInParent.y, 1e-3f) << c.name;
    // The inverse brings it back.
    const Vec2 back = node->getParentToNodeTransform().transformPoint(p);
    EXPECT_NEAR(back.x, c.local.x, 1e-3f) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-3f) << c.name;
}

const TransformCase kTransformCases[] = {
    {"identity", {}, {3, 4}, {3, 4}},
    {"translation", {{10, 20}}, {3, 4}, {13, 24}},
    {"centre anchor places the centre", {{200, 100}, {0.5f, 0.5f}, {100, 50}}, {0, 0}, {150, 75}},
    {"centre anchor, far corner", {{200, 100}, {0.5f, 0.5f}, {100, 50}}, {100, 50}, {250, 125}},
    {"negative anchor", {{10, 10}, {-0.5f, 0}, {100, 50}}, {0, 0}, {60, 10}},
    {"anchor above one", {{0, 0}, {1.5f, 2.0f}, {10, 10}}, {0, 0}, {-15, -20}},
    {"rotation is clockwise: x axis to -y", {{0, 0}, {0, 0}, {}, 90}, {1, 0}, {0, -1}},
    {"rotation is clockwise: y axis to +x", {{0, 0}, {0, 0}, {}, 90}, {0, 1}, {1, 0}},
    {"rotation about the anchor", {{200, 100}, {0.5f, 0.5f}, {100, 50}, 90}, {0, 0}, {175, 150}},
    {"negative rotation", {{0, 0}, {0, 0}, {}, -90}, {1, 0}, {0, 1}},
    {"scale about the anchor", {{0, 0}, {0.5f, 0.5f}, {10, 10}, 0, 2, 3}, {0, 0}, {-10, -15}},
    {"negative scale mirrors", {{5, 0}, {0, 0}, {10, 10}, 0, -1, 1}, {2, 3}, {3, 3}},
    {"scale then rotation", {{0, 0}, {0, 0}, {}, 90, 2, 1}, {1, 0}, {0, -2}},
    {"skew x", {{0, 0}, {0, 0}, {}, 0, 1, 1, 45, 0}, {0, 10}, {10, 10}},
    {"skew y", {{0, 0}, {0, 0}, {}, 0, 1, 1, 0, 45}, {10, 0}, {10, 10}},
    {"skew keeps the anchor at the position", {{50, 50}, {0.5f, 0.5f}, {20, 20}, 0, 1, 1, 45, 0}, {10, 10}, {50, 50}},
    {"ignored anchor places the corner", {{0, 0}, {0.5f, 0.5f}, {100, 50}, 0, 1, 1, 0, 0, true}, {0, 0}, {0, 0}},
    {"ignored anchor still pivots", {{0, 0}, {0.5f, 0.5f}, {100, 50}, 180, 1, 1, 0, 0, true}, {0, 0}, {100, 50}},
};

INSTANTIATE_TEST_SUITE_P(Table, NodeTransformTable, ::testing::ValuesIn(kTransformCases));

using NodeTransformTest = CoreTest;

TEST_F(NodeTransformTest, RotationSkewsTiltOneAxisEach) {
    auto node = Node::create();
    node->setRotationSkewX(90);
    // x skew of the rotation turns the y axis only.
    Vec2 p = node->getNodeToParentTransform().transformPoint(Vec2(1, 0));
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
    p = node->getNodeToParentTransform().transformPoint(Vec2(0, 1));
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 0);

    node->setRotationSkewY(90);
    p = node->getNodeToParentTransform().transformPoint(Vec2(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, -1, 1e-5f);
}

TEST_F(NodeTransformTest, Rotation3DTurnsAboutTheYAxis) {
    auto node = Node::create();
    node->setRotation3D(Vec3(0, 180, 0));
    const Vec3 p = node->getNodeToParentTransform().transformPoint(Vec3(1, 2, 0));
    EXPECT_NEAR(p.x, -1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
}

TEST_F(NodeTransformTest, ParentChainsCompose) {
    auto root = Node::create();
    auto parent = Node::create();
    auto child = Node::create();
    root->setPosition(1000, 0);
    root->addChild(parent);
    parent->addChild(child);
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setScale(2);
    child->setPosition(10, 0);
    child->setScale(0.5f);

    // child (1, 0) -> parent (10.5, 0) -> scaled (21, 0) -> rotated (0, -21) -> (100, 79) -> world (1100, 79)
    const Vec2 world = child->convertToWorldSpace(Vec2(1, 0));
    EXPECT_NEAR(world.x, 1100, 1e-3f);
    EXPECT_NEAR(world.y, 79, 1e-3f);
    const Vec2 local = child->convertToNodeSpace(world);
    EXPECT_NEAR(local.x, 1, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);

    // Up to an ancestor only.
    const Vec2 inRoot = child->getNodeToParentTransform(root.get()).transformPoint(Vec2(1, 0));
    EXPECT_NEAR(inRoot.x, 100, 1e-3f);
    EXPECT_NEAR(inRoot.y, 79, 1e-3f);

    // Moving an ancestor moves the world position.
    root->setPosition(0, 0);
    EXPECT_NEAR(child->convertToWorldSpace(Vec2(1, 0)).x, 100, 1e-3f);
}

TEST_F(NodeTransformTest, ConversionsRelativeToTheAnchor) {
    auto parent = Node::create();
    auto node = Node::create();
    parent->addChild(node);
    parent->setPosition(50, 50);
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);

    const Vec2 ar = node->convertToNodeSpaceAR(Vec2(250, 150));
    EXPECT_NEAR(ar.x, 0, 1e-4f);
    EXPECT_NEAR(ar.y, 0, 1e-4f);
    const Vec2 corner = node->convertToNodeSpace(Vec2(250, 150));
    EXPECT_NEAR(corner.x, 50, 1e-4f);
    EXPECT_NEAR(corner.y, 25, 1e-4f);
    const Vec2 world = node->convertToWorldSpaceAR(Vec2(10, 0));
    EXPECT_NEAR(world.x, 260, 1e-4f);
    EXPECT_NEAR(world.y, 150, 1e-4f);
}

// Runtime classes override the getters with logical values; the geometry
// must come from the stored fields.
class LogicalScaleNode : public Node {
public:
    static RefPtr<LogicalScaleNode> create() { return RefPtr<LogicalScaleNode>(new LogicalScaleNode()); }
    float getScaleX() const override { return 7.0f; }
    const Vec2& getPosition() const override { return _fake; }
    float getRotation() const override { return 45.0f; }

private:
    Vec2 _fake{999, 999};
};

TEST_F(NodeTransformTest, TransformIgnoresOverriddenGetters) {
    auto node = LogicalScaleNode::create();
    node->setPosition(10, 20);
    node->setScale(2);
    const Vec2 p = node->getNodeToParentTransform().transformPoint(Vec2(1, 1));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 22);
}

TEST_F(NodeTransformTest, BoundingBoxCoversTheTransformedContent) {
    auto node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 150, 1e-3f);
    EXPECT_NEAR(box.origin.y, 75, 1e-3f);
    EXPECT_NEAR(box.size.width, 100, 1e-3f);
    EXPECT_NEAR(box.size.height, 50, 1e-3f);

    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3f);
    EXPECT_NEAR(box.origin.y, 50, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

TEST_F(NodeTransformTest, ScenesAndLayersFillTheWindowFromTheCorner) {
    director()->setWinSize(Size(640, 480));
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(640, 480));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    const Vec2 p = layer->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    auto scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), Size(640, 480));
}

}  // namespace
