// The SpriteStudio data player without a window: advancing the play
// position, decoding frames into part states, part matrices, instance
// parts, effect parts, and what happens with keys that are not there.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SsTestSupport.h"
#include "animation/spritestudio/CustomSprite.h"
#include "animation/spritestudio/SSPlayerControl.h"
#include "animation/spritestudio/SsAnimeCache.h"
#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsEffectRenderV2.h"
#include "animation/spritestudio/SsbpData.h"
#include "scene/SceneBudget.h"

namespace {

using ss::CustomSprite;
using ss::SsAnimePlayer;
using ss::SsPartState;
using sstest::LogCapture;
using testsupport::SsbpWriter;
using Part = SsbpWriter::Part;
using Animation = SsbpWriter::Animation;
using FramePart = SsbpWriter::FramePart;

Part part(const char* name, int16_t parent, int16_t type = ss::SS_PART_PLAIN_A) {
    Part p;
    p.name = name;
    p.parentIndex = parent;
    p.type = type;
    return p;
}

Animation animation(const char* name, int16_t endFrame, int16_t fps = 30) {
    Animation a;
    a.name = name;
    a.endFrame = endFrame;
    a.fps = fps;
    return a;
}

// A record of part `index` carrying the attributes of `flags`.
FramePart record(int16_t index, uint32_t flags = 0) {
    FramePart r;
    r.part = index;
    r.flags = flags;
    return r;
}

ss::SsPartValues withCell(int cell = 0) {
    ss::SsPartValues values;
    values.cellIndex = cell;
    return values;
}

constexpr auto effectNode = &SsbpWriter::EffectNode::of;

class SsAnimePlayerTest : public sstest::SsResourceTest {
protected:
    // Registers the model as "data" (with an image for its cells).
    void load(const SsbpWriter::Model& model) {
        project->writePng("cells.png", 16, 16);
        ASSERT_NE(registry()->addDataSet("data", ss::SsbpData::create(SsbpWriter::write(model), "data.ssbp"),
                                         project->root(), ""),
                  nullptr);
    }
    // A player of "data" playing the animation.
    std::unique_ptr<SsAnimePlayer> play(const std::string& key, int loop = 0, int start = 0) {
        auto player = std::make_unique<SsAnimePlayer>(registry(), nullptr);
        EXPECT_TRUE(player->selectData("data"));
        EXPECT_TRUE(player->play(key, loop, start));
        return player;
    }
    static const SsPartState& state(const SsAnimePlayer& player, int part) {
        return player.getPart(part)->getState();
    }
};

TEST_F(SsAnimePlayerTest, ThePlayPositionAdvancesByFpsSpeedAndLoops) {
    // Frames 0-3 at 30 and at 32 frames a second (1/32 s is exact in
    // binary, so whole frames land exactly).
    load(sstest::packModel({part("root", -1)}, {animation("walk", 3, 30), animation("march", 3, 32)}));
    struct Case {
        const char* name;
        const char* key;
        int loop;
        float speed;
        int start;
        float dt;
        std::vector<int> frames;  // applied after each update
        bool playingAfter;
    };
    const Case cases[] = {
        {"half a frame per update at 60 updates a second",
         "pack/walk",
         0,
         1,
         0,
         1 / 60.0f,
         {0, 1, 1, 2, 2, 3, 3, 0},
         true},
        {"endless loops wrap to the start", "pack/march", 0, 1, 2, 1 / 32.0f, {3, 0, 1}, true},
        {"one loop ends on the end frame", "pack/march", 1, 1, 1, 1 / 32.0f, {2, 3, 3, 3}, false},
        {"backwards wraps to the end frame", "pack/march", 0, -1, 2, 1 / 32.0f, {1, 0, 3, 2}, true},
        {"backwards in halves", "pack/march", 0, -1, 1, 1 / 64.0f, {0, 0, 3, 3, 2}, true},
        {"backwards, one loop ends on the start frame", "pack/march", 1, -1, 1, 1 / 32.0f, {0, 0, 0}, false},
        {"a long step passes whole loops", "pack/march", 0, 1, 1, 41 / 32.0f, {2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = play(c.key, c.loop, c.start);
        player->setSpeed(c.speed);
        EXPECT_EQ(player->getAppliedFrame(), c.start) << "play shows its first frame at once";
        std::vector<int> frames;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            player->update(c.dt);
            frames.push_back(player->getAppliedFrame());
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(player->isPlaying(), c.playingAfter);
    }
    auto looping = play("pack/march");
    looping->update(41 / 32.0f);
    EXPECT_EQ(looping->getTotalLoopCount(), 10);
}

TEST_F(SsAnimePlayerTest, AFrameRecordBecomesThePartsQuadAndColours) {
    SsbpWriter::Cell cell;
    cell.width = 8;
    cell.height = 4;
    cell.pivotX = 0.25f;
    cell.left = 0.0f, cell.top = 0.0f, cell.right = 0.5f, cell.bottom = 1.0f;
    Animation a = animation("pose", 0);
    a.defaults = {ss::SsPartValues(), withCell(), withCell(), ss::SsPartValues(), ss::SsPartValues()};
    FramePart sized = record(1, ss::SS_FLAG_SIZE_X | ss::SS_FLAG_VERTEX_TRANSFORM | ss::SS_FLAG_COLOR_BLEND);
    sized.floats[20] = 20.0f;
    sized.vertexCorners = 0x8;  // right bottom
    sized.vertexOffsets[6] = 1.0f;
    sized.vertexOffsets[7] = -2.0f;
    sized.blendHeader = 2 | ss::SS_BLEND_TARGET_WHOLE << 8;  // add, one colour
    sized.blendEntries = {{0.5f, 0x80FF8040}};
    FramePart corners = record(2, ss::SS_FLAG_COLOR_BLEND | ss::SS_FLAG_INVISIBLE);
    corners.blendHeader = 0 | 0x3 << 8;  // mix, left top and right top
    corners.blendEntries = {{0.25f, 0x11223344}, {0.75f, 0x55667788}};
    a.frames = {{record(0), sized, corners, record(3), record(4)}};
    load(sstest::packModel({part("root", -1), part("sized", 0), part("corners", 0), part("empty", 0),
                            part("bare mask", 0, ss::SS_PART_MASK)},
                           {a}, {cell}));
    auto player = std::make_unique<SsAnimePlayer>(registry(), nullptr);
    player->selectData("data");
    player->setColor(255, 128, 0);
    player->play("pack/pose");

    const SsPartState& s = state(*player, 1);
    EXPECT_TRUE(s.isVisible);
    EXPECT_EQ(s.name, "sized");
    EXPECT_FLOAT_EQ(s.values.pivotX, 0.25f) << "the cell's pivot is added";
    EXPECT_GE(s.textureSlot, 0);
    // Width 20 around the middle; height 4 from the cell; the right bottom
    // corner moved by (1, -2).
    const auto at = [&](int corner) { return s.quad[size_t(corner)].vertices; };
    EXPECT_EQ(at(ss::SS_CORNER_LT), engine::Vec3(-10, 2, 0));
    EXPECT_EQ(at(ss::SS_CORNER_RT), engine::Vec3(10, 2, 0));
    EXPECT_EQ(at(ss::SS_CORNER_LB), engine::Vec3(-10, -2, 0));
    EXPECT_EQ(at(ss::SS_CORNER_RB), engine::Vec3(11, -4, 0));
    // One colour over the player's colour; an add keeps the colour's alpha.
    for (const auto& corner : s.quad) EXPECT_EQ(corner.colors, engine::Color4B(255, 64, 0, 0x80));
    EXPECT_EQ(s.blendFunction, 2);
    EXPECT_FLOAT_EQ(s.blendRates[0], 0.5f);

    const SsPartState& c = state(*player, 2);
    EXPECT_FALSE(c.isVisible);
    EXPECT_EQ(c.quad[ss::SS_CORNER_LT].colors, engine::Color4B(0x22, 0x33, 0x44, 0x11));
    EXPECT_EQ(c.quad[ss::SS_CORNER_RT].colors, engine::Color4B(0x66, 0x77, 0x88, 0x55));
    EXPECT_EQ(c.quad[ss::SS_CORNER_LB].colors, engine::Color4B(255, 128, 0, 255)) << "the player's colour";

    // Without a cell: no texture, and plain and mask parts are hidden.
    EXPECT_EQ(state(*player, 3).textureSlot, -1);
    EXPECT_FALSE(state(*player, 3).isVisible);
    EXPECT_FALSE(state(*player, 4).isVisible);
}

TEST_F(SsAnimePlayerTest, FlippingMirrorsTheImageInsideTheCellNotTheQuad) {
    SsbpWriter::Cell cell;
    cell.left = 0.0f, cell.top = 0.25f, cell.right = 0.5f, cell.bottom = 0.75f;
    cell.pivotX = 0.1f;
    cell.pivotY = 0.2f;
    struct Case {
        const char* name;
        uint32_t flags;
        float move;
        engine::Tex2F leftTop, rightBottom;
        float pivotX, pivotY;
    };
    const Case cases[] = {
        {"as drawn", 0, 0, {0.0f, 0.25f}, {0.5f, 0.75f}, 0.1f, 0.2f},
        {"flipped horizontally", ss::SS_FLAG_FLIP_H, 0, {0.5f, 0.25f}, {0.0f, 0.75f}, -0.1f, 0.2f},
        {"flipped vertically", ss::SS_FLAG_FLIP_V, 0, {0.0f, 0.75f}, {0.5f, 0.25f}, 0.1f, -0.2f},
        {"moved", ss::SS_FLAG_U_MOVE, 0.125f, {0.125f, 0.25f}, {0.625f, 0.75f}, 0.1f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sstest::resetSpriteStudio();
        FramePart r = record(1, c.flags);
        r.floats[22] = c.move;
        Animation a = animation("pose", 0);
        a.defaults = {ss::SsPartValues(), withCell()};
        a.frames = {{record(0), r}};
        load(sstest::packModel({part("root", -1), part("body", 0)}, {a}, {cell}));
        auto player = play("pack/pose");
        const SsPartState& s = state(*player, 1);
        EXPECT_EQ(s.quad[ss::SS_CORNER_LT].vertices, engine::Vec3(-4, 4, 0));
        EXPECT_EQ(s.quad[ss::SS_CORNER_RB].vertices, engine::Vec3(4, -4, 0));
        EXPECT_FLOAT_EQ(s.quad[ss::SS_CORNER_LT].texCoords.u, c.leftTop.u);
        EXPECT_FLOAT_EQ(s.quad[ss::SS_CORNER_LT].texCoords.v, c.leftTop.v);
        EXPECT_FLOAT_EQ(s.quad[ss::SS_CORNER_RB].texCoords.u, c.rightBottom.u);
        EXPECT_FLOAT_EQ(s.quad[ss::SS_CORNER_RB].texCoords.v, c.rightBottom.v);
        EXPECT_FLOAT_EQ(s.values.pivotX, c.pivotX);
        EXPECT_FLOAT_EQ(s.values.pivotY, c.pivotY);
        player.reset();
        ss::ResourceManager::purge();
    }
}

TEST_F(SsAnimePlayerTest, PartsBuildOnTheirParentsMatrices) {
    Animation a = animation("pose", 0);
    ss::SsPartValues mirrored;
    mirrored.positionX = 10.0f;
    mirrored.scaleX = -1.0f;
    mirrored.opacity = 200;
    ss::SsPartValues turned;
    turned.positionX = 5.0f;
    turned.rotationZ = 30.0f;
    turned.localScaleX = 2.0f;
    turned.opacity = 128;
    a.defaults = {ss::SsPartValues(), mirrored, turned};
    // The child carries its local scale in the frame, so it only reaches
    // its drawing matrix.
    a.frames = {{record(0), record(1), record(2, ss::SS_FLAG_LOCALSCALE_X)}};
    a.frames[0][2].floats[14] = 2.0f;
    load(sstest::packModel({part("root", -1), part("arm", 0), part("hand", 1)}, {a}));
    auto player = std::make_unique<SsAnimePlayer>(registry(), nullptr);
    player->selectData("data");
    player->setRootOpacity(102);
    player->setNodeMatrix(engine::Mat4::createTranslation(100, 50, 0));
    player->play("pack/pose");

    const CustomSprite& hand = *player->getPart(2);
    const SsPartState& s = hand.getState();
    // (5, 0) under a parent at (10, 0) mirrored in x.
    const engine::Vec3 origin = hand.getMatrix().transformPoint(engine::Vec3(0, 0, 0));
    EXPECT_NEAR(origin.x, 5.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-4f);
    const engine::Vec3 tip = hand.getMatrix().transformPoint(engine::Vec3(1, 0, 0));
    const engine::Vec3 drawnTip = s.drawingMatrix.transformPoint(engine::Vec3(1, 0, 0));
    EXPECT_NEAR(std::hypot(tip.x - origin.x, tip.y - origin.y), 1.0f, 1e-4f);
    EXPECT_NEAR(std::hypot(drawnTip.x - origin.x, drawnTip.y - origin.y), 2.0f, 1e-4f) << "local scale";
    // Under the mirrored parent the turn goes the other way.
    EXPECT_FLOAT_EQ(s.values.rotationZ, -30.0f);
    EXPECT_FLOAT_EQ(s.inheritedRotationZ, -30.0f);
    EXPECT_FLOAT_EQ(s.inheritedScaleX, -1.0f);
    EXPECT_EQ(s.finalAlpha, 102 * 128 / 255);
    EXPECT_EQ(state(*player, 0).finalAlpha, 255) << "part 0 keeps its own opacity";
    EXPECT_EQ(player->getRootMatrix(), engine::Mat4::createTranslation(100, 50, 0));
}

TEST_F(SsAnimePlayerTest, AnInstancePartDrivesItsChildAnimation) {
    struct Case {
        const char* name;
        uint32_t loopFlags;
        int keyframe;
        int frame;  // of the parent
        int childEnd;
        int shown;  // by the child
    };
    constexpr uint32_t kInfinite = 1, kReverse = 2, kPingPong = 4;
    const Case cases[] = {
        {"within the loops", 0, 0, 13, 9, 3},
        {"past the two loops: the end frame", 0, 0, 25, 9, 9},
        {"reversed", kReverse, 0, 13, 9, 6},
        {"ping-pong, second way back", kPingPong, 0, 15, 9, 4},
        {"ping-pong reversed", kPingPong | kReverse, 0, 15, 9, 5},
        {"endless", kInfinite, 0, 25, 9, 5},
        {"clamped to the child's frames", 0, 0, 8, 5, 5},
        {"before its keyframe: unchanged", 0, 20, 15, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sstest::resetSpriteStudio();
        ss::SsPartValues instance;
        instance.instance = {c.keyframe, 0, 9, 2, 1.0f, c.loopFlags};
        Animation parent = animation("parent", 30);
        parent.defaults = {ss::SsPartValues(), instance};
        Part inst = part("inst", 0, ss::SS_PART_INSTANCE);
        inst.instanceKey = "kid/child";
        SsbpWriter::Model model = sstest::packModel({part("root", -1), inst}, {parent});
        model.packs.push_back({"kid", {part("root", -1)}, {animation("child", int16_t(c.childEnd))}});
        load(model);
        auto player = play("pack/parent", 0, c.frame);
        SsAnimePlayer* shown = player->getPart(1)->getChildPlayer();
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->isTopLevel());
        EXPECT_EQ(shown->getAppliedFrame(), c.shown);
        // The child does not advance by itself.
        player->setSpeed(0.0f);
        player->update(1.0f);
        EXPECT_EQ(shown->getAppliedFrame(), c.shown);
        player.reset();
        ss::ResourceManager::purge();
    }
}

TEST_F(SsAnimePlayerTest, InstancesThatCouldNotEndShowNothing) {
    // The fixture's instance part plays the animation it belongs to.
    load(SsbpWriter::fixture("cells.png"));
    LogCapture log;
    auto player = play("hero/idle");
    EXPECT_EQ(player->getPart(4)->getChildPlayer(), nullptr);
    EXPECT_EQ(log.count("plays \"hero/idle\", which contains it"), 1) << log.all();
    player->update(1 / 30.0f);
    EXPECT_EQ(player->getAppliedFrame(), 1);

    // 100 instances of 100 parts each: past the parts one player may hold.
    player.reset();
    ss::ResourceManager::purge();
    SsbpWriter::Model model;
    model.cellMaps.push_back({"cells.png", 0, 0, 0});
    model.cells.push_back(SsbpWriter::Cell{});
    SsbpWriter::Pack many{"many", {part("root", -1)}, {animation("all", 0)}};
    SsbpWriter::Pack few{"few", {part("root", -1)}, {animation("one", 0)}};
    for (int i = 0; i < 100; ++i) {
        Part inst = part("inst", 0, ss::SS_PART_INSTANCE);
        inst.instanceKey = "few/one";
        many.parts.push_back(inst);
        few.parts.push_back(part("leaf", 0));
    }
    model.packs = {many, few};
    registry()->addDataSet("data", ss::SsbpData::create(SsbpWriter::write(model), "data.ssbp"),
                           project->root(), "");
    auto wide = std::make_unique<SsAnimePlayer>(registry(), nullptr);
    wide->selectData("data");
    ASSERT_TRUE(wide->play("many/all"));
    int children = 0;
    for (int i = 0; i < wide->getPartCount(); ++i) children += wide->getPart(i)->getChildPlayer() != nullptr;
    EXPECT_GT(children, 50);
    EXPECT_LT(children, 100);
    EXPECT_TRUE(log.contains("would take the animation past 8192 parts")) << log.all();
}

TEST_F(SsAnimePlayerTest, AnEffectPartGivesItsEffectTheTime) {
    SsbpWriter::Model model = SsbpWriter::fixture("cells.png");
    SsbpWriter::Pack& pack = model.packs[0];
    pack.parts[4].instanceKey = "";
    Animation a = animation("burst", 9, 60);
    a.meshes = pack.animations[0].meshes;
    a.defaults = {ss::SsPartValues(), ss::SsPartValues(), ss::SsPartValues(),
                  ss::SsPartValues(), ss::SsPartValues(), withCell()};
    // Keyframe 2, starting 5 frames into the effect, at twice its speed.
    a.defaults[5].effect = {2, 5, 2.0f, 0};
    Animation own = a;
    own.name = "own";
    own.defaults[5].effect.loopFlags = 1;  // its own clock
    pack.animations = {a, own};
    load(model);

    auto player = play("hero/burst", 0, 1);
    ss::SsEffectRenderV2* effect = player->getPart(5)->getEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->isPlaying()) << "before its keyframe";
    player->setFrame(4);
    player->update(0);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_FLOAT_EQ(effect->getTime(), (4 - 2) * 2 + 5);
    EXPECT_FALSE(effect->isLooping());

    auto independent = play("hero/own");
    effect = independent->getPart(5)->getEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->getTime(), 5);
    independent->update(0.5f);  // 30 frames of the animation, twice over
    EXPECT_FLOAT_EQ(effect->getTime(), 5 + 0.5f * 60 * 2);
    EXPECT_TRUE(effect->isLooping());
}

// Each emitter may ask for 65,535 particles and a child emitter runs once
// per parent particle: effect parts share one particle budget per player
// tree (four full emitters); an effect part that would pass it shows
// nothing, and the first refusal is logged.
TEST_F(SsAnimePlayerTest, EffectPartsPastTheParticleBudgetShowNothing) {
    SsbpWriter::Model model;
    model.cellMaps.push_back({"cells.png", 0, 0, 0});
    model.cells.push_back(SsbpWriter::Cell{});
    const int32_t full = ss::SS_MAX_PARTICLES;
    // "wide": one emitter of 65,535; "nested": an emitter of 256 whose
    // particles each run an emitter of 256 (65,792 slots a frame).
    model.effects.push_back(
        {"wide", 30, 0, 0, 100, 100, {effectNode(0, -1, 0, 0), effectNode(1, 0, 1, full)}});
    model.effects.push_back({"nested",
                             30,
                             0,
                             0,
                             100,
                             100,
                             {effectNode(0, -1, 0, 0), effectNode(1, 0, 1, 256), effectNode(2, 1, 2, 0),
                              effectNode(3, 2, 1, 256)}});
    SsbpWriter::Pack pack{"fx", {part("root", -1)}, {animation("all", 0)}};
    for (const char* effect : {"wide", "wide", "wide", "nested", "wide"}) {
        Part p = part("fx", 0);
        p.effectName = effect;
        pack.parts.push_back(p);
    }
    model.packs = {pack};
    load(model);
    LogCapture log;
    auto player = play("fx/all");
    ASSERT_EQ(player->getPartCount(), 6);
    // Three wide ones fit; the nested one would pass the budget; the last
    // wide one fills it exactly.
    const bool shown[] = {false, true, true, true, false, true};
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(player->getPart(i)->getEffect() != nullptr, shown[i]) << "part " << i;
    EXPECT_EQ(log.count("effect \"nested\" would take \"fx/all\" past 262140 effect particles"), 1)
        << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();

    // Played again, the tree counts afresh.
    ASSERT_TRUE(player->play("fx/all", 0, 0));
    EXPECT_NE(player->getPart(3)->getEffect(), nullptr);
}

// The effects of every player of a scene draw from the scene's particle
// budget, with its emitters: effects that fill it exactly play whole; past
// it the effect that comes last shows fewer particles (every emitter the
// same share, at least one each), told once; what a player held comes back
// when it goes.
TEST_F(SsAnimePlayerTest, TheEffectsOfAllPlayersShareTheScenesParticleBudget) {
    SsbpWriter::Model model;
    model.cellMaps.push_back({"cells.png", 0, 0, 0});
    model.cells.push_back(SsbpWriter::Cell{});
    const int32_t full = ss::SS_MAX_PARTICLES;
    // Four full emitters fill a player; two players and 8 particles fill
    // the scene's 524,288.
    model.effects.push_back(
        {"wide", 30, 0, 0, 100, 100, {effectNode(0, -1, 0, 0), effectNode(1, 0, 1, full)}});
    model.effects.push_back({"eight", 30, 0, 0, 100, 100, {effectNode(0, -1, 0, 0), effectNode(1, 0, 1, 8)}});
    model.effects.push_back({"nine", 30, 0, 0, 100, 100, {effectNode(0, -1, 0, 0), effectNode(1, 0, 1, 9)}});
    // 2 x 4 slots: one particle of each emitter is the least it shows.
    model.effects.push_back(
        {"pair",
         30,
         0,
         0,
         100,
         100,
         {effectNode(0, -1, 0, 0), effectNode(1, 0, 1, 2), effectNode(2, 1, 2, 0), effectNode(3, 2, 1, 4)}});
    SsbpWriter::Pack fill{"fx", {part("root", -1)}, {animation("all", 0)}};
    for (int i = 0; i < 4; ++i) {
        Part p = part("fx", 0);
        p.effectName = "wide";
        fill.parts.push_back(p);
    }
    model.packs = {fill};
    for (const char* name : {"eight", "nine", "pair"}) {
        Part p = part("fx", 0);
        p.effectName = name;
        model.packs.push_back({name, {part("root", -1), p}, {animation("all", 0)}});
    }
    load(model);
    ASSERT_EQ(zerv::SceneBudget::PARTICLES, 2 * 4 * full + 8);

    struct Case {
        const char* name;
        const char* last;  // the third player's animation
        int64_t shown;     // its effect's particle slots; 0: none
        const char* line;
    };
    const Case cases[] = {
        {"the budget filled exactly", "eight/all", 8, nullptr},
        {"one particle past", "nine/all", 8,
         "scene 0: effect \"nine\" of ssbp \"data.ssbp\" (\"nine/all\") may show 8 of its 9 particles"},
        // 2 + 2 x 4 slots in 8: one of the first emitter's particles, each
        // running three of the second's.
        {"a nested effect past", "pair/all", 4,
         "scene 0: effect \"pair\" of ssbp \"data.ssbp\" (\"pair/all\") may show 8 of its 10 particles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::RefPtr<zerv::SceneBudget> budget = zerv::SceneBudget::create(nullptr);
        LogCapture log;
        std::vector<std::unique_ptr<SsAnimePlayer>> players;
        for (const char* key : {"fx/all", "fx/all", c.last}) {
            auto player = std::make_unique<SsAnimePlayer>(registry(), nullptr);
            player->setParticleBudgetSource([&budget] { return budget.get(); });
            ASSERT_TRUE(player->selectData("data"));
            ASSERT_TRUE(player->play(key, 0, 0));
            players.push_back(std::move(player));
        }
        for (int i = 0; i < 2; ++i) {
            for (int part = 1; part <= 4; ++part) {
                const ss::SsEffectRenderV2* effect = players[size_t(i)]->getPart(part)->getEffect();
                ASSERT_NE(effect, nullptr);
                EXPECT_EQ(effect->getParticleCost(), full);
            }
        }
        const ss::SsEffectRenderV2* last = players[2]->getPart(1)->getEffect();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->getParticleCost(), c.shown);
        if (c.line) {
            EXPECT_EQ(log.count(c.line), 1) << log.all();
            EXPECT_EQ(log.lines.size(), 1u) << log.all();
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.all();
        }
        // A player that goes gives its particles back: another plays whole.
        players.erase(players.begin());
        auto again = std::make_unique<SsAnimePlayer>(registry(), nullptr);
        again->setParticleBudgetSource([&budget] { return budget.get(); });
        ASSERT_TRUE(again->selectData("data"));
        ASSERT_TRUE(again->play("fx/all", 0, 0));
        for (int part = 1; part <= 4; ++part) {
            ASSERT_NE(again->getPart(part)->getEffect(), nullptr);
            EXPECT_EQ(again->getPart(part)->getEffect()->getParticleCost(), full);
        }
        players.clear();
        again.reset();
        EXPECT_EQ(budget->getParticles(), 0);
    }
}

TEST_F(SsAnimePlayerTest, TheStreamOrderIsTheDrawOrderAndMasksAreListed) {
    Animation a = animation("pose", 0);
    a.defaults = {ss::SsPartValues(), withCell(), withCell(), withCell()};
    a.frames = {{record(0), record(3), record(1), record(2)}};
    load(sstest::packModel({part("root", -1), part("mask a", 0, ss::SS_PART_MASK), part("body", 0),
                            part("mask b", 0, ss::SS_PART_MASK)},
                           {a}));
    auto player = play("pack/pose");
    std::vector<int> order;
    for (int n = 0; n < player->getPartCount(); ++n) order.push_back(player->getDrawOrder(n));
    EXPECT_EQ(order, (std::vector<int>{0, 3, 1, 2}));
    ASSERT_EQ(player->getMaskParts().size(), 2u);
    EXPECT_EQ(player->getMaskParts()[0], player->getPart(3));
    EXPECT_EQ(player->getMaskParts()[1], player->getPart(1));
}

TEST_F(SsAnimePlayerTest, UnknownKeysAreLoggedAndTheAnimationGoesOn) {
    load(sstest::packModel({part("root", -1)}, {animation("walk", 3)}));
    LogCapture log;
    auto player = play("pack/walk");
    EXPECT_FALSE(player->selectData("nothing"));
    EXPECT_EQ(log.count("Not found data > nothing"), 1) << log.all();
    EXPECT_EQ(player->getDataKey(), "data");
    EXPECT_FALSE(player->play("pack/run"));
    EXPECT_EQ(log.count("Not found animation > anime=pack/run"), 1) << log.all();
    EXPECT_EQ(player->getPlayAnimeKey(), "pack/walk");
    player->update(1 / 30.0f);
    EXPECT_EQ(player->getAppliedFrame(), 1);

    // Nothing selected: nothing plays, nothing breaks.
    SsAnimePlayer empty(registry(), nullptr);
    EXPECT_FALSE(empty.play("pack/walk"));
    empty.update(1.0f);
    empty.draw();
    EXPECT_EQ(empty.getAppliedFrame(), -1);
}

TEST_F(SsAnimePlayerTest, TheNodeGivesItsPlaceAndOpacityEveryUpdate) {
    Animation a = animation("pose", 1);
    a.defaults = {ss::SsPartValues(), withCell()};
    load(sstest::packModel({part("root", -1), part("body", 0)}, {a}));
    auto node = ss::SSPlayerControl::create();
    SsAnimePlayer* player = node->getPlayerInstance();
    EXPECT_EQ(player->getOwnerNode(), node.get());
    ASSERT_TRUE(player->selectData("data"));
    ASSERT_TRUE(player->play("pack/pose"));
    node->setOpacity(51);
    node->setScale(2.0f);
    node->update(0);
    EXPECT_EQ(state(*player, 1).finalAlpha, 51);
    // Moving the node applies the frame again at once.
    node->setPosition(30, 40);
    EXPECT_EQ(player->getRootMatrix(), node->getNodeToWorldTransform());
    EXPECT_EQ(player->getRootMatrix().transformPoint(engine::Vec3(1, 0, 0)), engine::Vec3(32, 40, 0));
    EXPECT_EQ(player->getAppliedFrame(), 0);
}

// Files with a few bytes changed that still pass the check play every
// animation, its instances and its effects without harm.
TEST_F(SsAnimePlayerTest, ChangedFilesThatPassTheCheckPlayWithoutHarm) {
    project->writePng("hero.png", 2, 2);
    const std::string good = SsbpWriter::write(SsbpWriter::fixture());
    std::mt19937 random(20240612);
    LogCapture log;  // keeps the refusals out of the test output
    int played = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        const std::string key = "changed" + std::to_string(round);
        const ss::ResourceSet* set =
            registry()->addDataSet(key, ss::SsbpData::create(bytes, key + ".ssbp"), project->root(), "");
        if (!set) continue;
        for (const auto& [name, ref] : set->getAnimeCache().getReferences()) {
            SsAnimePlayer player(registry(), nullptr);
            ASSERT_TRUE(player.selectData(key));
            ASSERT_TRUE(player.play(name, int(random() % 3), int(random() % 4)));
            player.setSpeed(round % 2 ? 1.5f : -0.75f);
            for (float dt : {0.0f, 1 / 60.0f, 0.5f, 3.0f}) {
                player.update(dt);
                for (int i = 0; i < player.getPartCount(); ++i) {
                    ss::SsEffectRenderV2* effect = player.getPart(i)->getEffect();
                    if (effect) effect->visitParticles([](const auto&, const auto&) {});
                }
            }
            ++played;
        }
    }
    EXPECT_GT(played, 500);
}

}  // namespace
