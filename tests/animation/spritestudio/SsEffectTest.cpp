// SpriteStudio effects without a window: which nodes become emitters, the
// schedule of emissions and lifetimes, the particles' closed-form state and
// what a renderer would draw at a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "SsTestSupport.h"
#include "animation/spritestudio/SsEffectEmitter.h"
#include "animation/spritestudio/SsEffectModel.h"
#include "animation/spritestudio/SsEffectRenderV2.h"
#include "animation/spritestudio/SsXorShift32.h"
#include "animation/spritestudio/SsbpData.h"

namespace {

using ss::SsEffectEmitter;
using ss::SsEffectRenderV2;
using sstest::LogCapture;
using testsupport::SsbpWriter;
using Behaviour = SsbpWriter::Behaviour;
using Node = SsbpWriter::EffectNode;

// Builds small effect models in memory, registers them as data sets and checks the emitters that
// SsEffectRenderV2 makes of them. The node helpers shape the tree, load() serialises it and hands
// back a raw model pointer into the registered set, and renderer() turns that into a seeded
// renderer. From there a test either collects whole particles through drawnAt(), which sets a
// frame, plays and updates, or asks one emitter directly through computeSlots() and
// computeParticle(). The constants are the behaviour type numbers passed to the writer.
constexpr int32_t kAlphaFade = 12, kGravity = 4, kDelay = 3, kPosition = 5, kInfinite = 17;

// Each tree starts with this node. It stands at index 0, and a parent index of -1 marks that
// nothing is above it.
Node root() {
    Node node;
    node.index = 0;
    node.parentIndex = -1;
    return node;
}

// The index must equal the node's place in the vector given to load(), because the tests look
// emitters up by that number. Cell 0 is the only cell load() writes.
Node emitter(int16_t index, int16_t parent, std::vector<Behaviour> behaviours) {
    Node node;
    node.index = index;
    node.parentIndex = parent;
    node.type = 1;
    node.cellIndex = 0;
    node.behaviours = std::move(behaviours);
    return node;
}

// A node that is not an emitter (a particle node between two emitters).
Node plain(int16_t index, int16_t parent) {
    Node node;
    node.index = index;
    node.parentIndex = parent;
    node.type = 2;
    return node;
}

// Emits `perEmission` particles every `interval` frames for `lifetime`
// frames; each lives `lifespan` frames and flies at `speed` px/frame.
Behaviour basic(int32_t maximum, int32_t perEmission = 1, int32_t interval = 1, int32_t lifetime = 30,
                int32_t lifespan = 20, float speed = 2.0f) {
    // The lifespan is passed for both ends of its range, so births and deaths come out at exact
    // frames. The speed runs from `speed` to twice that, 2 to 4 by default, and a speed of 0 makes
    // both ends 0, which leaves the particles standing still.
    return Behaviour::basic(0, maximum, perEmission, interval, lifetime, speed, speed * 2.0f, lifespan,
                            lifespan, 0.0f, 90.0f);
}

// One particle with its draw order, as the renderer would draw it.
using Drawn = std::tuple<int, float, float, float, float, float>;

// Adds effect loading and drawing to the shared resource fixture. A test may call load() several
// times, and `_loads` keeps those data sets apart.
class SsEffectTest : public sstest::SsResourceTest {
protected:
    // Loads an effect "fx" with these nodes (and one 8 x 8 cell) in a data
    // set of its own.
    const ss::SsEffectModel* load(std::vector<Node> nodes, int16_t fps = 30, int16_t lockedSeed = -1) {
        SsbpWriter::Model model;
        model.cellMaps.push_back({"spark.png", 0, 0, 1});
        model.cells.push_back(SsbpWriter::Cell{});
        SsbpWriter::Effect effect;
        effect.name = "fx";
        effect.fps = fps;
        // Any seed from 0 up locks the effect, so 0 is a real locked seed and only a negative
        // argument means unlocked.
        effect.lockRandSeed = lockedSeed >= 0;
        effect.lockedSeed = lockedSeed >= 0 ? lockedSeed : 0;
        effect.nodes = std::move(nodes);
        model.effects.push_back(effect);
        // Only the first load writes the image, and later ones find it in the same project folder.
        // The check has to come before the counter goes up on the next line.
        if (_loads == 0) project->writePng("spark.png", 8, 8);
        // The counter makes the keys fx1, fx2 and so on, so a later load in the same test gets a
        // set of its own.
        const std::string key = "fx" + std::to_string(++_loads);
        const ss::ResourceSet* set = registry()->addDataSet(
            key, ss::SsbpData::create(SsbpWriter::write(model), key + ".ssbp"), project->root(), "");
        return set ? set->getEffectModel("fx") : nullptr;
    }

