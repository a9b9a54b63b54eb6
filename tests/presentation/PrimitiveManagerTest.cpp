// Primitive shapes: where they are drawn, when they are drawn again and when
// they expire; the last case reads pixels back from the test window.
#include <gtest/gtest.h>

#include <vector>

#include "../engine/render/RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "presentation/PrimitiveManager.h"
#include "support/GLTestWindow.h"

namespace {

using engine::Color4B;
using engine::Color4F;
using engine::Vec2;
using Type = PrimitiveNode::Type;

// Each case drives one fresh manager: its factories return raw pointers to shapes that its own
// list keeps alive, setters mark a shape dirty, and update() draws dirty shapes and expires timed
// ones. The factories attach nothing, so cases that need a parent add the shapes to `parent`,
// which then holds them as well.
class PrimitiveManagerTest : public ::testing::Test {
protected:
    // The purge comes before getInstance(), so the pointer belongs to a manager with an empty list
    // and a clock at zero. The list sizes and the total of 1.25 checked below count from there.
    void SetUp() override {
        PrimitiveManager::purge();
        manager = PrimitiveManager::getInstance();
        parent = engine::Node::create();
    }
    // The parent lets go of its children first; purging then drops whatever the manager's list
    // still holds.
    void TearDown() override {
        parent = nullptr;
        PrimitiveManager::purge();
    }
    // Compares addresses and never dereferences `node`, so it can be asked about a shape that has
    // been removed and may already be destroyed.
    bool listed(const PrimitiveNode* node) const {
        for (const auto& entry : manager->getPrimList()) {
            if (entry.get() == node) return true;
        }
        return false;
    }

    PrimitiveManager* manager = nullptr;
    engine::RefPtr<engine::Node> parent;
};

TEST_F(PrimitiveManagerTest, ALineIsDrawnFromTheNodesOriginToItsOtherEnd) {
    // The first end becomes the node's position and the drawing is relative to it: (30, 40) - (10,
    // 10) gives an other end of (20, 30).
    PrimitiveNode* line = manager->createLine(10, 10, 30, 40, Color4F::WHITE);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getType(), Type::Line);
    EXPECT_EQ(line->getParent(), nullptr);
    EXPECT_EQ(line->getPosition(), Vec2(10, 10));
    EXPECT_TRUE(line->isDirty());
    EXPECT_EQ(line->getTriangleCount(), 0u);  // drawn by the update, not by the setter
    manager->update(0.0f);
    EXPECT_FALSE(line->isDirty());
    // A band reaching 0.5 to each side of this slanted segment, which is about 36.06 long, leans
    // out by 0.5 * 30 / 36.06 = 0.42 in x and 0.28 in y. The tolerance of 0.5 leaves room for that
    // and no more.
    const engine::Rect drawn = line->getDrawnBounds();
    // A band of width 1 around the segment (0, 0) - (20, 30).
    EXPECT_NEAR(drawn.getMinX(), 0.0f, 0.5f);
    EXPECT_NEAR(drawn.getMinY(), 0.0f, 0.5f);
    EXPECT_NEAR(drawn.getMaxX(), 20.0f, 0.5f);
    EXPECT_NEAR(drawn.getMaxY(), 30.0f, 0.5f);
}

TEST_F(PrimitiveManagerTest, FactoriesPlaceTheirShapesByTheirAnchors) {
    struct Case {
        const char* name;
        PrimitiveNode* node;
        // Where the shape's drawing lands in its parent.
        engine::Rect covers;
    };
    // Corner points are relative to the polygon's position, so at (5, 6) this 30 x 20 outline
    // covers 5..35 x 6..26.
    const Vec2 square[] = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    // Plate and rectangle take a centre and a full size: 200 - 100 / 2 = 150 and 100 - 50 / 2 =
    // 75. Disk, circle and ellipse take radii, so the ellipse spans 50 ± 20 by 60 ± 10. Its
    // argument 45 must not turn the outline; turned by 45 degrees it would span about ±15.8 both
    // ways.
    const Case cases[] = {
        // Middle anchored: the position is the centre.
        {"plate", manager->createPlate(200, 100, 100, 50, Color4F::RED), {150, 75, 100, 50}},
        {"rectangle", manager->createRectangle(200, 100, 100, 50, Color4F::RED), {150, 75, 100, 50}},
        // Origin anchored.
        {"disk", manager->createDisk(50, 60, 10, Color4F::RED), {40, 50, 20, 20}},
        {"circle", manager->createCircle(50, 60, 10, Color4F::RED), {40, 50, 20, 20}},
        {"ellipse", manager->createEllipse(50, 60, 20, 10, 45, Color4F::RED), {30, 50, 40, 20}},
        {"polygon", manager->createPolygon(5, 6, square, 4, Color4F::RED, Color4F::GREEN), {5, 6, 30, 20}},
    };
    // One update draws all six shapes although none has a parent yet; their bounds are empty of
    // meaning before it.
    manager->update(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.node);
        parent->addChild(c.node);
        const engine::Rect drawn = c.node->getDrawnBounds();
        // The conversion takes in the node's position and anchor. `parent` is never moved or
        // scaled, so world space here is the same as the parent's space that `covers` is given in.
        const Vec2 low = c.node->convertToWorldSpace(Vec2(drawn.getMinX(), drawn.getMinY()));
        const Vec2 high = c.node->convertToWorldSpace(Vec2(drawn.getMaxX(), drawn.getMaxY()));
        // 0.6 lets a rim of width 1 reach 0.5 beyond the box, while a shape that is a whole unit
        // off still fails.
        EXPECT_NEAR(low.x, c.covers.getMinX(), 0.6f);
        EXPECT_NEAR(low.y, c.covers.getMinY(), 0.6f);
        EXPECT_NEAR(high.x, c.covers.getMaxX(), 0.6f);
        EXPECT_NEAR(high.y, c.covers.getMaxY(), 0.6f);
    }
    // Each factory call lists its shape once, and adding a shape to a parent does not take it off
    // the list.
    EXPECT_EQ(manager->getPrimList().size(), 6u);
}

