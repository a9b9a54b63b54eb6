// The particle manager on the object tests' scene: the "of followed"
// operations, stopping with detach, disabled layers, game speed, layer
// visibility, and an emitter that changes parents without exit and enter
// events. No window needed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "../object/ObjectTestSupport.h"
#include "engine/render/TextureCache.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"
#include "scene/SceneGameSpeed.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using zerv::ParticleGroup;

// Runs the particle manager on a hero and a crate placed in a real scene layer, stepping it by
// hand and reading back its group list, remaining durations and emitters. The tests create their
// groups through one fixture helper, which builds a fresh list holding the single definition
// parsed here, stored under the id it carries. Groups belong to the manager's list and can leave
// it during an update or a removal, so a test that reads a group or emitter past that point takes
// its own reference first.
ParticleGroup::DefinitionList definitions(const char* json) {
    ParticleGroup::DefinitionList list;
    rapidjson::Document doc;
    doc.Parse(json);
    RefPtr<zerv::data::AnimeParticleData> d = zerv::data::AnimeParticleData::create(doc);
    list.set(d->getId(), d);
    return list;
}

// Loops for ever, one particle of 1 s every 0.1 s.
const char* const kSteady = R"({"id": 1, "emitVolume": 10, "lifetime300": 300, "loop": true})";
// A group added with this scene id counts as a menu effect: disabled layers do not freeze it, and
// it runs at the menu time scale.
constexpr int kMenuScene = zerv::Scene::MENU_SCENE_ID;

class HalfSpeedEffects : public zerv::SceneGameSpeed {
public:
    // The three kinds get different factors, so an effect scaled by the wrong kind ends at a
    // visibly different duration.
    float getTimeScale(Type type, const zerv::Object*) const override {
        return type == Type::Effect ? 0.5f : type == Type::Menu ? 0.25f : 1.0f;
    }
};

class ParticleManagerTest : public objecttest::ObjectFixture {
protected:
    // The base set-up comes first because it makes the layer that is searched here. A failed
    // assertion in SetUp keeps the test body from running with null objects.
    void SetUp() override {
        ObjectFixture::SetUp();
        particles = ParticleManager::getInstance();
        hero = placedBy(*layer, objecttest::PART_HERO);
        crate = placedBy(*layer, objecttest::PART_CRATE);
        ASSERT_TRUE(hero && crate);
    }
    void TearDown() override {
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }
    // The id is what the "of followed" operations match, and is separate from the definition's own
    // id 1. Durations are in 1/300 s, so the default 300 is one second; tests that watch the
    // duration run down pass false for unlimited.
    ParticleGroup* add(engine::Node* follow, int id, int sceneId = 1, int layerId = 1, float duration300 = 300,
                       bool unlimited = true) {
        return particles->addParticle(follow, sceneId, layerId, id, Vec2(), -1, duration300, unlimited,
                                      definitions(kSteady), false, follow);
    }
    bool listed(const ParticleGroup* group) const { return particles->existsParticleGroup(group); }

    // Borrowed pointers, looked up again for each test; the fixture does not release them.
    ParticleManager* particles = nullptr;
    zerv::Object* hero = nullptr;
    zerv::Object* crate = nullptr;
};

TEST_F(ParticleManagerTest, RemovingByFollowedNodeAndIdTakesOnlyThoseEffects) {
    // Both effects carry id 3, so only the followed node tells them apart.
    ParticleGroup* heroEffect = add(hero, 3);
    ParticleGroup* crateEffect = add(crate, 3);
    ASSERT_TRUE(heroEffect && crateEffect);
    EXPECT_EQ(particles->getParticleArray(hero).size(), 1u);

    particles->removeParticlesOfFollowed(hero, 4);
    EXPECT_EQ(particles->getParticleGroupList().size(), 2u) << "no effect with id 4";
    // -2 matches every id, yet with no followed node nothing is removed.
    particles->removeParticlesOfFollowed(nullptr, -2);
    EXPECT_EQ(particles->getParticleGroupList().size(), 2u);
    particles->removeParticlesOfFollowed(hero, -2);
    EXPECT_FALSE(listed(heroEffect));
    EXPECT_TRUE(listed(crateEffect));
    EXPECT_TRUE(particles->getParticleArray(hero).empty());
}

TEST_F(ParticleManagerTest, StoppingWithDetachLeavesTheLiveParticlesFlyingUntilTheyAreDone) {
    // Holds the group past its removal from the manager's list, since the emitter reference below
    // points into it.
    RefPtr<ParticleGroup> group = add(hero, 3);
    ASSERT_TRUE(group);
    // Half a second of emission, while a particle lives for one: none has died yet when the count
    // is taken.
    for (int i = 0; i < 5; ++i) particles->update(0.1f);
    zerv::Particle& emitter = *group->getLayerList()[0];
    const int alive = emitter.getParticleCount();
    ASSERT_GT(alive, 0);

    particles->stopEmitteParticlesOfFollowed(hero, 3, false, true);
    EXPECT_EQ(group->getFollowTarget(), nullptr);
    EXPECT_EQ(emitter.getParticleCount(), alive) << "live particles stay";
    EXPECT_TRUE(listed(group.get()));
    // 0.1 s is the emission interval, so an emitter still at work would add a particle in this
    // step.
    particles->update(0.1f);
    EXPECT_TRUE(listed(group.get()));
    EXPECT_LE(emitter.getParticleCount(), alive) << "no new particles";
    // Two seconds at most, twice a particle's life; the bound makes a group that never leaves fail
    // the test instead of hanging it.
    for (int i = 0; i < 20 && listed(group.get()); ++i) particles->update(0.1f);
    EXPECT_FALSE(listed(group.get())) << "leaves once its particles are gone";
}

