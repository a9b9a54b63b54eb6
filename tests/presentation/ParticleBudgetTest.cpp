// The particles a scene's emitters may hold, through the effects shown on
// the object tests' scene: emitters that just fit the budget are all made
// without a word, the next one is left out with one line naming the scene
// (the effect goes on with the others), and the particles of the emitters
// that go are free again. No window needed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../object/ObjectTestSupport.h"
#include "engine/render/TextureCache.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"
#include "scene/SceneBudget.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using engine::RefPtr;
using zerv::ParticleGroup;
using zerv::SceneBudget;
using zerv::data::AnimeParticleData;

// Looping emitters of a 1 s lifetime; with runUp, each starts as if it had
// run a whole cycle.
ParticleGroup::DefinitionList definitions(std::initializer_list<int> ids, int volume, bool runUp = false) {
    ParticleGroup::DefinitionList list;
    for (const int id : ids) {
        rapidjson::Document doc;
        const std::string json = R"({"id": )" + std::to_string(id) + R"(, "emitVolume": )" + std::to_string(volume) +
                                 R"(, "lifetime300": 300, "loop": true, "previousEmit": )" +
                                 (runUp ? "true" : "false") + "}";
        doc.Parse(json.c_str());
        RefPtr<AnimeParticleData> d = AnimeParticleData::create(doc);
        list.set(d->getId(), d);
    }
    return list;
}

class ParticleBudgetTest : public objecttest::ObjectFixture {
protected:
    void TearDown() override {
        groups.clear();
        filler.release();
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }
    ParticleGroup* show(const ParticleGroup::DefinitionList& list, int id) {
        RefPtr<ParticleGroup> group =
            ParticleGroup::create(nullptr, 1, 1, id, engine::Vec2(), 0, 300, true, list, false, nullptr);
        groups.push_back(group);
        return group.get();
    }
    // Takes the scene's particles but room for that many.
    void leaveRoomFor(int64_t particles) {
        SceneBudget& budget = *scene->getBudget();
        filler.release();
        const int64_t taken = SceneBudget::PARTICLES - budget.getParticles() - particles;
        filler = budget.takeParticles(taken - SceneBudget::EMITTER_PARTICLES, 0, 0);
        ASSERT_EQ(filler.getAmount(), taken);
    }

    std::vector<RefPtr<ParticleGroup>> groups;
    SceneBudget::Share filler;
};

TEST_F(ParticleBudgetTest, EmittersPastTheScenesParticlesAreLeftOut) {
    SceneBudget& budget = *scene->getBudget();
    const int64_t emitter = SceneBudget::emitterParticles(10);
    ASSERT_EQ(emitter, 42);
    leaveRoomFor(2 * emitter);

    testsupport::WarningCapture log;
    ParticleGroup* inside = show(definitions({1, 2}, 10), 3);
    EXPECT_EQ(inside->getLayerList().size(), 2u);
    EXPECT_EQ(inside->getLayerList()[0]->getBudgetParticles(), emitter);
    EXPECT_EQ(budget.getParticles(), SceneBudget::PARTICLES);
    EXPECT_TRUE(log.lines.empty()) << log.all();

    // One past: the effect is shown without the emitter, and says so once.
    ParticleGroup* past = show(definitions({4, 5}, 0), 6);
    EXPECT_TRUE(past->getLayerList().empty());
    ASSERT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_NE(log.lines.front().find("scene 1: emitter 5 of particle effect 6 (0 particles) is not made, nor any "
                                     "further one while the scene's emitters would hold more than 524288 particles"),
              std::string::npos)
        << log.lines.front();
    EXPECT_TRUE(past->isStopped());

    // Through the manager the same; no second line.
    ParticleManager* manager = ParticleManager::getInstance();
    ParticleGroup* managed = manager->addParticle(nullptr, 1, 1, 7, engine::Vec2(), 0, 300, true,
                                                  definitions({8}, 1), false, nullptr);
    ASSERT_NE(managed, nullptr);
    EXPECT_TRUE(managed->getLayerList().empty());
    EXPECT_EQ(log.lines.size(), 1u) << log.all();

    // The emitters that go give their particles back.
    groups.clear();
    EXPECT_EQ(budget.getParticles(), SceneBudget::PARTICLES - 2 * emitter);
    ParticleGroup* again = show(definitions({9}, 10), 10);
    EXPECT_EQ(again->getLayerList().size(), 1u);
}

TEST_F(ParticleBudgetTest, AnEmitterNoneCanHoldIsRefusedByItsCountNotTheBudget) {
    SceneBudget& budget = *scene->getBudget();
    testsupport::WarningCapture log;
    // Refused as it is read: the emitter is made without particles, and
    // the scene's budget is charged only what any emitter counts.
    for (const int volume : {-5, 2097152}) {
        SCOPED_TRACE(volume);
        ParticleGroup* group = show(definitions({1}, volume), 2);
        ASSERT_LE(group->getLayerList().size(), 1u);
        if (!group->getLayerList().empty()) {
            EXPECT_EQ(group->getLayerList()[0]->getParticleCount(), 0);
        }
        EXPECT_LE(budget.getParticles(), SceneBudget::EMITTER_PARTICLES);
        groups.clear();
    }
    EXPECT_EQ(log.count("\"emitVolume\" -5 is outside 0 to 1048576; read as 0"), 1) << log.all();
    EXPECT_EQ(log.count("\"emitVolume\" 2097152 is outside 0 to 1048576; read as 0"), 1) << log.all();
    EXPECT_EQ(log.count("is not made"), 0) << log.all();
}

// An emitter that starts as if it had run a cycle steps its particles
// along one step a particle when it is small, and in a bounded number of
// steps when it is large: every step moves every live particle, so a step
// a particle would take the square of the count (minutes for 262144, which
// the scene's budget allows).
TEST_F(ParticleBudgetTest, AnEmittersRunUpTakesABoundedNumberOfSteps) {
    for (const int volume : {90, 262144}) {
        SCOPED_TRACE(volume);
        const testsupport::ResourceMeter meter;
        ParticleGroup* group = show(definitions({1}, volume, true), 2);
        ASSERT_EQ(group->getLayerList().size(), 1u);
        const int live = group->getLayerList()[0]->getParticleCount();
        // A whole cycle's particles, but for the first step's (one
        // particle, or a 256th of them), whose life is up.
        EXPECT_GE(live, volume - std::max(1, volume / 256));
        EXPECT_LE(live, volume);
        EXPECT_LT(meter.elapsedCpuSeconds(), 20.0);
        groups.clear();
    }
}

}  // namespace
