// The SpriteStudio player of an object's animation: the motion's clock
// mapped onto SpriteStudio frames, plays that lack a piece, the flips, and
// an object's display node drawing the animation inside its canvas only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SsTestSupport.h"
#include "animation/AnimationMotion.h"
#include "animation/AnimationTestSupport.h"
#include "animation/Player.h"
#include "animation/spritestudio/SSPlayer.h"
#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsbpRecords.h"
#include "data/AnimationData.h"
#include "data/ProjectData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"
#include "scene/SceneBudget.h"
#include "support/GLTestWindow.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using testsupport::GLTestWindow;
using testsupport::SsbpWriter;
using zerv::AnimationMotion;
using zerv::SSPlayer;

constexpr float kFrame = 1.0f / 60.0f;

// Motions of the fixture animation.
enum Motion : int {
    LOOP = 1,     // endless; directions below
    REVERSE = 2,  // played forth and back; direction 1 on "pack/long"
};
// Directions of LOOP.
enum Direction : int {
    LONG = 1,         // 1 s on "pack/long" (frames 0-30)
    LATE = 2,         // 1 s on "pack/late" (frames 10-30)
    EMPTY = 3,        // no length, on "pack/long"
    SINGLE = 4,       // 1 s on "pack/single" (frame 0 only)
    NO_INFO = 5,      // names an animation the resource does not list
    NOT_IN_DATA = 6,  // listed by the resource, missing from the data file
};

std::string frame(int length) {
    return R"({"id": 1, "frameCount300": )" + std::to_string(length) +
           R"(, "alpha": 255, "r": 255, "g": 255, "b": 255, "scalingX": 100, "scalingY": 100})";
}

std::string direction(int id, const std::string& animation, int length) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "d", "resourceInfoId": 1, "animationName": ")" +
           animation + R"(", "frameList": [)" + frame(length) + "]}";
}

std::string info(const std::string& name, int width, int height, int originX, int originY) {
    return R"({"name": ")" + name + R"(", "imageWidth": )" + std::to_string(width) + R"(, "imageHeight": )" +
           std::to_string(height) + R"(, "originX": )" + std::to_string(originX) + R"(, "originY": )" +
           std::to_string(originY) + "}";
}

