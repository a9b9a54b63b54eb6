// A shown particle effect on the object tests' scene: its emitters' order
// and parents, following the hero, the duration count-down, the pause rule
// and the group operations. No window needed.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "../object/ObjectTestSupport.h"
#include "animation/Player.h"
#include "data/Vertex4.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/TextureCache.h"
#include "presentation/ParticleGroup.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using zerv::ParticleGroup;
using zerv::data::AnimeParticleData;

// Definitions by id, in the given order.
ParticleGroup::DefinitionList definitions(std::initializer_list<std::string> jsons) {
    ParticleGroup::DefinitionList list;
    for (const std::string& json : jsons) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        RefPtr<AnimeParticleData> d = AnimeParticleData::create(doc);
        // The definition goes into the list under its own id, and the list outlives doc, which is
        // gone at the end of each turn.
        list.set(d->getId(), d);
    }
    return list;
}

// Loops for ever, one particle of 1 s every 0.1 s.
const char* const kSteady = R"({"id": 1, "emitVolume": 10, "lifetime300": 300, "loop": true})";

// A player whose connection points are valid and on the back side as the
// test says.
class PointPlayer : public zerv::Player {
public:
    // The qualified call sets up the node part alone, so the player has no animation behind it and
    // its two answers come from the flags below.
    PointPlayer() { engine::Node::init(); }
    bool getTimelineValid(int) const override { return valid; }
    bool getTimelineBackside(int) const override { return backside; }
    bool valid = true;
    bool backside = false;
};

// An object with connection point 2 at an engine position while shown.
class PointObject : public zerv::Object {
public:
    PointObject() { engine::Node::init(); }
    zerv::Player* getPlayer() const override { return player.get(); }
    // Stands in for the animation's lookup: only kind 3 with id 2 is answered, and only while
    // shown is set. On false, quad is left as the caller passed it. All four corners are the same
    // point, so the quad has no extent and its middle is the point itself.
    bool getTimeline(int kind, int id, zerv::Vertex4& quad) const override {
        if (kind != 3 || id != 2 || !shown) return false;
        quad = zerv::Vertex4(point, point, point, point);
        return true;
    }
    RefPtr<PointPlayer> player = engine::makeRef<PointPlayer>();
    Vec2 point;
    bool shown = true;
};

// Keeps a reference to each group a test makes, so the bare pointers that make returns stay good
// until TearDown, even when a test calls remove or deleteParticle on the group.
class ParticleGroupTest : public objecttest::ObjectFixture {
protected:
    void TearDown() override {
        // The groups go first, while the scene whose nodes carry their emitters still stands; the
        // texture cache goes last, after its possible users.
        groups.clear();
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }
    // The effect always belongs to layer 1 of scene 1 and has the id 3. The defaults give a free,
    // unlimited effect without adjustment or connection point, so a test names only what it
    // departs from.
    ParticleGroup* make(engine::Node* follow, const ParticleGroup::DefinitionList& list, float duration300 = 300,
                        bool unlimited = true, const Vec2& adjust = Vec2(), int connectionId = 0,
                        bool forceBack = false) {
        RefPtr<ParticleGroup> group =
            ParticleGroup::create(follow, 1, 1, 3, adjust, connectionId, duration300, unlimited, list, forceBack,
                                  nullptr);
        groups.push_back(group);
        return group.get();
    }
    // Scene y runs downwards and engine y upwards. With the scene 480 high, scene (310, 120)
    // becomes engine (310, 360).
    static Vec2 engineAt(const Vec2& scene) { return Vec2(scene.x, objecttest::kSceneHeight - scene.y); }

    std::vector<RefPtr<ParticleGroup>> groups;
};

TEST_F(ParticleGroupTest, DefinitionsAreBuiltInReverseAndDrawnInDictionaryOrder) {
    ParticleGroup* group = make(nullptr, definitions({R"({"id": 7, "emitVolume": 1})", R"({"id": 3, "emitVolume": 1})",
                                                      R"({"id": 5, "emitVolume": 1, "addMode": true})"}));
    ASSERT_EQ(group->getLayerList().size(), 3u);
    // The definitions went in as 7, 3, 5 and are built from the last to the first, so index 0
    // holds 5 and index 2 holds 7. Other tests here rely on this too: with two definitions, the
    // second is getLayerList()[0].
    const int expected[] = {5, 3, 7};
    for (int i = 0; i < 3; ++i) {
        const zerv::Particle& emitter = *group->getLayerList()[static_cast<size_t>(i)];
        // The emitter's id is its place in the built list; the definition's id has to be asked of
        // its data.
        EXPECT_EQ(emitter.getId(), i);
        EXPECT_EQ(static_cast<int>(emitter.getAnimeParticleData()->getId()), expected[i]);
        EXPECT_FALSE(emitter.getStopped());  // started at once
        EXPECT_EQ(emitter.getSceneLayerId(), 1);
    }
    // A free effect: the additive emitter on the additive-particle node, the
    // others in front of the objects, the first definition added last.
    EXPECT_EQ(group->getLayerList()[0]->getParent(), layer->getAdditiveParticleNode());
    const auto& front = layer->getObjectFrontNode()->getChildren();
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front.back().get(), group->getLayerList()[2].get());
}

