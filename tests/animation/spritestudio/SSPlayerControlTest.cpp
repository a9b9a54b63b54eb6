// A SpriteStudio animation drawn by its node on the hidden GL window: parts
// where the node puts them, mask parts cutting the parts drawn before
// them, and an effect's particles, seen in pixels read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SsTestSupport.h"
#include "animation/spritestudio/SSPlayerControl.h"
#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsbpData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/GLTestWindow.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using testsupport::GLTestWindow;
using testsupport::SsbpWriter;
using Part = SsbpWriter::Part;

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlack{0, 0, 0, 255};

bool same(const Color4B& a, const Color4B& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

Part part(const char* name, int16_t type = ss::SS_PART_PLAIN_A, int16_t maskInfluence = 1) {
    Part p;
    p.name = name;
    p.parentIndex = 0;
    p.type = type;
    p.maskInfluence = maskInfluence;
    return p;
}

// A part of cell `cell` (0 red, 1 green; 32 x 32) centred at (x, y).
ss::SsPartValues at(float x, float y, int cell = 0) {
    ss::SsPartValues values;
    values.cellIndex = cell;
    values.positionX = x;
    values.positionY = y;
    values.maskThreshold = 255;  // masks keep every pixel that is not transparent
    return values;
}

class SSPlayerControlTest : public sstest::SsResourceTest {
protected:
    void SetUp() override {
        sstest::SsResourceTest::SetUp();
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
        project->writePng("red.png", 32, 32, 0xFF0000FF);
        project->writePng("green.png", 32, 32, 0x00FF00FF);
    }
    void TearDown() override {
        node = nullptr;
        scene = nullptr;
        engine::Director::purge();
        sstest::SsResourceTest::TearDown();
    }

    // Loads a pack "pack" with a root and these parts, one animation "pose"
    // of one frame with these part values, and plays it on a node at (x, y).
    void show(std::vector<Part> parts, std::vector<ss::SsPartValues> values, float x, float y,
              std::vector<SsbpWriter::Effect> effects = {}) {
        SsbpWriter::Animation pose;
        pose.name = "pose";
        pose.defaults = {ss::SsPartValues()};
        pose.defaults.insert(pose.defaults.end(), values.begin(), values.end());
        Part root = part("root");
        root.parentIndex = -1;
        parts.insert(parts.begin(), root);
        SsbpWriter::Cell red, green;
        red.width = red.height = green.width = green.height = 32;
        green.map = 1;
        SsbpWriter::Model model = sstest::packModel(parts, {pose}, {red, green});
        model.cellMaps = {{"red.png", 0, 0, 0}, {"green.png", 1, 0, 0}};
        model.effects = std::move(effects);
        ASSERT_NE(registry()->addDataSet("data", ss::SsbpData::create(SsbpWriter::write(model), "data.ssbp"),
                                         project->root(), ""),
                  nullptr);
        node = ss::SSPlayerControl::create();
        node->initShaders();
        ASSERT_TRUE(node->getPlayerInstance()->selectData("data"));
        ASSERT_TRUE(node->getPlayerInstance()->play("pack/pose"));
        node->setPosition(x, y);
        scene->addChild(node.get());
        node->update(0);
        engine::Director::getInstance()->mainLoop();
    }
    static Color4B pixel(int x, int y) { return GLTestWindow::readPixel(x, y); }

    RefPtr<engine::Scene> scene;
    RefPtr<ss::SSPlayerControl> node;
};

TEST_F(SSPlayerControlTest, APartIsDrawnWhereTheNodePutsIt) {
    show({part("body")}, {at(20, 0)}, 100, 120);
    // 32 x 32 around (120, 120).
    EXPECT_PRED2(same, pixel(120, 120), kRed) << str(pixel(120, 120));
    EXPECT_PRED2(same, pixel(106, 134), kRed) << str(pixel(106, 134));
    EXPECT_PRED2(same, pixel(100, 120), kBlack) << str(pixel(100, 120));
    EXPECT_PRED2(same, pixel(120, 140), kBlack) << str(pixel(120, 140));

    // The node's scale reaches the parts.
    node->setScale(2.0f);
    node->update(0);
    engine::Director::getInstance()->mainLoop();
    // 64 x 64 around (140, 120).
    EXPECT_PRED2(same, pixel(170, 150), kRed) << str(pixel(170, 150));
    EXPECT_PRED2(same, pixel(110, 90), kRed) << str(pixel(110, 90));
    EXPECT_PRED2(same, pixel(105, 120), kBlack) << str(pixel(105, 120));
}

// A mask cuts its shape out of the parts with mask influence drawn before
// it; parts drawn after it, or without influence, are whole.
TEST_F(SSPlayerControlTest, AMaskCutsThePartsDrawnBeforeIt) {
    ss::SsPartValues strip = at(-16, 0);
    strip.scaleY = 4.0f;
    show({part("under"), part("free", ss::SS_PART_PLAIN_A, 0), part("mask", ss::SS_PART_MASK),
          part("over", ss::SS_PART_PLAIN_A, 1)},
         {at(0, 40), at(0, 0), strip, at(0, -40)}, 160, 120);
    // The mask covers x 128-160, y 56-184 on screen; the parts x 144-176.
    EXPECT_PRED2(same, pixel(150, 150), kBlack) << "cut: " << str(pixel(150, 150));
    EXPECT_PRED2(same, pixel(170, 150), kRed) << "beside the mask: " << str(pixel(170, 150));
    EXPECT_PRED2(same, pixel(150, 120), kRed) << "no influence: " << str(pixel(150, 120));
    EXPECT_PRED2(same, pixel(150, 80), kRed) << "drawn after the mask: " << str(pixel(150, 80));
    EXPECT_PRED2(same, pixel(135, 120), kBlack) << "the mask draws no colour: " << str(pixel(135, 120));
}

// Two overlapping masks: with influence they count up, so the overlap
// (2, lowest bit clear) shows the part again; without, they both write 1.
TEST_F(SSPlayerControlTest, OverlappingMasksCountUpOnlyWithInfluence) {
    for (int16_t influence : {1, 0}) {
        SCOPED_TRACE(influence);
        show({part("under"), part("left", ss::SS_PART_MASK, influence),
              part("right", ss::SS_PART_MASK, influence)},
             {at(0, 0), at(-16, 0), at(8, 0)}, 160, 120);
        // Left mask 128-160, right mask 152-184, part 144-176.
        EXPECT_PRED2(same, pixel(148, 120), kBlack) << str(pixel(148, 120));
        EXPECT_PRED2(same, pixel(156, 120), influence ? kRed : kBlack) << str(pixel(156, 120));
        EXPECT_PRED2(same, pixel(170, 120), kBlack) << str(pixel(170, 120));
        node->removeFromParent();
        node = nullptr;
        ss::ResourceManager::purge();
    }
}

TEST_F(SSPlayerControlTest, AnEffectPartDrawsItsParticles) {
    // One green particle that stays where it is born, for 100 frames; the
    // effect part's own (red) cell is not drawn.
    SsbpWriter::EffectNode root, emitter;
    root.parentIndex = -1;
    emitter.index = 1;
    emitter.parentIndex = 0;
    emitter.type = 1;
    emitter.cellIndex = 1;
    emitter.behaviours = {SsbpWriter::Behaviour::basic(0, 1, 1, 1, 100, 0.0f, 0.0f, 100, 100, 0.0f, 0.0f)};
    SsbpWriter::Effect effect;
    effect.name = "glow";
    effect.nodes = {root, emitter};
    Part fx = part("fx");
    fx.effectName = "glow";
    ss::SsPartValues values = at(-40, 0);
    values.effect = {0, 0, 1.0f, 0};
    show({fx}, {values}, 160, 120, {effect});
    EXPECT_PRED2(same, pixel(120, 120), kGreen) << str(pixel(120, 120));
    EXPECT_PRED2(same, pixel(108, 130), kGreen) << str(pixel(108, 130));
    EXPECT_PRED2(same, pixel(120, 140), kBlack) << str(pixel(120, 140));
}

}  // namespace