std::string projectJson() {
    return R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 320, "screenHeight": 240, "tileWidth": 32, "tileHeight": 32, "gameType": 0,
  "animationOnlyList": [
    {"id": 1, "name": "ss", "folder": false, "filename": "chara/anim.sspj", "animationInfoList": [)" +
           info("pack/long", 64, 64, 32, 32) + ", " + info("pack/late", 64, 64, 32, 32) + ", " +
           info("pack/single", 64, 64, 32, 32) + ", " + info("pack/absent", 64, 64, 32, 32) + ", " +
           info("pack/big", 100, 100, 50, 50) + R"(]}],
  "animationList": [
    {"id": 1, "name": "hero", "folder": false, "type": 0, "originType": 0,
     "resourceInfoList": [{"id": 1, "image": false, "imageId": 1}],
     "motionList": [
       {"id": 1, "name": "loop", "infiniteLoop": true, "directionList": [)" +
           direction(LONG, "pack/long", 300) + ", " + direction(LATE, "pack/late", 300) + ", " +
           direction(EMPTY, "pack/long", 0) + ", " + direction(SINGLE, "pack/single", 300) + ", " +
           direction(NO_INFO, "pack/unlisted", 300) + ", " + direction(NOT_IN_DATA, "pack/absent", 300) +
           R"(]},
       {"id": 2, "name": "bounce", "infiniteLoop": true, "reversePlay": true, "directionList": [)" +
           direction(1, "pack/long", 300) + R"(]}]}]
})";
}

SsbpWriter::Part part(const char* name, int16_t type = ss::SS_PART_PLAIN_A) {
    SsbpWriter::Part p;
    p.name = name;
    p.parentIndex = 0;
    p.type = type;
    p.maskInfluence = 1;
    return p;
}

// A 32 x 32 part of cell `cell` (0 red, 1 green) centred at (x, y).
ss::SsPartValues at(float x, float y, int cell = 0) {
    ss::SsPartValues values;
    values.cellIndex = cell;
    values.positionX = x;
    values.positionY = y;
    values.maskThreshold = 255;
    return values;
}

SsbpWriter::Animation animation(const char* name, int16_t start, int16_t end,
                                std::vector<ss::SsPartValues> parts) {
    SsbpWriter::Animation a;
    a.name = name;
    a.startFrame = start;
    a.endFrame = end;
    a.fps = 30;
    a.defaults = {ss::SsPartValues()};
    a.defaults.insert(a.defaults.end(), parts.begin(), parts.end());
    return a;
}

// Pack "pack" (root, a green part under a mask, the mask, two red parts
// and one far outside the canvas) and animations "long" (frames 0-30),
// "late" (10-30), "single" (0) and "big" (0-30, a 100 x 100 canvas).
SsbpWriter::Model model() {
    // Canvas 64 x 64 around the origin: green in its top-left quarter, 24
    // of its 32 columns under the mask; red in its bottom-right quarter;
    // red beside the canvas and above it.
    const std::vector<ss::SsPartValues> values = {at(-16, 16, 1), at(-24, 16), at(16, -16), at(48, -16),
                                                  at(16, 48)};
    SsbpWriter::Part root = part("root");
    root.parentIndex = -1;
    SsbpWriter::Cell red, green;
    red.width = red.height = green.width = green.height = 32;
    green.map = 1;
    SsbpWriter::Model m = sstest::packModel(
        {root, part("under"), part("mask", ss::SS_PART_MASK), part("body"), part("beside"), part("above")},
        {animation("long", 0, 30, values), animation("late", 10, 30, values),
         animation("single", 0, 0, values), animation("big", 0, 30, values)},
        {red, green});
    m.cellMaps = {{"red.png", 0, 0, 0}, {"green.png", 1, 0, 0}};
    return m;
}

class SSPlayerTest : public sstest::SsResourceTest {
protected:
    void SetUp() override {
        sstest::SsResourceTest::SetUp();
        project->writePng("chara/red.png", 32, 32, 0xFF0000FF);
        project->writePng("chara/green.png", 32, 32, 0x00FF00FF);
        project->write("chara/anim.ssbp", SsbpWriter::write(model()));
        const auto doc = animtest::parseJson(projectJson());
        projectData = zerv::data::ProjectData::create(doc, project->root());
        ASSERT_TRUE(projectData);
        GameManager::getInstance()->setProjectData(projectData);
    }
    void TearDown() override {
        player = nullptr;
        projectData = nullptr;
        engine::Director::purge();
        sstest::SsResourceTest::TearDown();
    }

    zerv::data::AnimationData* animationData() const { return projectData->getAnimationData(1); }
    RefPtr<SSPlayer> makePlayer() const {
        zerv::data::AnimationData* data = animationData();
        return SSPlayer::create(data, data->getResourceInfoData(1));
    }
    ss::SsAnimePlayer* data() const { return player->getPlayerInstance(); }
    AnimationMotion* motion() const { return player->getCurrentAnimationMotion(); }

    RefPtr<zerv::data::ProjectData> projectData;
    RefPtr<SSPlayer> player;
};

TEST_F(SSPlayerTest, TheFileIsRegisteredOnceUnderItsProjectRelativeKey) {
    player = makePlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getDataKey(), "chara/anim");
    EXPECT_EQ(player->getType(), zerv::BasePlayer::Type::SpriteStudio);
    EXPECT_EQ(data()->getDataKey(), "chara/anim");
    EXPECT_EQ(player->getAnimationMotionList().size(), 2u);
    RefPtr<SSPlayer> second = makePlayer();
    ASSERT_TRUE(second);
    EXPECT_EQ(registry()->getDataSetCount(), 1u);

    // Shutting the game down purges the registry with the other managers.
    second = nullptr;
    player = nullptr;
    GameManager::purge();
    EXPECT_EQ(ss::ResourceManager::getInstance()->getDataSetCount(), 0u);
}

TEST_F(SSPlayerTest, AMissingDataFileMakesNoPlayer) {
    std::filesystem::remove(project->path("chara/anim.ssbp"));
    sstest::LogCapture log;
    EXPECT_FALSE(makePlayer());
    EXPECT_FALSE(log.lines.empty());
}

// The motion's clock at `elapsed` shows frame span x clock / length of the
// direction, clamped to the animation's frames.
TEST_F(SSPlayerTest, TheMotionsClockChoosesTheFrame) {
    struct Case {
        int direction;
        float elapsed;
        int frame;
    };
    const Case cases[] = {
        {LONG, 0.0f, 0},                       // the start of the clock
        {LONG, 0.5f, 14},                      // 29 x 150 / 300
        {LONG, 0.99f, 28},                     // 29 x 297 / 300
        {LATE, 0.1f, 10},                      // 29 x 30 / 300 = 2, below the start frame 10
        {LATE, 0.5f, 14},  {EMPTY, 0.0f, 0},   // no length: the start frame (mended: divided by 0)
        {EMPTY, 0.5f, 0},  {SINGLE, 0.5f, 0},  // an animation of one frame has no span
    };
    player = makePlayer();
    ASSERT_TRUE(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " at " + std::to_string(c.elapsed));
        player->play(LOOP, c.direction, 0.0f, true, false);
        ASSERT_TRUE(motion());
        motion()->setElapsedTime(c.elapsed);
        player->update(0.0f);
        EXPECT_EQ(data()->getAppliedFrame(), c.frame);
    }
}

TEST_F(SSPlayerTest, TheDataPlayerAdvancesFromTheClocksFrame) {
    player = makePlayer();
    ASSERT_TRUE(player);
    player->play(LOOP, LONG, 0.0f, true, false);
    // From 0.5 - 1/60 s: the clock reaches 0.5 s (frame 14) and the data
    // player moves on half a frame at 30 fps.
    motion()->setElapsedTime(0.5f - kFrame);
    player->update(kFrame);
    EXPECT_FLOAT_EQ(data()->getFrame(), 14.5f);

    // A clock that wraps without reverse play shows the end frame - 1 for
    // that update.
    motion()->setElapsedTime(0.99f);
    player->update(kFrame);
    EXPECT_FLOAT_EQ(motion()->getElapsedTime(), 1.0f);
    EXPECT_EQ(data()->getAppliedFrame(), 29);
}

TEST_F(SSPlayerTest, AStartFramePastTheEndStartsOnTheEnd) {
    player = makePlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->playAnimation("pack/late", 0, 99));
    EXPECT_EQ(data()->getAppliedFrame(), 30);
    ASSERT_TRUE(player->playAnimation("pack/late", 0, 12));
    EXPECT_EQ(data()->getAppliedFrame(), 12);
    EXPECT_FALSE(player->playAnimation("pack/none", 0, 0));
    EXPECT_EQ(data()->getPlayAnimeKey(), "pack/late");
}

TEST_F(SSPlayerTest, ReversePlayRunsTheClockBackFromTheEnd) {
    player = makePlayer();
    ASSERT_TRUE(player);
    player->play(REVERSE, 1, 0.0f, true, false);
    std::vector<int> frames;
    for (int i = 0; i < 120; ++i) {
        player->update(kFrame);
        frames.push_back(data()->getAppliedFrame());
    }
    // Up to the end, then back down towards the start.
    EXPECT_GE(frames[55], 26);
    EXPECT_LE(frames[110], 5);
    for (int f : frames) EXPECT_LE(f, 30);
}

TEST_F(SSPlayerTest, APlayThatLacksAPieceKeepsWhatPlays) {
    player = makePlayer();
    ASSERT_TRUE(player);
    player->play(LOOP, LATE, 0.0f, true, false);
    ASSERT_EQ(data()->getPlayAnimeKey(), "pack/late");
    AnimationMotion* before = motion();
    struct Case {
        int motion;
        int direction;
        const char* logged;
    };
    const Case cases[] = {
        {99, LONG, nullptr},                         // no such motion
        {REVERSE, 7, "has no direction 7"},          // no direction record
        {LOOP, NO_INFO, "pack/unlisted"},            // the resource does not list it
        {LOOP, NOT_IN_DATA, "Not found animation"},  // the data file lacks it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.motion) + "/" + std::to_string(c.direction));
        sstest::LogCapture log;
        player->play(c.motion, c.direction, 0.0f, true, false);
        EXPECT_EQ(motion(), before);
        EXPECT_EQ(data()->getPlayAnimeKey(), "pack/late");
        if (c.logged) {
            EXPECT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_TRUE(log.contains(c.logged)) << log.all();
        }
    }
}

TEST_F(SSPlayerTest, FlipsRebuildTheScaleFromTheStoredOne) {
    player = makePlayer();
    ASSERT_TRUE(player);
    player->play(LOOP, LONG, 0.0f, true, false);
    const AnimationMotion::Callbacks& callbacks = motion()->getCallbacks();
    player->setScale(2.0f, 3.0f);
    callbacks.flipXFunc(true);
    callbacks.flipXFunc(true);
    EXPECT_FLOAT_EQ(player->engine::Node::getScaleX(), -2.0f) << "flipped, not flipped back";
    callbacks.flipXFunc(false);
    EXPECT_FLOAT_EQ(player->engine::Node::getScaleX(), 2.0f);
    callbacks.flipYFunc(true);
    EXPECT_FLOAT_EQ(player->engine::Node::getScaleY(), -3.0f);
    EXPECT_FLOAT_EQ(player->getScaleX(), 2.0f) << "the stored scale stays";

    callbacks.colorFunc(10, 20, 30);
    EXPECT_EQ(data()->getColorGreen(), 20);
    callbacks.alphaFunc(128);
    EXPECT_EQ(player->getOpacity(), 128);
}

// The canvas of the animation played: the layout values and the mask.
TEST_F(SSPlayerTest, PlayLaysOutTheCanvas) {
    RefPtr<zerv::Player> display = zerv::Player::create(animationData());
    ASSERT_TRUE(display);
    display->play(LOOP, LONG, false, false);
    ASSERT_EQ(display->getType(), zerv::BasePlayer::Type::SpriteStudio);
    auto* ssPlayer = dynamic_cast<SSPlayer*>(display->getBasePlayer());
    ASSERT_TRUE(ssPlayer);
    EXPECT_EQ(display->getRenderTextureSize(), engine::Size(128, 128)) << "the largest canvas listed: 100";
    EXPECT_EQ(ssPlayer->getCanvasRect(), engine::Rect(32, 32, 64, 64));
    EXPECT_EQ(ssPlayer->getContentSize(), engine::Size(64, 64));
    EXPECT_EQ(display->getContentSize(), engine::Size(64, 64));
    EXPECT_EQ(ssPlayer->getOrigin(), engine::Vec2(32, -32)) << "top-left origin type";
    EXPECT_EQ(ssPlayer->getOriginOffset(), engine::Vec2(-32, 32));

    zerv::RenderTextureCtrl* chain = display->getRenderTexture();
    ASSERT_TRUE(chain);
    EXPECT_TRUE(display->isRenderTexture());
    zerv::Shader* mask = display->getShader(zerv::Shader::AlphaMask);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->getMaskTexture(), ssPlayer->getMaskTexture());
    ASSERT_TRUE(ssPlayer->getMaskTexture());
    EXPECT_EQ(ssPlayer->getMaskTexture()->getPixelsWide(), 128);

    // The display node gives the player the transform into its texture.
    display->update(0.0f);
    const engine::Mat4& matrix = ssPlayer->getCustomMatrix();
    EXPECT_FLOAT_EQ(matrix.m[12], 32.0f);
    EXPECT_FLOAT_EQ(matrix.m[13], 32.0f);

    display->play(-1, 0, false, false);
    EXPECT_EQ(display->getBasePlayer(), nullptr);
}

// The canvas's render texture (with its depth-stencil buffer) and its mask
// count against the render textures' budget, and are given back with the
// player. Past the budget the canvas is drawn at half its side, its mask
// painted at that scale, and the chain's sprite shows it at its size.
TEST_F(SSPlayerTest, TheCanvasAndItsMaskCountAndPastTheBudgetAreDrawnSmaller) {
    const int64_t before = engine::RenderTexture::getAllocatedBytes();
    // The texture with depth and stencil, the alpha mask's pass, the mask.
    const int64_t full = int64_t{128} * 128 * (8 + 4 + 4);
    {
        RefPtr<zerv::Player> display = zerv::Player::create(animationData());
        ASSERT_TRUE(display);
        display->play(LOOP, LONG, false, false);
        ASSERT_TRUE(display->getRenderTexture());
        EXPECT_EQ(zerv::Player::canvasSideOf(*animationData()), 128);
        EXPECT_EQ(engine::RenderTexture::getAllocatedBytes() - before, full);
        EXPECT_EQ(zerv::SceneBudget::canvasBytes(128), full);
        EXPECT_FLOAT_EQ(display->getCanvasScale(), 1.0f);
        display->play(-1, 0, false, false);
        EXPECT_EQ(engine::RenderTexture::getAllocatedBytes(), before) << "given back with the player";
    }
    // Room for a canvas of 64, not one of 128.
    engine::RenderTexture::setBudgetBytes(before + full - 1);
    RefPtr<zerv::Player> display = zerv::Player::create(animationData());
    ASSERT_TRUE(display);
    display->play(LOOP, LONG, false, false);
    EXPECT_FLOAT_EQ(display->getCanvasScale(), 0.5f);
    zerv::RenderTextureCtrl* chain = display->getRenderTexture();
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->getRenderTextureSize(), engine::Size(64, 64));
    auto* ssPlayer = dynamic_cast<SSPlayer*>(display->getBasePlayer());
    ASSERT_TRUE(ssPlayer);
    ASSERT_TRUE(ssPlayer->getMaskTexture());
    EXPECT_EQ(ssPlayer->getMaskTexture()->getPixelsWide(), 64);
    EXPECT_LE(engine::RenderTexture::getAllocatedBytes(), engine::RenderTexture::getBudgetBytes());
    display->update(0.0f);
    // The parts go into the texture at half their size, its sprite shows at
    // twice the texture's.
    EXPECT_FLOAT_EQ(ssPlayer->getCustomMatrix().m[0], 0.5f);
    EXPECT_FLOAT_EQ(ssPlayer->getCustomMatrix().m[12], 16.0f);
    EXPECT_FLOAT_EQ(chain->getFirstRenderTexture()->getSprite()->getScaleX(), 2.0f);
    display = nullptr;
    engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
}