TEST_F(ParticleManagerTest, ADisabledLayerFreezesSceneEffectsButNotMenuEffects) {
    // The two groups differ only in scene id and share layer 1, so the disabled layer alone would
    // stop both.
    ParticleGroup* sceneEffect = add(nullptr, 1, 1, 1, 300, false);
    ParticleGroup* menuEffect = add(nullptr, 1, kMenuScene, 1, 300, false);
    ASSERT_TRUE(sceneEffect && menuEffect);
    particles->getDisabledLayerIdList() = {1};
    // 0.6 s would take 180 off the duration at normal speed; the frozen group must still have
    // exactly 300.
    for (int i = 0; i < 6; ++i) particles->update(0.1f);
    EXPECT_FLOAT_EQ(sceneEffect->getDuration300(), 300.0f);
    EXPECT_LT(menuEffect->getDuration300(), 300.0f);

    // Clearing the manager also empties the disabled list, so layer 1 of a later scene does not
    // start frozen.
    particles->removeAllParticles();
    EXPECT_TRUE(particles->getParticleGroupList().empty());
    EXPECT_TRUE(particles->getDisabledLayerIdList().empty());
}

TEST_F(ParticleManagerTest, GameSpeedScalesSceneEffectsByTheEffectKindAndMenuOnesByTheMenuKind) {
    // This temporary reference ends with the statement; after it only a reference held by the
    // scene can keep the object alive.
    scene->setGameSpeed(engine::makeRef<HalfSpeedEffects>().get());
    ParticleGroup* sceneEffect = add(nullptr, 1, 1, 1, 300, false);
    ParticleGroup* menuEffect = add(nullptr, 1, kMenuScene, 1, 300, false);
    ASSERT_TRUE(sceneEffect && menuEffect);
    // One second of frames: the scene effect loses 300 * 0.5 = 150, the menu effect 300 * 0.25 =
    // 75, leaving 225.
    for (int i = 0; i < 60; ++i) particles->update(objecttest::kFrame);
    EXPECT_NEAR(sceneEffect->getDuration300(), 150.0f, 0.01f) << "one second at half speed";
    EXPECT_NEAR(menuEffect->getDuration300(), 225.0f, 0.01f);
    for (int i = 0; i < 60; ++i) particles->update(objecttest::kFrame);
    EXPECT_NEAR(sceneEffect->getDuration300(), 0.0f, 0.01f) << "two seconds in all";
}

TEST_F(ParticleManagerTest, VisibilityGoesByLayerIdInEveryScene) {
    // Two groups share layer 2 in different scenes, and the third shares the scene of the first
    // but not its layer, so each id is tested on its own.
    ParticleGroup* layer2 = add(nullptr, 1, 1, 2);
    ParticleGroup* menuLayer2 = add(nullptr, 1, kMenuScene, 2);
    ParticleGroup* layer1 = add(nullptr, 1, 1, 1);
    ASSERT_TRUE(layer2 && menuLayer2 && layer1);
    particles->setVisible(2, false);
    EXPECT_FALSE(layer2->getLayerList()[0]->isVisible());
    EXPECT_FALSE(menuLayer2->getLayerList()[0]->isVisible());
    EXPECT_TRUE(layer1->getLayerList()[0]->isVisible());
}

TEST_F(ParticleManagerTest, ADetachedEmitterMovesToTheObjectSetNodeWithoutExitAndEnter) {
    // Entering the layer sets the hero running, and with it the emitter added below; the running
    // checks depend on it.
    layer->onEnter();
    ParticleGroup* group = add(hero, 3);
    ASSERT_TRUE(group);
    RefPtr<zerv::Particle> emitter = group->getLayerList()[0];
    ASSERT_EQ(emitter->getParent(), hero);
    ASSERT_TRUE(emitter->isRunning());
    for (int i = 0; i < 3; ++i) particles->update(0.1f);
    const int alive = emitter->getParticleCount();
    // Counts both events. The callbacks are set only after the emitter has entered with its first
    // parent, so that entry is not counted.
    int events = 0;
    emitter->setOnExitCallback([&] { ++events; });
    emitter->setOnEnterCallback([&] { ++events; });

    particles->detachParticlesOfFollowed(hero, -2);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(emitter->getParent(), layer->getObjectSetNode());
    // Taking over the hero's z order keeps the emitter at the hero's depth among its new siblings.
    EXPECT_EQ(emitter->getLocalZOrder(), hero->getLocalZOrder());
    EXPECT_TRUE(emitter->isRunning());
    EXPECT_TRUE(hero->isRunning());
    EXPECT_TRUE(layer->getObjectSetNode()->isRunning());
    EXPECT_EQ(emitter->getParticleCount(), alive);
    EXPECT_EQ(group->getFollowTarget(), nullptr);
    EXPECT_TRUE(group->getPauseEmissionFlag());
    particles->update(0.1f);
    EXPECT_TRUE(listed(group)) << "its particles carry on";
    // The callbacks refer to a local counter and would fire when the layer exits, so they are
    // cleared before that.
    emitter->setOnExitCallback(nullptr);
    emitter->setOnEnterCallback(nullptr);
    layer->onExit();
}

}  // namespace
