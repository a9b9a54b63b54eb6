// DrawNode: shapes become triangles that cover the expected pixels (read
// back from the hidden test window), with straight colours blended right.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "support/GLTestWindow.h"

using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using engine::RefPtr;
using engine::Vec2;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

const Color4B kBlack{0, 0, 0, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kWhite{255, 255, 255, 255};

// Needs no window: the shapes become triangles as soon as a draw call returns, so the node's own
// counts, bounds and vertices can be checked without a frame.
TEST(DrawNodeLogic, ShapesBecomeTrianglesAndClearDropsThem) {
    RefPtr<DrawNode> node = DrawNode::create();
    EXPECT_FLOAT_EQ(node->getLineWidth(), DrawNode::DEFAULT_LINE_WIDTH);
    node->drawSolidRect(Vec2(10, 20), Vec2(30, 60), Color4F::RED);
    EXPECT_EQ(node->getTriangleCount(), 2u);
    const engine::Rect bounds = node->getDrawnBounds();
    EXPECT_FLOAT_EQ(bounds.origin.x, 10);
    EXPECT_FLOAT_EQ(bounds.origin.y, 20);
    EXPECT_FLOAT_EQ(bounds.size.width, 20);
    EXPECT_FLOAT_EQ(bounds.size.height, 40);
    // Straight colours are kept premultiplied.
    node->clear();
    node->drawTriangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Color4F(1, 1, 1, 0.5f));
    // White times 0.5 is 127.5 on the 0 to 255 scale, expected as 128 in the colour channels as
    // well as in alpha. Unpremultiplied storage would give 255, 255, 255, 128.
    EXPECT_EQ(node->getVertices()[0].colors, (Color4B{128, 128, 128, 128}));
    node->clear();
    EXPECT_EQ(node->getTriangleCount(), 0u);
    // Clearing must reset the bounds too, or the rectangle of shapes already dropped would still
    // be reported.
    EXPECT_EQ(node->getDrawnBounds(), engine::Rect::ZERO);
}

// Each call lacks something a shape needs: points, enough of them, segments or a radius. None may
// add a triangle or read through the pointer it was given.
TEST(DrawNodeLogic, DegenerateInputDrawsNothing) {
    RefPtr<DrawNode> node = DrawNode::create(1);
    node->drawPolygon(nullptr, 3, Color4F::RED, 1, Color4F::RED);
    // Two points enclose no area, and the border width of 0 leaves no outline to draw either. The
    // temporary vector lives until the end of the statement, so its pointer stays valid during the
    // call.
    node->drawPolygon(std::vector<Vec2>{{0, 0}, {1, 1}}.data(), 2, Color4F::RED, 0, Color4F::RED);
    // Taken as unsigned, -4 would be a huge count and the loop would run far past the single
    // point.
    node->drawPolygon(std::vector<Vec2>{{0, 0}}.data(), -4, Color4F::RED, 1, Color4F::RED);
    node->drawCircle(Vec2(), 10, 0, 0, true, Color4F::RED);
    node->drawDot(Vec2(), 0, Color4F::RED);
    node->drawPoly(nullptr, 5, true, Color4F::RED);
    node->drawSolidPoly(nullptr, 5, Color4F::RED);
    EXPECT_EQ(node->getTriangleCount(), 0u);
}

TEST(DrawNodeLogic, ConcavePolygonIsFilledWithoutItsNotch) {
    // An L: the square (10..20, 10..20) is the notch.
    const std::vector<Vec2> l = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    RefPtr<DrawNode> node = DrawNode::create(1);
    node->drawSolidPoly(l.data(), static_cast<unsigned>(l.size()), Color4F::RED);
    // A simple polygon of n corners splits into n - 2 triangles, so six corners give four.
    ASSERT_EQ(node->getTriangleCount(), 4u);
    float area = 0;
    const auto& v = node->getVertices();
    for (size_t i = 0; i < v.size(); i += 3) {
        const Vec2 a(v[i].vertices.x, v[i].vertices.y), b(v[i + 1].vertices.x, v[i + 1].vertices.y),
            c(v[i + 2].vertices.x, v[i + 2].vertices.y);
        // Half the cross product of two edges is the triangle's area; the absolute value makes the
        // winding irrelevant. The whole square is 400 and the notch 100, which leaves 300. Filling
        // the convex hull instead would give 350.
        area += std::fabs((b - a).cross(c - a)) * 0.5f;
    }
    EXPECT_FLOAT_EQ(area, 300.0f);
}