TEST_F(ParticleGroupTest, NoDefinitionsIsStoppedAtOnce) {
    ParticleGroup* group = make(nullptr, {});
    EXPECT_TRUE(group->isStopped());
    EXPECT_TRUE(group->isUnlimited());
    // The unlimited flag is the one passed to create; having no emitters, and so being stopped,
    // does not change it.
    ParticleGroup* limited = make(nullptr, {}, 300, false);
    EXPECT_FALSE(limited->isUnlimited());
    limited->deleteParticle();  // nothing to do
}

TEST_F(ParticleGroupTest, TheDurationEndsTheEmissionAndTheLastParticleTheEffect) {
    // duration300 150: half a second of scaled time.
    ParticleGroup* group = make(nullptr, definitions({kSteady}), 150, false);
    zerv::Particle& emitter = *group->getLayerList()[0];
    EXPECT_FALSE(group->isUnlimited());
    // Each step of 0.1 s takes 30 off the duration: 150, 120, 90, 60, 30. The fifth step, below,
    // brings it to 0 and ends the emission.
    for (int i = 0; i < 4; ++i) group->update(0.1f);
    EXPECT_TRUE(emitter.isActive());
    EXPECT_FLOAT_EQ(group->getDuration300(), 30.0f);
    group->update(0.1f);
    EXPECT_FLOAT_EQ(group->getDuration300(), 0.0f);
    EXPECT_FALSE(emitter.isActive());
    const int alive = emitter.getParticleCount();
    // One particle is due every 0.1 s, so about five are out by now; the bound leaves one to
    // rounding and to the order of emission and count-down.
    EXPECT_GE(alive, 4);
    EXPECT_FALSE(group->isStopped());  // its particles still fly
    group->update(0.1f);
    EXPECT_EQ(emitter.getParticleCount(), alive);  // nothing new
    // The youngest particle was born no later than 0.5 s and lives 1 s. Ten more steps reach 1.6
    // s, enough for the last one to die.
    for (int i = 0; i < 10 && !group->isStopped(); ++i) group->update(0.1f);
    EXPECT_EQ(emitter.getParticleCount(), 0);
    EXPECT_TRUE(group->isStopped());
}

TEST_F(ParticleGroupTest, AFollowingEffectMovesWithItsObject) {
    zerv::Object* hero = placedBy(*layer, objecttest::PART_HERO);
    ASSERT_NE(hero, nullptr);
    ParticleGroup* group =
        make(hero, definitions({kSteady, R"({"id": 2, "emitVolume": 1, "addMode": true})"}), 300, true, {10, 20});
    EXPECT_EQ(group->getFollowTarget(), hero);
    zerv::Particle& additive = *group->getLayerList()[0];
    zerv::Particle& plain = *group->getLayerList()[1];
    EXPECT_EQ(plain.getParent(), hero);
    EXPECT_EQ(plain.getLocalZOrder(), ParticleGroup::Z_FRONT);
    EXPECT_EQ(additive.getParent(), layer->getAdditiveParticleNode());
    // In place from creation, before any update: the hero stands at scene (300, 100) and the
    // adjustment adds (10, 20). The position is an absolute engine one although the emitter is the
    // hero's child.
    EXPECT_EQ(plain.getPosition(), engineAt({310, 120}));

    hero->setPosition(200, 50);
    // The update carries the move to both emitters, including the additive one, which is no child
    // of the hero: (200, 50) plus (10, 20) is (210, 70).
    group->update(0.1f);
    EXPECT_EQ(plain.getPosition(), engineAt({210, 70}));
    EXPECT_EQ(additive.getPosition(), engineAt({210, 70}));
    EXPECT_FALSE(plain.isPaused());
    EXPECT_EQ(plain.getParticleCount(), 1);
}

TEST_F(ParticleGroupTest, AMissingConnectionPointPausesEmissionsAtTheAdjustedPlace) {
    // The hero's animation has no connection point 2.
    zerv::Object* hero = placedBy(*layer, objecttest::PART_HERO);
    ParticleGroup* group = make(hero, definitions({kSteady}), 300, true, {10, 20}, 2);
    zerv::Particle& emitter = *group->getLayerList()[0];
    for (int i = 0; i < 5; ++i) group->update(0.1f);
    // The place is the adjustment alone, not the hero's position plus it, which would be (310,
    // 120). Five steps would have given about five particles had the emission not been paused.
    EXPECT_EQ(emitter.getPosition(), engineAt({10, 20}));
    EXPECT_TRUE(emitter.isPaused());
    EXPECT_EQ(emitter.getParticleCount(), 0);
}

