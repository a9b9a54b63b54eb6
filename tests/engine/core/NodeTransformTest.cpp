/*
 * Checks how a node's position, anchor, size, rotation, scale and skew combine into one matrix,
 * and how that matrix is inverted, cached and chained through parents. A table maps one local
 * point per case into the parent and back through the inverse. The single tests after it cover 3D
 * and quaternion rotation, an additional transform, ancestors and bounding boxes. Two small
 * subclasses look inside: one counts how often the matrix is found dirty, the other overrides
 * getters to show that the geometry reads the stored fields. Node angles are in degrees and turn
 * clockwise with y pointing up.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "CoreTestSupport.h"
#include "engine/core/Layer.h"

using namespace engine;

namespace {

// The defaults describe an identity transform, so a case names just the fields it changes.
// Designated initializers must follow the order of declaration, so moving a field here can stop
// the table below from compiling.
struct NodeSetup {
    Vec2 position{};
    Vec2 anchor{};
    Size size{};
    float rotation = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float skewX = 0.0f, skewY = 0.0f;
    bool ignoreAnchor = false;
};

// Sets every field, defaults included, so a case does not depend on the values a new Node starts
// with.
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

// Maps the point local, given in the node's own space, to where it should land in the parent's
// space.
struct TransformCase {
    const char* name;
    NodeSetup node;
    Vec2 local;
    Vec2 expectedInParent;
};

class NodeTransformTable : public CoreTest, public ::testing::WithParamInterface<TransformCase> {};

// The node has no parent here; its matrix needs none. The way back requires an invertible matrix,
// so a case with a scale of 0 does not belong in the table: it would flatten the points and lose
// local.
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

// Points are taken relative to the anchor, scaled or skewed, rotated, then moved to the position.
// For "rotation about the anchor" the anchor lies at (50, 25), so the corner is (-50, -25) from
// it; a clockwise quarter turn makes (x, y) into (y, -x), here (-25, 50), and adding (200, 100)
// gives (175, 150). Ignoring the anchor changes only the placement: the half turn still pivots on
// (50, 25) and sends the corner to (100, 50).
const TransformCase kTransformCases[] = {
    {"identity", {}, {3, 4}, {3, 4}},
    {"translation", {.position = {10, 20}}, {3, 4}, {13, 24}},
    {"centre anchor places the centre", {.position = {200, 100}, .anchor = {0.5f, 0.5f}, .size = {100, 50}}, {0, 0},
     {150, 75}},
    {"centre anchor, far corner", {.position = {200, 100}, .anchor = {0.5f, 0.5f}, .size = {100, 50}}, {100, 50},
     {250, 125}},
    {"negative anchor", {.position = {10, 10}, .anchor = {-0.5f, 0}, .size = {100, 50}}, {0, 0}, {60, 10}},
    {"anchor above one", {.anchor = {1.5f, 2.0f}, .size = {10, 10}}, {0, 0}, {-15, -20}},
    {"rotation is clockwise: x axis to -y", {.rotation = 90}, {1, 0}, {0, -1}},
    {"rotation is clockwise: y axis to +x", {.rotation = 90}, {0, 1}, {1, 0}},
    {"rotation about the anchor",
     {.position = {200, 100}, .anchor = {0.5f, 0.5f}, .size = {100, 50}, .rotation = 90}, {0, 0}, {175, 150}},
    {"negative rotation", {.rotation = -90}, {1, 0}, {0, 1}},
    {"scale about the anchor", {.anchor = {0.5f, 0.5f}, .size = {10, 10}, .scaleX = 2, .scaleY = 3}, {0, 0},
     {-10, -15}},
    {"negative scale mirrors", {.position = {5, 0}, .size = {10, 10}, .scaleX = -1}, {2, 3}, {3, 3}},
    {"scale then rotation", {.rotation = 90, .scaleX = 2}, {1, 0}, {0, -2}},
    {"skew x", {.skewX = 45}, {0, 10}, {10, 10}},
    {"skew y", {.skewY = 45}, {10, 0}, {10, 10}},
    {"skew keeps the anchor at the position",
     {.position = {50, 50}, .anchor = {0.5f, 0.5f}, .size = {20, 20}, .skewX = 45}, {10, 10}, {50, 50}},
    {"ignored anchor places the corner", {.anchor = {0.5f, 0.5f}, .size = {100, 50}, .ignoreAnchor = true}, {0, 0},
     {0, 0}},
    {"ignored anchor still pivots",
     {.anchor = {0.5f, 0.5f}, .size = {100, 50}, .rotation = 180, .ignoreAnchor = true}, {0, 0}, {100, 50}},
};

// Test names may hold only letters, digits and underscores, so "skew x" becomes "skew_x". Two
// cases whose names differ only in punctuation would collide, and GoogleTest refuses duplicate
// names.
std::string caseName(const char* text) {
    std::string name;
    // The cast matters because isalnum is undefined for negative char values other than EOF.
    for (const char* p = text; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, NodeTransformTable, ::testing::ValuesIn(kTransformCases),
                         [](const auto& info) { return caseName(info.param.name); });

using NodeTransformTest = CoreTest;

// With only the x part at 90 both axes land on (1, 0). That matrix has no inverse, so the test
// maps forward only.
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

    // With both parts at 90 the result is a plain clockwise quarter turn, which takes the x axis
    // to (0, -1).
    node->setRotationSkewY(90);
    p = node->getNodeToParentTransform().transformPoint(Vec2(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-5f);
    EXPECT_NEAR(p.y, -1, 1e-5f);
}

// Half a turn about y negates x and z and keeps y. The point has z = 0, so only the sign of x
// shows the turn.
TEST_F(NodeTransformTest, Rotation3DTurnsAboutTheYAxis) {
    auto node = Node::create();
    node->setRotation3D(Vec3(0, 180, 0));
    const Vec3 p = node->getNodeToParentTransform().transformPoint(Vec3(1, 2, 0));
    EXPECT_NEAR(p.x, -1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
}

// fromAxisAngle takes radians and turns counter-clockwise, while setRotation takes degrees and
// turns clockwise, hence the minus sign below. Both nodes should send (1, 2) to (2, -1).
TEST_F(NodeTransformTest, QuaternionRotationMatchesTheAngles) {
    auto byAngle = Node::create();
    auto byQuat = Node::create();
    byAngle->setRotation(90);
    // +90 degrees about +z (counter-clockwise) is -90 clockwise.
    byQuat->setRotationQuat(Quaternion::fromAxisAngle(Vec3(0, 0, 1), -3.14159265f / 2));
    EXPECT_NEAR(byQuat->getRotation(), 90, 1e-3f);
    const Vec2 a = byAngle->getNodeToParentTransform().transformPoint(Vec2(1, 2));
    const Vec2 b = byQuat->getNodeToParentTransform().transformPoint(Vec2(1, 2));
    EXPECT_TRUE(a.fuzzyEquals(b, 1e-4f));

    // Any rotation: the node's matrix is the quaternion's.
    const Quaternion q = Quaternion::fromAxisAngle(Vec3(1, 2, 3), 0.7f);
    byQuat->setRotationQuat(q);
    // No position, scale or anchor was set on this node, so its matrix is the rotation alone and
    // all 16 entries can be compared.
    const Mat4 expected = Mat4::createRotation(q);
    const Mat4& actual = byQuat->getNodeToParentTransform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << i;
    const Quaternion back = byQuat->getRotationQuat();
    // q and -q describe the same rotation, so the sign of the dot product is ignored and only its
    // size must be 1.
    const float dot = back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-4f);
}

// The order is what counts: applied outside the node, the extra 5 would give (15, 0) instead of
// (10, -5).
TEST_F(NodeTransformTest, AdditionalTransformAppliesInsideTheNode) {
    auto node = Node::create();
    node->setPosition(10, 0);
    node->setRotation(90);
    node->setAdditionalTransform(Mat4::createTranslation(5, 0, 0));
    // (0, 0) -> additional (5, 0) -> rotated (0, -5) -> (10, -5)
    const Vec2 p = node->getNodeToParentTransform().transformPoint(Vec2(0, 0));
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.y, -5, 1e-4f);
    EXPECT_TRUE(node->hasAdditionalTransform());
    // Null takes the extra matrix away again and leaves position and rotation as they were, so the
    // origin is back at (10, 0).
    node->setAdditionalTransform(nullptr);
    EXPECT_FALSE(node->hasAdditionalTransform());
    EXPECT_EQ(node->getNodeToParentTransform().transformPoint(Vec2(0, 0)), Vec2(10, 0));
}

// getNodeToParentTransform overrides learn whether the base recomputed.
class DirtyWatchingNode : public Node {
public:
    static RefPtr<DirtyWatchingNode> create() { return RefPtr<DirtyWatchingNode>(new DirtyWatchingNode()); }
    // The flag has to be read before the base call, because the base clears it when it rebuilds
    // the matrix.
    const Mat4& getNodeToParentTransform() const override {
        if (_transformDirty) ++recomputed;
        return Node::getNodeToParentTransform();
    }
    // Mutable because the getter that counts is const.
    mutable int recomputed = 0;
};

// The second read reuses the matrix, and setting an equal position must not mark it dirty; only
// the real change of skew brings the count to 2.
TEST_F(NodeTransformTest, TransformIsCachedUntilAFieldChanges) {
    auto node = DirtyWatchingNode::create();
    node->getNodeToParentTransform();
    node->getNodeToParentTransform();
    EXPECT_EQ(node->recomputed, 1);
    node->setPosition(node->getPosition());  // unchanged
    node->getNodeToParentTransform();
    EXPECT_EQ(node->recomputed, 1);
    node->setSkewY(3);
    node->getNodeToParentTransform();
    EXPECT_EQ(node->recomputed, 2);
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
    // The ancestor's own position of 1000 is left out, since the result is in root's space: 1100
    // becomes 100.
    EXPECT_NEAR(inRoot.x, 100, 1e-3f);
    EXPECT_NEAR(inRoot.y, 79, 1e-3f);

    // Moving an ancestor moves the world position.
    root->setPosition(0, 0);
    // Nothing was set on child or parent here, so a world position cached without regard to the
    // ancestors would still say 1100.
    EXPECT_NEAR(child->convertToWorldSpace(Vec2(1, 0)).x, 100, 1e-3f);
}

// The AR variants measure from the anchor, the plain ones from the corner. The anchor is (50, 25)
// inside the node and sits at 50 + 200, 50 + 100 in the world, so world (250, 150) is (0, 0) in
// one and (50, 25) in the other.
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
    // A member, because getPosition returns a reference that must stay valid after the call.
    Vec2 _fake{999, 999};
};

// The stored position and scale give 10 + 2 * 1 and 20 + 2 * 1. Any use of the fake scale, angle
// or position would move the point well away from (12, 22).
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

    // A quarter turn about the centre (200, 100) swaps the sides, so the box starts at 200 - 25
    // and 100 - 50.
    node->setRotation(90);
    box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3f);
    EXPECT_NEAR(box.origin.y, 50, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);
}

// The window size is set before anything is created, because layer and scene take theirs from the
// director and no later call passes it in.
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