// Gives each test a fresh scene run by the director. Tests add nodes, call frame() once and only
// then read pixels, since nothing reaches the window before the main loop has run.
class DrawNodeRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Design size and frame size are equal, so a point in a draw call is the same number as
        // the pixel probed. A skip here leaves out the test body, but TearDown still runs, with a
        // null scene.
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        // The fixture's reference goes first, so that it does not keep the scene alive past the
        // director.
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    static Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }
    RefPtr<DrawNode> addNode(float lineWidth = 2) {
        RefPtr<DrawNode> node = DrawNode::create(lineWidth);
        scene->addChild(node.get());
        return node;
    }

    RefPtr<engine::Scene> scene;
};

// Probes sit just inside and just outside each edge rather than on it, so they do not depend on
// how a boundary pixel is rasterised.
TEST_F(DrawNodeRenderTest, ShapesCoverTheirPixels) {
    struct Probe {
        int x, y;
        Color4B expected;
    };
    struct Case {
        const char* name;
        std::function<void(DrawNode&)> draw;
        std::vector<Probe> probes;
    };
    // Two of the cases capture this by reference and run later in the loop, so it must outlive
    // them.
    const std::vector<Vec2> triangle = {{100, 40}, {220, 40}, {160, 200}};
    // Expected edges follow from the arguments. The circle of radius 30 stretched by 2 and 1
    // reaches x = 160 + 60 = 220 and y = 120 + 30 = 150, so 219 and 149 are on the line, while
    // 190, the unstretched rim, stays black. For the dot, (176, 136) is 16 off on both axes, about
    // 22.6 from the centre: inside the square around it but outside radius 20.
    const std::vector<Case> cases = {
        {"solid rect",
         [](DrawNode& n) { n.drawSolidRect(Vec2(50, 50), Vec2(100, 80), Color4F::RED); },
         {{51, 51, kRed},
          {99, 79, kRed},
          {75, 65, kRed},
          {48, 65, kBlack},
          {102, 65, kBlack},
          {75, 82, kBlack}}},
        {"dot",
         [](DrawNode& n) { n.drawDot(Vec2(160, 120), 20, Color4F::GREEN); },
         {{160, 120, kGreen},
          {175, 120, kGreen},
          {160, 104, kGreen},
          {183, 120, kBlack},
          {176, 136, kBlack}}},
        {"line of width 4",
         [](DrawNode& n) {
             // Width 4 spreads 2 to each side of y = 200, covering 198 to 202. With the width of 2
             // from addNode(), row 201 would stay black.
             n.setLineWidth(4);
             n.drawLine(Vec2(20, 200), Vec2(300, 200), Color4F::WHITE);
         },
         {{150, 199, kWhite},
          {150, 201, kWhite},
          {150, 205, kBlack},
          {150, 195, kBlack},
          {310, 200, kBlack}}},
        {"rect outline",
         [](DrawNode& n) { n.drawRect(Vec2(200, 20), Vec2(300, 100), Color4F::RED); },
         {{200, 60, kRed},
          {299, 60, kRed},
          {250, 20, kRed},
          {250, 99, kRed},
          {250, 60, kBlack},
          {205, 60, kBlack}}},
        {"circle outline stretched twice as wide",
         [](DrawNode& n) { n.drawCircle(Vec2(160, 120), 30, 0, 360, false, 2, 1, Color4F::GREEN); },
         {{219, 120, kGreen},
          {160, 149, kGreen},
          {190, 120, kBlack},
          {160, 120, kBlack},
          {160, 140, kBlack}}},
        {"circle with line to centre",
         [](DrawNode& n) { n.drawCircle(Vec2(160, 120), 30, 0, 90, true, Color4F::GREEN); },
         {{175, 120, kGreen}, {160, 135, kBlack}}},
        {"ellipse outline",
         [](DrawNode& n) { n.drawEllipse(Vec2(160, 120), 40, 20, 0, 360, 1, 1, Color4F::RED); },
         {{199, 120, kRed}, {160, 139, kRed}, {120, 120, kRed}, {160, 120, kBlack}, {160, 130, kBlack}}},
        {"polygon fill and border",
         [&triangle](DrawNode& n) { n.drawPolygon(triangle.data(), 3, Color4F::GREEN, 1, Color4F::RED); },
         {{160, 100, kGreen}, {160, 40, kRed}, {160, 42, kGreen}, {160, 37, kBlack}, {100, 150, kBlack}}},
        {"polygon border only",
         [&triangle](DrawNode& n) {
             // A fill with zero alpha must leave the middle untouched while the border is still
             // drawn.
             n.drawPolygon(triangle.data(), 3, Color4F(0, 0, 0, 0), 2, Color4F::WHITE);
         },
         {{160, 100, kBlack}, {160, 40, kWhite}}},
        {"segment with round ends",
         [](DrawNode& n) { n.drawSegment(Vec2(60, 120), Vec2(260, 120), 10, Color4F::WHITE); },
         {{160, 128, kWhite}, {52, 120, kWhite}, {160, 132, kBlack}, {47, 120, kBlack}}},
        {"point",
         [](DrawNode& n) { n.drawPoint(Vec2(30, 30), 6, Color4F::RED); },
         {{28, 28, kRed}, {32, 32, kRed}, {35, 30, kBlack}}},
        {"solid circle",
         [](DrawNode& n) { n.drawSolidCircle(Vec2(160, 120), 20, 0, 64, 1, 2, Color4F::RED); },
         {{160, 155, kRed}, {178, 120, kRed}, {160, 165, kBlack}, {185, 120, kBlack}}},
        {"cleared",
         [](DrawNode& n) {
             n.drawSolidRect(Vec2(0, 0), Vec2(320, 240), Color4F::WHITE);
             n.clear();
         },
         {{160, 120, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shapes of the previous case would otherwise show under this one's black probes. The new
        // node also drops a line width set by an earlier case.
        scene->removeAllChildren();
        RefPtr<DrawNode> node = addNode();
        c.draw(*node);
        frame();
        for (const Probe& p : c.probes)
            EXPECT_PRED2(same, at(p.x, p.y), p.expected)
                << "at " << p.x << "," << p.y << ": " << str(at(p.x, p.y));
    }
}

TEST_F(DrawNodeRenderTest, ConcavePolygonLeavesItsNotchEmpty) {
    // The notch is 150 to 200 by 100 to 150, and its centre is the pixel that must stay black; the
    // other two probes lie in the arms on either side.
    const std::vector<Vec2> l = {{100, 50}, {200, 50}, {200, 100}, {150, 100}, {150, 150}, {100, 150}};
    RefPtr<DrawNode> node = addNode();
    node->drawSolidPoly(l.data(), static_cast<unsigned>(l.size()), Color4F::GREEN);
    frame();
    EXPECT_PRED2(same, at(120, 130), kGreen);
    EXPECT_PRED2(same, at(180, 70), kGreen);
    EXPECT_PRED2(same, at(175, 125), kBlack) << str(at(175, 125));
}

TEST_F(DrawNodeRenderTest, TransparencyTintAndNodeTransform) {
    RefPtr<DrawNode> half = addNode();
    half->drawSolidRect(Vec2(0, 0), Vec2(40, 40), Color4F(1, 1, 1, 0.5f));  // 0..40
    RefPtr<DrawNode> tinted = addNode();
    tinted->drawSolidRect(Vec2(0, 0), Vec2(40, 40), Color4F::WHITE);
    tinted->setPosition(100, 0);  // 100..140
    // Colour and opacity are set after the shape was drawn, so they must act on triangles already
    // stored. White becomes 255 x 128 / 255 = 128 red over black.
    tinted->setColor(engine::Color3B(255, 0, 0));
    tinted->setOpacity(128);
    RefPtr<DrawNode> scaled = addNode();
    scaled->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F::GREEN);
    scaled->setPosition(200, 100);
    // The scale grows from the node's position: 10 points times 4 reach 240 and 140, so 238 is
    // inside and 242 outside.
    scaled->setScale(4);  // 200..240 x 100..140
    frame();
    EXPECT_PRED3(rendertest::near, at(20, 20), (Color4B{128, 128, 128, 255}), 3) << str(at(20, 20));
    EXPECT_PRED3(rendertest::near, at(120, 20), (Color4B{128, 0, 0, 255}), 3) << str(at(120, 20));
    EXPECT_PRED2(same, at(238, 138), kGreen);
    EXPECT_PRED2(same, at(242, 120), kBlack);
}

TEST_F(DrawNodeRenderTest, MaskBlendDarkensWhatIsBelowByItsAlpha) {
    RefPtr<engine::Sprite> white = engine::Sprite::create();
    white->setTextureRect(engine::Rect(0, 0, 320, 240));
    white->setAnchorPoint(Vec2::ZERO);
    scene->addChild(white.get());
    RefPtr<DrawNode> mask = addNode();
    mask->drawSolidRect(Vec2(0, 0), Vec2(100, 100), Color4F(0, 0, 0, 0.25f));
    // The source adds nothing and what is below is multiplied by the source alpha: 255 x 0.25 is
    // about 64. The sheet was added first, so it is already there to be darkened.
    mask->setBlendFunc({GL_ZERO, GL_SRC_ALPHA});
    frame();
    const Color4B darkened = at(50, 50);
    // The same factors scale the window's alpha as well, so it is replaced by 255 and only the
    // colour channels are compared.
    EXPECT_PRED3(rendertest::near, (Color4B{darkened.r, darkened.g, darkened.b, 255}),
                 (Color4B{64, 64, 64, 255}), 3)
        << str(darkened);
    // Beyond the mask's 100 points the sheet keeps its full white.
    EXPECT_PRED2(same, at(150, 50), kWhite);
}

}  // namespace
