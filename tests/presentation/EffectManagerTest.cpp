// Effect animations on the object tests' scene: their end tests, following
// an object or standing behind it, removal by object and animation, layer
// fades, disabled layers and game speed. No window needed.
#include <gtest/gtest.h>

#include <string>

#include "../object/ObjectTestSupport.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "app/BaseLayer.h"
#include "data/ProjectData.h"
#include "engine/render/TextureCache.h"
#include "presentation/EffectAnimation.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"
#include "scene/SceneGameSpeed.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using zerv::EffectAnimation;

// Ids the tests look animations up by. The two effects must keep the ids written in the text of
// effectProject(), while HERO_ANIM is not added there and serves as the animation that is refused
// for not being an effect.
enum AnimationIds : int {
    TWICE = 30,    // effect: two frames of 30 / 300 s, played twice
    ENDLESS = 31,  // effect: the same, looping for ever
    HERO_ANIM = 10,
};

// The object tests' project with two effect animations.
std::string effectProject() {
    // The effects go in right behind the opening bracket of the animation list, and their text
    // ends in a comma because the list's own entries follow. The anchor has to match the project
    // text to the space: if it were not found, npos plus the anchor's length would wrap round to a
    // small index and the text would land near the start.
    std::string text = objecttest::kProject;
    const std::string anchor = "\"animationList\": [";
    text.insert(text.find(anchor) + anchor.size(), R"(
    {"id": 30, "name": "twice", "folder": false, "type": 1, "frameCount300": 60, "loopCount": 2,
     "frameList": [{"id": 1, "frameCount300": 30}, {"id": 2, "frameCount300": 30}],
     "resourceInfo": {"id": 1, "image": true, "imageId": 1}},
    {"id": 31, "name": "endless", "folder": false, "type": 1, "frameCount300": 60, "infiniteLoop": true,
     "frameList": [{"id": 1, "frameCount300": 30}, {"id": 2, "frameCount300": 30}],
     "resourceInfo": {"id": 1, "image": true, "imageId": 1}},)");
    return text;
}

// Effects scaled by half, menu layers by a quarter.
class SlowEffects : public zerv::SceneGameSpeed {
public:
    // The object is not looked at, so the kind alone decides. With a frame of 5 / 300 s, an effect
    // moves on by 2.5 units, a menu effect by 1.25 and anything else by the full 5.
    float getTimeScale(Type type, const zerv::Object*) const override {
        return type == Type::Effect ? 0.5f : type == Type::Menu ? 0.25f : 1.0f;
    }
};