TEST_F(PrimitiveManagerTest, OnlyChangesMarkAShapeForDrawing) {
    // Null points with a count of zero are accepted: the node exists, but it has nothing to draw
    // and so starts clean.
    PrimitiveNode* polygon = manager->createPolygon(0, 0, nullptr, 0, Color4F::RED, Color4F::GREEN);
    ASSERT_TRUE(polygon);
    EXPECT_FALSE(polygon->isDirty());
    // New colours on a polygon without points change nothing visible, so they must not mark it.
    // The disk below, which has a drawing, is marked by the same kind of call.
    polygon->setRGBA(0, 0, 1, 1);
    polygon->setFillRGBA(0, 0, 1, 1);
    EXPECT_FALSE(polygon->isDirty());
    const Vec2 triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    polygon->setPolygon(3, 4, triangle, 3);
    EXPECT_TRUE(polygon->isDirty());
    EXPECT_EQ(polygon->getPosition(), Vec2(3, 4));
    EXPECT_EQ(polygon->getPolygon().size(), 3u);

    PrimitiveNode* disk = manager->createDisk(0, 0, 5, Color4F::RED);
    manager->update(0.0f);
    const size_t triangles = disk->getTriangleCount();
    EXPECT_GT(triangles, 0u);
    EXPECT_FALSE(disk->isDirty());
    disk->setRGBA(1, 1, 1, 1);
    EXPECT_TRUE(disk->isDirty());
    disk->setDisk(0, 0, 50);
    manager->update(0.0f);
    EXPECT_NEAR(disk->getDrawnBounds().getMaxX(), 50.0f, 0.01f);  // drawn again, not added to

    // A dirty shape that is hidden keeps its old drawing until it is shown.
    disk->setVisible(false);
    // The setter still marks a hidden disk, but update() passes over it. The bounds therefore stay
    // at 50 and the flag stays set, which is what lets the later update catch up.
    disk->setDisk(0, 0, 20);
    manager->update(0.0f);
    EXPECT_TRUE(disk->isDirty());
    EXPECT_NEAR(disk->getDrawnBounds().getMaxX(), 50.0f, 0.01f);
    disk->setVisible(true);
    manager->update(0.0f);
    EXPECT_FALSE(disk->isDirty());
    // Shrinking from 50 to 20 shows that the old triangles are cleared; had they stayed, the
    // bounds would still reach 50.
    EXPECT_NEAR(disk->getDrawnBounds().getMaxX(), 20.0f, 0.01f);
}