TEST_F(ParticleGroupTest, AConnectionPointIsFollowedWhileItIsShownAndValid) {
    RefPtr<PointObject> object = engine::makeRef<PointObject>();
    object->setPosition(100, 100);
    object->point = engineAt({150, 80});
    ParticleGroup* group = make(object.get(), definitions({kSteady}), 300, true, {10, 10}, 2);
    zerv::Particle& emitter = *group->getLayerList()[0];
    // A found point is taken as it is: neither the object's position (100, 100) nor the adjustment
    // (10, 10) is added to it.
    EXPECT_EQ(emitter.getPosition(), engineAt({150, 80}));
    group->update(0.1f);
    EXPECT_FALSE(emitter.isPaused());
    EXPECT_EQ(emitter.getParticleCount(), 1);

    object->player->valid = false;
    object->point = engineAt({160, 90});
    group->update(0.1f);
    // This is the new point, though it happens to equal the old one plus the adjustment. An
    // invalid point is still followed; it only pauses the emission, and the particle already out
    // lives on.
    EXPECT_EQ(emitter.getPosition(), engineAt({160, 90}));
    EXPECT_TRUE(emitter.isPaused());
    EXPECT_EQ(emitter.getParticleCount(), 1);

    // Gone: the emitters stand at the adjustment itself.
    object->player->valid = true;
    // The player's answer is valid again, so the pause below can only come from getTimeline
    // finding no point.
    object->shown = false;
    group->update(0.1f);
    EXPECT_EQ(emitter.getPosition(), engineAt({10, 10}));
    EXPECT_TRUE(emitter.isPaused());
    // The object is a local and is released before TearDown clears the groups, so the emitters are
    // taken off it while it still exists.
    group->remove();
}

TEST_F(ParticleGroupTest, EmittersGoBehindTheObjectWhileItsConnectionPointIsOnTheBackSide) {
    RefPtr<PointObject> object = engine::makeRef<PointObject>();
    object->player->backside = true;
    ParticleGroup* group = make(object.get(), definitions({kSteady, R"({"id": 2, "emitVolume": 1, "addMode": true})"}),
                                300, true, {}, 2);
    zerv::Particle& additive = *group->getLayerList()[0];
    zerv::Particle& plain = *group->getLayerList()[1];
    // The side is read at creation already, without an update.
    EXPECT_TRUE(group->getTargetObjctBackside());
    EXPECT_EQ(plain.getLocalZOrder(), ParticleGroup::Z_BEHIND);
    // The side decides only the order among the object's children; the additive emitter stays on
    // the layer's node, with z order 0 on either side.
    EXPECT_EQ(additive.getParent(), layer->getAdditiveParticleNode());
    object->player->backside = false;
    group->updateBackside();
    EXPECT_EQ(plain.getLocalZOrder(), ParticleGroup::Z_FRONT);
    EXPECT_EQ(additive.getLocalZOrder(), 0);
    group->remove();
}

TEST_F(ParticleGroupTest, TheAfterImageProgramIsSharedByTheEmittersUntilTheEffectIsDeleted) {
    ParticleGroup* group = make(nullptr, definitions({kSteady, R"({"id": 2, "emitVolume": 1})"}));
    group->setAfterimageAlpha(0.5f);  // nothing yet
    group->setShaderAfterimage();
    engine::GLProgramState* state = group->getShaderStateAfterimage();
    // The skip leaves the test here, as everything below reads the state's uniforms.
    if (!state) GTEST_SKIP() << "the after-image program cannot be made here";
    // With one state for all the emitters, a uniform set once through the group reaches each of
    // them.
    for (const auto& emitter : group->getLayerList()) EXPECT_EQ(emitter->getGLProgramState(), state);
    group->setShaderAfterimage();  // once per group
    EXPECT_EQ(group->getShaderStateAfterimage(), state);
    group->setAfterimageColor({255, 0, 51, 255});
    group->setAfterimageAlpha(0.25f);
    const engine::UniformValue* color = state->getUniformValue("RgbaColor");
    ASSERT_NE(color, nullptr);
    // Colour bytes are divided by 255: 255 gives 1 and 51 gives 0.2. The alpha set through
    // setAfterimageAlpha has a uniform of its own, so the colour's fourth part stays 1.
    EXPECT_FLOAT_EQ(color->getFloat(0), 1.0f);
    EXPECT_FLOAT_EQ(color->getFloat(2), 0.2f);
    EXPECT_FLOAT_EQ(color->getFloat(3), 1.0f);
    ASSERT_NE(state->getUniformValue("Alpha"), nullptr);
    EXPECT_FLOAT_EQ(state->getUniformValue("Alpha")->getFloat(), 0.25f);
    group->deleteParticle();
    EXPECT_EQ(group->getShaderStateAfterimage(), nullptr);
}