// Adds the two effect animations to the object scene and keeps the effect manager and the hero at
// hand. The project, the scene and its layer come from the base fixture.
class EffectManagerTest : public objecttest::ObjectFixture {
protected:
    const char* projectText() const override {
        // Static, because the caller gets a bare pointer into the string, which has to stay valid
        // after the return. The text is put together once for all tests.
        static const std::string text = effectProject();
        return text.c_str();
    }
    void SetUp() override {
        // The base fixture goes first: placedBy() searches the layer, and animation() reads the
        // project, that it provides.
        ObjectFixture::SetUp();
        effects = EffectManager::getInstance();
        hero = placedBy(*layer, objecttest::PART_HERO);
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override {
        // The texture cache is dropped only after the base fixture has taken its scene down, so
        // the next test starts with a new cache.
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }
    zerv::data::AnimationData* animation(int id) const { return project->getAnimationData(id); }
    // The update (1-based) after which the effect has ended; 0 when it has
    // not within the limit.
    int updatesUntilEnded(EffectAnimation* effect, float dt, int limit = 200) {
        // An update can take the effect out of the manager, which would then release it. This
        // reference keeps it alive for the isDeletable() call that follows.
        const RefPtr<EffectAnimation> keep(effect);
        for (int i = 1; i <= limit; ++i) {
            // The state is read after the update, so an effect that ends in the very first one
            // gives 1. That leaves 0 free to mean that the limit was passed.
            effects->update(dt);
            if (effect->isDeletable()) return i;
        }
        return 0;
    }
    // Gives the motion being played at this moment, or null when the player has no base player. It
    // is fetched again before each update rather than kept across updates.
    static const zerv::AnimationMotion* motionOf(const EffectAnimation& effect) {
        const zerv::BasePlayer* base = effect.getPlayer()->getBasePlayer();
        return base ? base->getCurrentAnimationMotion() : nullptr;
    }

    EffectManager* effects = nullptr;
    zerv::Object* hero = nullptr;
};

TEST_F(EffectManagerTest, ShowTimesEndAtTheirUpdate) {
    // One show time and the range of updates in which it may end. The range is a single update
    // where the duration decides, and wider where the played loops do.
    struct Case {
        const char* what;
        int animationId;
        int duration300;
        float dt;
        int first;  // the earliest update that may end it
        int last;   // the latest
    };
    // A frame of 1/60 s is 5 units of 1/300 s, so 300 units are used up after 300 / 5 = 60
    // updates. TWICE plays 2 x 60 = 120 units, which is 24 updates.
    const Case cases[] = {
        {"0 ends at the first update", ENDLESS, 0, objecttest::kFrame, 1, 1},
        {"0 ends at the first update, dt 0 too", ENDLESS, 0, 0.0f, 1, 1},
        {"300 at 1/60 s ends at the 60th update", ENDLESS, 300, objecttest::kFrame, 60, 60},
        // Two loops of 0.2 s: 24 frames, the end seen the update after.
        {"-1 lasts until all loops are played", TWICE, -1, objecttest::kFrame, 24, 26},
    };
    for (const Case& c : cases) {
        // Held: the update that takes the effect away releases the
        // manager's hold, and the effect is looked at after it.
        const RefPtr<EffectAnimation> effect =
            effects->addEffectAnimation(Vec2(100, 100), 1, c.duration300, animation(c.animationId));
        ASSERT_NE(effect, nullptr) << c.what;
        // A duration of 0 or more is counted down. -1 switches that check off and leaves the end
        // to the loop count.
        EXPECT_EQ(effect->getIsCheckDuration(), c.duration300 >= 0) << c.what;
        // An effect that never ends gives 0 here, which fails the lower bound below because each
        // case starts at 1 or later.
        const int ended = updatesUntilEnded(effect.get(), c.dt);
        EXPECT_GE(ended, c.first) << c.what;
        EXPECT_LE(ended, c.last) << c.what;
        // Ending and removal are two steps: at its end the effect is hidden and marked deletable
        // but stays in the manager's list, and the following update takes it out.
        EXPECT_FALSE(effect->getPlayer()->isVisible()) << c.what;
        EXPECT_TRUE(effects->existsEffect(effect.get())) << c.what << ": taken away at the next update";
        effects->update(objecttest::kFrame);
        EXPECT_FALSE(effects->existsEffect(effect.get())) << c.what;
        // The one reference left is the local one, so neither the manager's list nor a parent node
        // still holds the effect.
        EXPECT_EQ(effect->getReferenceCount(), 1u) << c.what << ": the manager holds it no more";
        EXPECT_EQ(effect->getParent(), nullptr) << c.what;
    }
}

TEST_F(EffectManagerTest, AStoppedEndlessLoopEndsWhenItReachesItsLastFrame) {
    RefPtr<EffectAnimation> effect = effects->addEffectAnimation(Vec2(), 1, -1, animation(ENDLESS));
    ASSERT_TRUE(effect);
    // 100 updates are 500 units, more than eight loops of 60, so an effect that ended with some
    // loop would be noticed.
    EXPECT_EQ(updatesUntilEnded(effect.get(), objecttest::kFrame, 100), 0) << "endless until stopped";
    effect->stopEffect();
    bool reached = false;
    // One loop is 60 / 5 = 12 updates, and one more is allowed for the end to be seen. Stopping
    // does not cut the loop short, it lets the current one finish.
    for (int i = 0; i < 13 && !effect->isDeletable(); ++i) {
        const zerv::AnimationMotion* motion = motionOf(*effect);
        ASSERT_NE(motion, nullptr);
        // Read before the update on purpose. The loop stops once the effect is deletable, so the
        // value left over is the one the ending update found.
        reached = motion->getReachedLastFrame();
        effects->update(objecttest::kFrame);
    }
    EXPECT_TRUE(effect->isDeletable()) << "one loop is 12 frames";
    EXPECT_TRUE(reached) << "ended on the update that saw the last frame reached";
}

TEST_F(EffectManagerTest, AnEffectFollowsTheCentreOrStandsBehindWhereItWasPut) {
    const RefPtr<EffectAnimation> follow =
        effects->addEffectAnimation(hero, Vec2(5, 6), -1, animation(ENDLESS), false);
    const RefPtr<EffectAnimation> back =
        effects->addEffectAnimation(hero, Vec2(50, 60), -1, animation(ENDLESS), true);
    ASSERT_TRUE(follow && back);
    EXPECT_EQ(follow->getParent(), hero);
    // Both effects are children of the hero, and the z order alone puts them before or behind it:
    // 2 for the one that follows, -7 for the one at the back.
    EXPECT_EQ(follow->getLocalZOrder(), 2);
    EXPECT_EQ(back->getParent(), hero);
    EXPECT_EQ(back->getLocalZOrder(), -7);
    EXPECT_TRUE(back->getTargetObjctBackside());
    // The offset of an effect at the back is taken as a scene position and converted, without the
    // hero's centre being added.
    const Vec2 backAt = zerv::Scene::getPositionCocos2dFromScene(Vec2(50, 60));
    EXPECT_EQ(back->getPosition(), backAt);

    // The hero is moved only after both effects were added, so an effect that took its place just
    // once, when added, would fail the check on the following one.
    hero->setPosition(200, 50);
    effects->update(objecttest::kFrame);
    const Vec2 centre = hero->getCenterPosition() + Vec2(5, 6);
    // Following moves the player inside the effect node. For the effect at the back the node
    // carries the position and its player stays at zero.
    EXPECT_EQ(follow->getPlayer()->getPosition(), zerv::Scene::getPositionCocos2dFromScene(centre));
    EXPECT_EQ(back->getPosition(), backAt);
    EXPECT_EQ(back->getPlayer()->getPosition(), Vec2()) << "does not move with its object";
}

TEST_F(EffectManagerTest, AnEffectOnAMissingConnectionPointHidesButKeepsRunning) {
    // The hero's frame has one area, id 1.
    const RefPtr<EffectAnimation> effect =
        effects->addEffectAnimation(hero, Vec2(3, 4), 1, 300, animation(ENDLESS), false);
    ASSERT_NE(effect, nullptr);
    zerv::Vertex4 quad;
    // The corners of the area are written to quad. The effect belongs at the first corner, turned
    // into scene coordinates, plus the offset (3, 4).
    ASSERT_TRUE(hero->getTimeline(3, 1, quad));
    const Vec2 point = zerv::Scene::getPositionSceneFromCocos2d(quad[0]) + Vec2(3, 4);
    // No update has run yet, so the position must already be right when the effect is added.
    EXPECT_EQ(effect->getPlayer()->getPosition(), zerv::Scene::getPositionCocos2dFromScene(point));
    EXPECT_TRUE(effect->getPlayer()->isVisible());

    hero->setDisabled(true);  // no areas at all now
    effects->update(objecttest::kFrame);
    EXPECT_FALSE(effect->getPlayer()->isVisible());
    // One update of 5 units from 300 leaves 295: the missing point hides the player but does not
    // hold the countdown.
    EXPECT_EQ(effect->getDuration300(), 295) << "still running";
    hero->setDisabled(false);
    effects->update(objecttest::kFrame);
    EXPECT_TRUE(effect->getPlayer()->isVisible());
}

TEST_F(EffectManagerTest, RemovalTakesOnlyThatObjectsEffectsOfThatAnimation) {
    zerv::Object* crate = placedBy(*layer, objecttest::PART_CRATE);
    ASSERT_NE(crate, nullptr);
    // Four effects that differ in object or animation, so a removal that compared only one of the
    // two would take too many. The references keep the removed ones readable.
    RefPtr<EffectAnimation> heroTwice =
        effects->addEffectAnimation(hero, Vec2(), -1, animation(TWICE), false);
    RefPtr<EffectAnimation> heroEndless =
        effects->addEffectAnimation(hero, Vec2(), -1, animation(ENDLESS), false);
    RefPtr<EffectAnimation> crateTwice =
        effects->addEffectAnimation(crate, Vec2(), -1, animation(TWICE), false);
    RefPtr<EffectAnimation> placed = effects->addEffectAnimation(Vec2(), 1, -1, animation(TWICE));

    effects->removeEffect(hero, TWICE, true);
    EXPECT_FALSE(effects->existsEffect(heroTwice.get()));
    EXPECT_EQ(heroTwice->getParent(), nullptr);
    EXPECT_EQ(heroTwice->getTargetObject(), nullptr);
    for (EffectAnimation* kept : {heroEndless.get(), crateTwice.get(), placed.get()})
        EXPECT_TRUE(effects->existsEffect(kept));

    EXPECT_EQ(effects->getEffectArray(crate).size(), 1u);
    // Of the three effects left, the hero's endless one and the crate's count for the layer.
    EXPECT_EQ(effects->getEffectArray(layer).size(), 2u) << "the placed effect has no object";
    effects->removeEffectAll(crate, true);
    EXPECT_TRUE(effects->getEffectArray(crate).empty());
    EXPECT_TRUE(effects->getEffectArray(placedBy(*layer, objecttest::PART_CRATE)).empty());
    // The hero's endless effect and the placed one remain once the crate's is gone.
    EXPECT_EQ(effects->getEffectList().size(), 2u);
}

TEST_F(EffectManagerTest, ALayerFadeReachesTheEffectsOfItsObjectsOnly) {
    const RefPtr<EffectAnimation> onHero =
        effects->addEffectAnimation(hero, Vec2(), -1, animation(ENDLESS), false);
    const RefPtr<EffectAnimation> placed = effects->addEffectAnimation(Vec2(), 1, -1, animation(ENDLESS));
    ASSERT_TRUE(onHero && placed);
    // The effect's own alpha and the layer's are stored apart and multiplied when read: 0.8 x 0.5
    // = 0.4.
    onHero->setAlpha(0.8f);
    effects->setAlpha(layer, 0.5f);
    EXPECT_FLOAT_EQ(onHero->getAlpha(), 0.4f);
    // The placed effect is on the same layer but has no object, so the fade passes it by.
    EXPECT_FLOAT_EQ(placed->getAlpha(), 1.0f);
    // Setting the own alpha again must not wipe out the fade: 1.0 x 0.5 = 0.5.
    onHero->setAlpha(1.0f);
    EXPECT_FLOAT_EQ(onHero->getAlpha(), 0.5f) << "the layer's factor is kept";
}

TEST_F(EffectManagerTest, WhatCannotBeShownIsRefused) {
    // Has to exist before the first refused call, or the message about the layer would be missed.
    testsupport::LogCapture log;
    EXPECT_EQ(effects->addEffectAnimation(Vec2(), 7, -1, animation(TWICE)), nullptr) << "no layer 7";
    EXPECT_TRUE(log.contains("no scene layer 7"));
    EXPECT_EQ(effects->addEffectAnimation(Vec2(), 1, -1, animation(HERO_ANIM)), nullptr) << "not an effect";
    EXPECT_EQ(effects->addEffectAnimation(hero, Vec2(), -1, nullptr, false), nullptr);
    // A refusal leaves nothing behind, neither an entry in the manager's list nor a node under the
    // layer where placed effects are hung.
    EXPECT_TRUE(effects->getEffectList().empty());
    EXPECT_TRUE(layer->getObjectFrontNode()->getChildren().empty());
    EXPECT_FALSE(effects->existsEffect(nullptr));
}

TEST_F(EffectManagerTest, ADisabledLayerFreezesItsEffectsButNotThoseOfMenuObjects) {
    zerv::SceneLayer* menu = scene->getMenuLayer(1);
    ASSERT_NE(menu, nullptr);
    zerv::Object* icon = placedBy(*menu, objecttest::PART_MENU);
    ASSERT_NE(icon, nullptr);
    const RefPtr<EffectAnimation> placed = effects->addEffectAnimation(Vec2(), 1, 300, animation(ENDLESS));
    const RefPtr<EffectAnimation> onHero =
        effects->addEffectAnimation(hero, Vec2(), 300, animation(ENDLESS), false);
    const RefPtr<EffectAnimation> onIcon =
        effects->addEffectAnimation(icon, Vec2(), 300, animation(ENDLESS), false);
    ASSERT_TRUE(placed && onHero && onIcon);
    // The menu layer has the same id as the scene layer disabled below. The icon's effect can
    // therefore go on only if the manager tells the two kinds of layer apart, not just their ids.
    ASSERT_EQ(onIcon->getLayerId(), 1);

    effects->getDisabledLayerIdList() = {1};
    for (int i = 0; i < 10; ++i) effects->update(objecttest::kFrame);
    EXPECT_EQ(placed->getDuration300(), 300);
    EXPECT_EQ(onHero->getDuration300(), 300);
    // Ten updates of 5 units: 300 - 50 = 250.
    EXPECT_EQ(onIcon->getDuration300(), 250);

    effects->getDisabledLayerIdList().clear();
    effects->update(objecttest::kFrame);
    // The ten frozen updates are not made up for: the first one after the list is cleared takes
    // just its own 5 units.
    EXPECT_EQ(placed->getDuration300(), 295) << "goes on where it stopped";
}

TEST_F(EffectManagerTest, GameSpeedScalesSceneEffectsByTheEffectKindAndMenuOnesByTheMenuKind) {
    scene->setGameSpeed(engine::makeRef<SlowEffects>().get());
    zerv::Object* icon = placedBy(*scene->getMenuLayer(1), objecttest::PART_MENU);
    ASSERT_NE(icon, nullptr);
    const RefPtr<EffectAnimation> placed = effects->addEffectAnimation(Vec2(), 1, 300, animation(ENDLESS));
    const RefPtr<EffectAnimation> onIcon =
        effects->addEffectAnimation(icon, Vec2(), 300, animation(ENDLESS), false);
    ASSERT_TRUE(placed && onIcon);
    // At half speed an effect of 300 lasts twice as many updates (steps of
    // 2.5, the fraction kept); at a quarter, 1.25 a step.
    EXPECT_EQ(updatesUntilEnded(placed.get(), objecttest::kFrame), 120);
    // The 120 updates counted just above moved this effect too: 120 x 1.25 = 150 units, which
    // leaves 300 - 150 = 150.
    EXPECT_EQ(onIcon->getDuration300(), 150);
}

}  // namespace