TEST_F(PrimitiveManagerTest, AShapeExpiresAtTheFirstUpdateThatFindsItsTimePassed) {
    PrimitiveNode* timed = manager->createRectangle(0, 0, 10, 10, Color4F::RED);
    PrimitiveNode* alsoTimed = manager->createCircle(0, 0, 10, Color4F::RED);
    PrimitiveNode* lasting = manager->createDisk(0, 0, 10, Color4F::RED);
    PrimitiveNode* longer = manager->createPlate(0, 0, 10, 10, Color4F::RED);
    // A timer can be set through the manager or on the node itself; both ways must end at the same
    // update.
    manager->setTimer(timed, 0.5);
    alsoTimed->setTimer(0.5);
    longer->setTimer(0.8);
    for (PrimitiveNode* node : {timed, alsoTimed, lasting, longer}) parent->addChild(node);
    // Expiry drops both the list's and the parent's reference. This one keeps the node alive so
    // that its parent can be read afterwards.
    const engine::RefPtr<PrimitiveNode> timedHeld(timed);

    // Elapsed 0.25, 0.5, 0.75: still there; the fourth update removes both
    // nodes that end at 0.5, from the list and from their parent.
    for (int i = 1; i <= 3; ++i) {
        // Steps of 0.25 add up exactly in binary, so the third update starts at exactly 0.5 and
        // must still keep the node. Time has passed only when the elapsed time before the step is
        // greater than the limit: the fourth update starts at 0.75 > 0.5 and removes it.
        manager->update(0.25f);
        EXPECT_TRUE(listed(timed)) << "update " << i;
    }
    EXPECT_DOUBLE_EQ(timed->getPrimTimer()->getElapsed(), 0.75);
    manager->update(0.25f);
    EXPECT_FALSE(listed(timed));
    EXPECT_EQ(timed->getParent(), nullptr);
    // Removing two neighbours in one pass must neither skip a shape nor reorder the rest.
    EXPECT_EQ(manager->getPrimList().size(), 2u);
    EXPECT_EQ(manager->getPrimList()[0].get(), lasting);
    EXPECT_EQ(manager->getPrimList()[1].get(), longer);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // The fifth update starts at 1.0, past the 0.8 of `longer`. The disk has no timer and stays.
    manager->update(0.25f);
    EXPECT_FALSE(listed(longer));
    EXPECT_TRUE(listed(lasting));
    // The manager's own clock counts all five steps of 0.25, whatever expires on the way.
    EXPECT_DOUBLE_EQ(manager->getTimer(), 1.25);
}

TEST_F(PrimitiveManagerTest, RemovingTakesShapesOutOfTheListAndOnlyRemoveFromParentOffTheirParent) {
    PrimitiveNode* a = manager->createDisk(0, 0, 1, Color4F::RED);
    PrimitiveNode* b = manager->createDisk(0, 0, 1, Color4F::RED);
    PrimitiveNode* c = manager->createDisk(0, 0, 1, Color4F::RED);
    for (PrimitiveNode* node : {a, b, c}) parent->addChild(node);
    // remove() only takes the shape off the list. The parent still holds it, which keeps `a` valid
    // for the check of its parent.
    manager->remove(a);
    EXPECT_FALSE(listed(a));
    EXPECT_EQ(a->getParent(), parent.get());
    // This call gives up both references, so afterwards `b` is used only as an address to look
    // for; `a` and `c` are the two children left.
    manager->removeFromParent(b);
    EXPECT_FALSE(listed(b));
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    manager->removeAll();
    EXPECT_TRUE(manager->getPrimList().empty());
    // Emptying the list leaves `c` alive through its parent.
    EXPECT_EQ(c->getParent(), parent.get());
}

// Window and design size are both 320 x 240, so a scene unit is one pixel. The skip comes before
// any state is made and leaves nothing to clean up.
TEST(PrimitiveRenderTest, APlateAndAnEllipseOutlineCoverTheirPixels) {
    if (!testsupport::GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
    PrimitiveManager::purge();
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    PrimitiveManager* manager = PrimitiveManager::getInstance();
    scene->addChild(manager->createPlate(200, 100, 100, 50, Color4F::RED));
    // Centred on a pixel centre, so its 1-wide rim covers whole pixels.
    scene->addChild(manager->createEllipse(80.5f, 120.5f, 40, 20, 0, Color4F::GREEN));
    // The update turns the shapes into triangles; without it the main loop would have nothing of
    // them to show.
    manager->update(1.0f / 60.0f);
    engine::Director::getInstance()->mainLoop();

    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    // Plate probes sit one pixel inside two corners and about three outside the edges. The
    // ellipse's right end is at 80.5 + 40 = 120.5, so its rim fills 120..121, which is pixel 120;
    // likewise the left end is pixel 40, the top 140 and the bottom 100.
    const struct {
        int x, y;
        Color4B expected;
    } probes[] = {
        // The plate covers 150..250 x 75..125.
        {151, 76, red},
        {249, 124, red},
        {200, 100, red},
        {147, 100, black},
        {253, 100, black},
        {200, 128, black},
        // The ellipse's rim, hollow inside.
        {120, 120, green},
        {40, 120, green},
        {80, 140, green},
        {80, 100, green},
        {80, 120, black},
        {80, 130, black},
        {123, 120, black},
        {37, 120, black},
    };
    for (const auto& p : probes) {
        const Color4B pixel = testsupport::GLTestWindow::readPixel(p.x, p.y);
        EXPECT_PRED2(rendertest::same, pixel, p.expected)
            << "at " << p.x << "," << p.y << ": " << rendertest::str(pixel);
    }
    // No fixture cleans up here, so the case drops its scene and both singletons itself; otherwise
    // its two shapes would still be listed in the next case.
    scene = nullptr;
    PrimitiveManager::purge();
    engine::Director::purge();
}

}  // namespace