// The display node under the hidden window: the parts inside the canvas
// show, the parts outside it and the part under the mask do not.
TEST_F(SSPlayerTest, TheDisplayNodeDrawsTheCanvasOnly) {
    if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
    RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    RefPtr<zerv::Player> display = zerv::Player::create(animationData());
    ASSERT_TRUE(display);
    scene->addChild(display.get());
    display->setPosition(100.0f, 200.0f, false);
    display->play(LOOP, LONG, false, false);
    for (int i = 0; i < 2; ++i) {
        display->update(kFrame);
        engine::Director::getInstance()->mainLoop();
    }
    // The canvas is x 100-164, y 136-200, its origin at (132, 168).
    const auto same = [](const Color4B& a, const Color4B& b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    struct Probe {
        int x, y;
        Color4B colour;
        const char* what;
    };
    const Probe probes[] = {
        {148, 152, red, "the part in the canvas"},      {128, 184, green, "the part beside the mask"},
        {110, 184, black, "the part under the mask"},   {180, 152, black, "the part beside the canvas"},
        {148, 216, black, "the part above the canvas"},
    };
    for (const Probe& p : probes) {
        const Color4B c = GLTestWindow::readPixel(p.x, p.y);
        EXPECT_PRED2(same, c, p.colour)
            << p.what << ": (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
    display = nullptr;
    scene = nullptr;
}

}  // namespace