namespace {

// The scene's own frames drive both managers: an effect animation placed at
// a position and a particle effect following the hero freeze while layer 1
// is disabled, go on after, and are gone once the scene has ended.
TEST_F(EffectManagerTest, SceneFramesDriveEffectsAndParticlesUntilTheSceneEnds) {
    engine::RefPtr<zerv::BaseLayer> base = zerv::BaseLayer::create();
    scene->start(base.get(), false);
    ParticleManager* particles = ParticleManager::getInstance();
    rapidjson::Document doc;
    doc.Parse(R"({"id": 1, "emitVolume": 10, "lifetime300": 300, "loop": true})");
    // The particle definition is stored under number 1, the same as the id in its text.
    zerv::ParticleGroup::DefinitionList definitions;
    definitions.set(1, zerv::data::AnimeParticleData::create(doc));
    RefPtr<zerv::ParticleGroup> sparks =
        particles->addParticle(hero, 1, 1, 3, Vec2(), -1, 600, false, definitions, false, hero);
    RefPtr<EffectAnimation> glow = effects->addEffectAnimation(Vec2(50, 50), 1, 600, animation(ENDLESS));
    ASSERT_TRUE(sparks && glow);
    EXPECT_EQ(glow->getParent(), layer->getObjectFrontNode());

    // From here on only the scene is updated. If it did not pass its frames on, neither duration
    // would go down.
    for (int i = 0; i < 10; ++i) scene->update(objecttest::kFrame);
    // The durations are noted instead of being worked out beforehand, as the checks below only
    // need to see them stand still and then fall.
    const int glowLeft = glow->getDuration300();
    const float sparksLeft = sparks->getDuration300();
    EXPECT_LT(glowLeft, 600);
    EXPECT_LT(sparksLeft, 600.0f);

    // Each manager has its own list of disabled layers, so the id is set in both, and both are
    // cleared later.
    effects->getDisabledLayerIdList() = {1};
    particles->getDisabledLayerIdList() = {1};
    for (int i = 0; i < 10; ++i) scene->update(objecttest::kFrame);
    EXPECT_EQ(glow->getDuration300(), glowLeft);
    EXPECT_FLOAT_EQ(sparks->getDuration300(), sparksLeft);

    effects->getDisabledLayerIdList().clear();
    particles->getDisabledLayerIdList().clear();
    scene->update(objecttest::kFrame);
    EXPECT_LT(glow->getDuration300(), glowLeft);
    EXPECT_LT(sparks->getDuration300(), sparksLeft);

    // Ending the scene empties both managers without a further update. The local references keep
    // the two effects readable for the checks that follow.
    scene->end(false);
    EXPECT_TRUE(effects->getEffectList().empty());
    EXPECT_TRUE(particles->getParticleGroupList().empty());
    EXPECT_EQ(layer->getParent(), nullptr) << "the placed effect left with its layer";
    EXPECT_FALSE(sparks->getLayerList()[0]->isVisible()) << "cleared and hidden";
}

}  // namespace