TEST_F(ParticleGroupTest, AFreeEffectEmitsUnlessItsPauseFlagIsSet) {
    ParticleGroup* group = make(nullptr, definitions({kSteady}), 300, true, {40, 30});
    zerv::Particle& emitter = *group->getLayerList()[0];
    group->update(0.1f);
    // Without an object to follow, the adjustment is the scene position itself.
    EXPECT_EQ(emitter.getPosition(), engineAt({40, 30}));
    EXPECT_EQ(emitter.getParticleCount(), 1);
    group->setPauseEmissionFlag(true);
    for (int i = 0; i < 3; ++i) group->update(0.1f);
    EXPECT_TRUE(emitter.isPaused());
    // The pause stops new particles only; the one already out stays, being far from the end of its
    // 1 s life.
    EXPECT_EQ(emitter.getParticleCount(), 1);
}

TEST_F(ParticleGroupTest, AForcedBackEffectSitsBehindItsObjectWithoutFollowingIt) {
    zerv::Object* hero = placedBy(*layer, objecttest::PART_HERO);
    ParticleGroup* group = make(hero, definitions({kSteady}), 300, true, {5, 6}, 0, true);
    zerv::Particle& emitter = *group->getLayerList()[0];
    // The hero is the parent but not the follow target, so the adjustment is not added to the
    // hero's position: the emitter stands at scene (5, 6), not (305, 106).
    EXPECT_EQ(group->getFollowTarget(), nullptr);
    EXPECT_EQ(emitter.getParent(), hero);
    EXPECT_EQ(emitter.getLocalZOrder(), ParticleGroup::Z_BEHIND);
    EXPECT_EQ(emitter.getPosition(), engineAt({5, 6}));
}

TEST_F(ParticleGroupTest, OperationsReachEveryEmitter) {
    ParticleGroup* group = make(nullptr, definitions({kSteady, R"({"id": 2, "emitVolume": 5, "lifetime300": 300})"}));
    group->changeProccess(ParticleGroup::PAUSE, false);
    for (const auto& emitter : group->getLayerList()) EXPECT_TRUE(emitter->getPaused());
    group->changeProccess(ParticleGroup::PLAY, false);
    for (const auto& emitter : group->getLayerList()) EXPECT_FALSE(emitter->getPaused());
    group->update(0.5f);
    // Index 1 is kSteady, the first definition, with about five particles due after half a second.
    EXPECT_GT(group->getLayerList()[1]->getParticleCount(), 0);

    group->deleteParticle();
    for (const auto& emitter : group->getLayerList()) EXPECT_FALSE(emitter->isVisible());
    // deleteParticle hides the emitters at once, but the particles are checked only after an
    // update. At 0.01 s it is too short for them to die of age or for kSteady's next one to fall
    // due.
    group->update(0.01f);
    for (const auto& emitter : group->getLayerList()) EXPECT_EQ(emitter->getParticleCount(), 0);

    group->changeProccess(ParticleGroup::STOP, true);
    EXPECT_TRUE(group->isStopped());
    group->changeProccess(ParticleGroup::PLAY, false);
    EXPECT_FALSE(group->isStopped());

    // remove empties the layer list, so this reference keeps the emitter alive for the parent
    // check afterwards.
    RefPtr<zerv::Particle> first = group->getLayerList()[0];
    group->remove();
    EXPECT_TRUE(group->getLayerList().empty());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_TRUE(layer->getObjectFrontNode()->getChildren().empty());
}

TEST_F(ParticleGroupTest, AMenuEffectStandsOnTheMenuLayer) {
    // Created directly because make is fixed to scene 1. With the menu's scene id, the layer
    // number 1 is looked up among the menu layers instead of the scene's own.
    RefPtr<ParticleGroup> group = ParticleGroup::create(nullptr, zerv::Scene::MENU_SCENE_ID, 1, 0, Vec2(1, 2), 0,
                                                        300, true, definitions({kSteady}), false, nullptr);
    // Held with the others so that TearDown releases it before the scene goes.
    groups.push_back(group);
    zerv::SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(group->getLayerList()[0]->getParent(), menu->getObjectFrontNode());
    EXPECT_EQ(group->getSceneData(), menu->getSceneData());
}

}  // namespace