    // The seed is set before the model because setModel() already makes the emitters; a seed
    // changed later needs rebuild() to reach them.
    static std::unique_ptr<SsEffectRenderV2> renderer(const ss::SsEffectModel* model, uint32_t seed) {
        auto effect = std::make_unique<SsEffectRenderV2>();
        effect->setRandomSeed(seed);
        effect->setModel(model);
        return effect;
    }

    // What the renderer draws at a frame.
    static std::vector<Drawn> drawnAt(SsEffectRenderV2& effect, float frame) {
        // play() has to come before update(), since a stopped effect does not follow its time. The
        // frame may lie before the one drawn last.
        effect.setTime(frame);
        effect.play();
        effect.update();
        std::vector<Drawn> drawn;
        effect.visitParticles([&](const SsEffectEmitter& e, const SsEffectEmitter::Particle& p) {
            drawn.emplace_back(e.getOrderIndex(), p.x, p.y, p.rotation, p.alpha, p.scaleX);
        });
        return drawn;
    }

private:
    int _loads = 0;
};

TEST(SsXorShift32, StepsAndFloatsFromTheHighBits) {
    ss::SsXorShift32 random(1);
    EXPECT_EQ(random.next(), 268476417u);
    // The call above has already moved the generator on, so this float comes from the second
    // number.
    EXPECT_FLOAT_EQ(random.nextFloat(), 0.26953137f);
    ss::SsXorShift32 again(1);
    // A fresh generator turns the first number into a float: 268476417 / 2^32 is about 0.0625095.
    EXPECT_FLOAT_EQ(again.nextFloat(), 0.062509537f);
}

TEST_F(SsEffectTest, NodesBecomeEmittersWithinTheNestingLimits) {
    // Eleven emitters share the root: the eleventh is not made.
    std::vector<Node> wide = {root()};
    // Index i lands at place i of the vector because the root already holds place 0.
    for (int16_t i = 1; i <= 11; ++i) wide.push_back(emitter(i, 0, {basic(4)}));
    auto many = renderer(load(wide), 1);
    int made = 0;
    // The list has an entry for each node, null where no emitter was made, so its size says
    // nothing about how many there are.
    for (const auto& e : many->getEmitters()) made += e != nullptr;
    EXPECT_EQ(made, 10);
    EXPECT_EQ(many->getEmitters()[11], nullptr);
    EXPECT_TRUE(many->hasNestingWarning());

    // root > A > particle > B > particle > C: B runs on A's particles, C
    // (a third level) is not made.
    auto deep = renderer(load({root(), emitter(1, 0, {basic(4)}), plain(2, 1), emitter(3, 2, {basic(4)}),
                               plain(4, 3), emitter(5, 4, {basic(4)})}),
                         1);
    // Entries follow the node numbers, so A is 1, B is 3 and C is 5, with the particle nodes 2 and
    // 4 between them.
    const auto& emitters = deep->getEmitters();
    ASSERT_NE(emitters[1], nullptr);
    ASSERT_NE(emitters[3], nullptr);
    // The parent is the emitter above, not the particle node that lies between the two.
    EXPECT_EQ(emitters[3]->getParent(), emitters[1].get());
    EXPECT_EQ(emitters[5], nullptr);
    EXPECT_TRUE(deep->hasNestingWarning());
    // Both emitters have a lifetime of 30 and a lifespan of 20, so A's total is 50. B can start on
    // A's last particles, so its own 50 comes on top and makes 100, which is also the last frame
    // of the effect.
    EXPECT_EQ(emitters[3]->getTotalLife(), 2 * emitters[1]->getTotalLife());
    EXPECT_EQ(deep->getLastFrame(), emitters[3]->getTotalLife());
}

TEST_F(SsEffectTest, NodesWithoutUsableBasicElementMakeNoEmitter) {
    struct Case {
        const char* name;
        std::vector<Behaviour> behaviours;
    };
    // The last case shows that a later basic element replaces an earlier one: the 4 particles of
    // the first do not save the node.
    const Case cases[] = {
        {"no basic element", {Behaviour::floats(kGravity, {0.0f, -1.0f})}},
        {"maximum particles 0", {basic(0)}},
        {"maximum particles -3", {basic(-3)}},
        {"a later basic element with 0", {basic(4), basic(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the count of 1 from including the messages of earlier
        // cases.
        LogCapture log;
        auto effect = renderer(load({root(), emitter(1, 0, c.behaviours), emitter(2, 0, {basic(4)})}), 1);
        EXPECT_EQ(log.count("node 1 has no basic element or fewer than one particle"), 1) << log.all();
        EXPECT_EQ(effect->getEmitters()[1], nullptr);
        EXPECT_NE(effect->getEmitters()[2], nullptr) << "the rest of the effect plays";
        // Node 2 emits one particle a frame and each lives 20 frames, so some are alive at frame
        // 3.
        EXPECT_FALSE(drawnAt(*effect, 3).empty());
    }
}

TEST_F(SsEffectTest, EmissionsFollowIntervalAndDelay) {
    auto effect =
        renderer(load({root(), emitter(1, 0,
                                       {basic(8, /*perEmission*/ 4, /*interval*/ 10, /*lifetime*/ 40,
                                              /*lifespan*/ 30),
                                        Behaviour::ints(kDelay, {5})})}),
                 1);
    const SsEffectEmitter& e = *effect->getEmitters()[1];
    // There is one entry per particle slot. Eight particles at 4 per emission make two groups, at
    // 0 and 10, and the delay of 5 moves them to 5 and 15.
    EXPECT_EQ(e.getEmissionTimes(), (std::vector<int>{5, 5, 5, 5, 15, 15, 15, 15}));
    EXPECT_EQ(e.getParameters().lifetime, 45) << "the delay lengthens the emitter's life";

    std::vector<SsEffectEmitter::Slot> slots;
    // The same vector goes into each call, so the exact lists below also need computeSlots() to
    // replace what it held.
    const auto alive = [&](float t) {
        e.computeSlots(t, 0, slots);
        std::vector<int> indices;
        for (const auto& slot : slots)
            if (slot.alive) indices.push_back(slot.index);
        return indices;
    };
    EXPECT_TRUE(alive(4).empty());
    EXPECT_EQ(alive(5), (std::vector<int>{0, 1, 2, 3}));
    // Times between frames are allowed, and the second group is still not born half a frame before
    // 15.
    EXPECT_EQ(alive(14.5f), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(alive(15), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Born at 5 and living 30 frames: a slot emits again only once its
    // particle has gone.
    e.computeSlots(15, 0, slots);
    EXPECT_EQ(slots[0].birth, 5);
    // Birth at 5 plus a lifespan of 30 gives 35.
    EXPECT_EQ(slots[0].death, 35);
    EXPECT_EQ(slots[4].birth, 15);
}

TEST_F(SsEffectTest, AnEmitterStopsEmittingAtTheEndOfItsLifeUnlessInfinite) {
    // The renderer lives only inside this call, so the count is taken before the emitter goes away
    // with it.
    const auto slotsAlive = [&](std::vector<Behaviour> behaviours, float t) {
        auto effect = renderer(load({root(), emitter(1, 0, std::move(behaviours))}), 1);
        std::vector<SsEffectEmitter::Slot> slots;
        effect->getEmitters()[1]->computeSlots(t, 0, slots);
        int alive = 0;
        for (const auto& slot : slots) alive += slot.alive;
        return alive;
    };
    // One particle a frame for 10 frames, each living 5: none after frame 15.
    EXPECT_EQ(slotsAlive({basic(5, 1, 1, 10, 5)}, 7), 5);
    EXPECT_EQ(slotsAlive({basic(5, 1, 1, 10, 5)}, 40), 0);
    // The infinite behaviour takes no values. It stands after the basic element because elements
    // before that one have no effect.
    EXPECT_EQ(slotsAlive({basic(5, 1, 1, 10, 5), Behaviour::ints(kInfinite, {})}, 40), 5);
}

TEST_F(SsEffectTest, LifetimeRecordsAreEightPerParticleAndAtLeast64) {
    // Five particles would need 40 records and are raised to 64, eight need exactly 64, and ten
    // need 80.
    const std::pair<int, size_t> cases[] = {{5, 64}, {8, 64}, {10, 80}, {1, 64}};
    for (const auto& [maximum, records] : cases) {
        SCOPED_TRACE(maximum);
        auto effect = renderer(load({root(), emitter(1, 0, {basic(maximum)})}), 1);
        const SsEffectEmitter& e = *effect->getEmitters()[1];
        EXPECT_EQ(e.getLifetimes().size(), records);
        // The seed table has three entries per particle and no lower limit, so 5 particles give
        // 15.
        EXPECT_EQ(e.getSeedTable().size(), size_t(maximum) * 3);
    }
}

TEST_F(SsEffectTest, TheSameSeedDrawsTheSameParticles) {
    const ss::SsEffectModel* model =
        load({root(), emitter(1, 0,
                              {basic(16, 2, 3, 40, 25), Behaviour::floats(kPosition, {-20, 20, -10, 10}),
                               Behaviour::floats(kGravity, {0.0f, -0.2f})})});
    // Both renderers share one const model, so whatever differs between them must come from their
    // own seed and state.
    auto a = renderer(model, 42), b = renderer(model, 42);
    for (float frame : {0.0f, 7.0f, 19.5f, 33.0f}) {
        SCOPED_TRACE(frame);
        const std::vector<Drawn> drawn = drawnAt(*a, frame);
        EXPECT_FALSE(drawn.empty());
        // The floats are compared exactly, which holds only if the state at a frame depends on
        // nothing but model, seed and frame.
        EXPECT_EQ(drawn, drawnAt(*b, frame));
    }
    // Jumping back shows what was shown before: nothing is simulated.
    EXPECT_EQ(drawnAt(*a, 7.0f), drawnAt(*b, 7.0f));

    b->setRandomSeed(43);
    // The emitters took their random numbers from seed 42 when they were made, so they have to be
    // made again for 43 to show.
    b->rebuild();
    EXPECT_NE(drawnAt(*a, 19.5f), drawnAt(*b, 19.5f));
}

TEST_F(SsEffectTest, AlphaFadesInAndOutOverTheParticlesLife) {
    auto effect =
        renderer(load({root(), emitter(1, 0, {basic(1), Behaviour::floats(kAlphaFade, {25, 75})})}), 1);
    const SsEffectEmitter& e = *effect->getEmitters()[1];
    struct Case {
        float age;  // of a life of 100 frames
        float alpha;
    };
    // The fade values are percentages of the life. At age 10 the alpha is 10 / 25 = 0.4 of full,
    // from 25 to 75 it is full, and at 87.5 it is (100 - 87.5) / 25 = 0.5.
    const Case cases[] = {{10, 255 * 0.4f}, {25, 255}, {50, 255}, {87.5f, 255 * 0.5f}, {100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        SsEffectEmitter::Particle particle;
        // The particle is born at 0 and dies at 100, so the age in frames is also the percentage
        // of its life. At 100 it still counts as shown, with an alpha of 0.
        ASSERT_TRUE(e.computeParticle(c.age, 0, 0, 0, 100, 0, 0, particle));
        EXPECT_NEAR(particle.alpha, c.alpha, 0.01f);
    }
    SsEffectEmitter::Particle none;
    // Birth and death are both 10, so there is no life to take a share of, and the call reports
    // false instead of filling in a particle.
    EXPECT_FALSE(e.computeParticle(5, 0, 0, 10, 10, 0, 0, none)) << "a life of 0 frames shows nothing";
}

TEST_F(SsEffectTest, ElementsBeforeTheBasicElementHaveNoEffect) {
    const Behaviour gravity = Behaviour::floats(kGravity, {0.0f, -3.0f});
    const ss::SsEffectModel* model =
        load({root(), emitter(1, 0, {basic(8)}), emitter(2, 0, {gravity, basic(8)}),
              emitter(3, 0, {basic(8), gravity})});
    auto effect = renderer(model, 9);
    const auto& emitters = effect->getEmitters();
    EXPECT_FALSE(emitters[2]->getParameters().useGravity);
    EXPECT_TRUE(emitters[3]->getParameters().useGravity);
    // Indexed by draw order, which equals the node index here, so entry 0 for the root stays
    // empty.
    std::vector<float> heights[4];
    for (const Drawn& d : drawnAt(*effect, 12)) heights[std::get<0>(d)].push_back(std::get<2>(d));
    ASSERT_FALSE(heights[1].empty());
    // Exact equality also shows that two emitters with the same settings get the same random
    // numbers, which lets emitter 3 be compared particle by particle.
    EXPECT_EQ(heights[1], heights[2]);
    ASSERT_EQ(heights[3].size(), heights[1].size());
    // The eight particles are born at frames 0 to 7, so at frame 12 the youngest is 5 frames old
    // and gravity has moved each of them. One of age 0 would sit at equal height.
    for (size_t i = 0; i < heights[1].size(); ++i) EXPECT_LT(heights[3][i], heights[1][i]) << i;
}

TEST_F(SsEffectTest, FramesPerSecondOfZeroAreThirty) {
    // A renderer that never got a model reports the default as well.
    EXPECT_EQ(SsEffectRenderV2().getFramesPerSecond(), 30);
    const std::pair<int16_t, int> cases[] = {{0, 30}, {60, 60}, {24, 24}};
    for (const auto& [fps, reported] : cases) {
        EXPECT_EQ(renderer(load({root(), emitter(1, 0, {basic(1)})}, fps), 1)->getFramesPerSecond(), reported)
            << fps;
    }
}

TEST_F(SsEffectTest, AChildEmitterStartsItsParticlesWhereItsParentParticleWas) {
    // Parent particles stand still at random places; child particles do not
    // move either, so each shows where its parent particle is.
    const ss::SsEffectModel* model =
        load({root(),
              emitter(1, 0, {basic(4, 1, 2, 20, 30, 0.0f), Behaviour::floats(kPosition, {-50, 50, -50, 50})}),
              plain(2, 1), emitter(3, 2, {basic(3, 1, 3, 20, 10, 0.0f)})});
    auto effect = renderer(model, 5);
    std::vector<std::pair<float, float>> parents, children;
    // The parents are born at 0, 2, 4 and 6 and live 30 frames, so at frame 12 all four are there
    // to compare with.
    effect->setTime(12);
    effect->play();
    effect->update();
    effect->visitParticles([&](const SsEffectEmitter& e, const SsEffectEmitter::Particle& p) {
        (e.getOrderIndex() == 1 ? parents : children).emplace_back(p.x, p.y);
    });
    ASSERT_EQ(parents.size(), 4u);
    ASSERT_FALSE(children.empty());
    for (const auto& child : children) {
        // The position pairs are compared exactly, so a child has to take its parent's position
        // unchanged.
        EXPECT_NE(std::find(parents.begin(), parents.end(), child), parents.end())
            << child.first << ", " << child.second;
    }
}

TEST_F(SsEffectTest, ALoopingEffectWrapsItsFrameAndCountsLoops) {
    struct Case {
        int16_t lockedSeed;  // -1: not locked
        bool looping;
        float frame;
        float drawn;
        int loops;
    };
    // A total life of 20 + 10 = 30 frames.
    const Case cases[] = {
        {-1, true, 75, 15, 2},
        {7, true, 75, 15, 0},
        {-1, false, 75, 75, 0},
        {-1, true, 20, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        auto effect = renderer(load({root(), emitter(1, 0, {basic(2, 1, 5, 10, 20)})}, 30, c.lockedSeed), 1);
        // The other numbers rest on this: 75 = 2 * 30 + 15, so a looping effect draws frame 15
        // after two loops. With a locked seed the frame wraps too but the count stays 0, and
        // without looping 75 is kept although it lies past the end.
        ASSERT_EQ(effect->getLastFrame(), 30);
        effect->setLooping(c.looping);
        effect->setTime(c.frame);
        effect->update();
        // The time was already set, so -1 shows that update() leaves the drawn frame alone until
        // play() is called.
        EXPECT_EQ(effect->getDrawFrame(), -1.0f) << "a stopped effect does not follow its time";
        effect->play();
        effect->update();
        EXPECT_EQ(effect->getDrawFrame(), c.drawn);
        EXPECT_EQ(effect->getLoopCount(), c.loops);
    }
}

}  // namespace
