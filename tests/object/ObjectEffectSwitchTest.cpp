// An object's effect settings shown by their switches: the late update
// shows an effect animation or particles that follow the object when the
// switch turns on, lets them run out when it turns off, and the object
// going away takes its effects along and stays collectable. No window
// needed.
#include <gtest/gtest.h>

#include <string>

#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "data/Vertex4.h"
#include "engine/render/TextureCache.h"
#include "presentation/EffectAnimation.h"
#include "presentation/EffectManager.h"
#include "presentation/ObjectEffect.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"

namespace {

using engine::RefPtr;
using engine::Vec2;
using zerv::EffectAnimation;
using zerv::ObjectEffect;
using zerv::ParticleGroup;

constexpr int GLOWER = 7;
constexpr int GLOW_SWITCH = 1001;  // the definition's own object switch
constexpr int SPARKS_SWITCH = 1;   // a common switch
constexpr int ENDLESS = 31;        // effect animation looping for ever, 12 frames a loop
constexpr int SPARKS = 32;         // particles: one of 1 s every 0.1 s, for ever

// Settings in list order.
enum Setting : size_t {
    // These values index getObjectEffectList(), so they must keep the order of effectSettingList
    // in the JSON; AURA is 0 although its setting has id 1.
    AURA,    // effect at the centre + (5, 6), object switch, endless
    SPARKLE, // particles at the foot + (1, 2), common switch, endless
    MARK,    // effect at connection point 1 + (3, 4), always on, 600 / 300 s
    SMOKE,   // particles at connection point 1 + (3, 4), always on, 600 / 300 s
};

// The object tests' project with an object of four effect settings.
std::string switchProject() {
    // The additions are spliced into the shared JSON as text. Each anchor has to occur in kProject
    // exactly as spelled here, spaces included, and only its first occurrence is used.
    std::string text = objecttest::kProject;
    const auto insertAfter = [&](const std::string& anchor, const std::string& what) {
        text.insert(text.find(anchor) + anchor.size(), what);
    };
    // The inserted entries end with a comma because the project's own entries follow them in the
    // same list. Both entries run without end, so whatever ends them in a test is the switch, the
    // duration or the object going away.
    insertAfter("\"animationList\": [", R"(
    {"id": 31, "name": "endless", "folder": false, "type": 1, "frameCount300": 60, "infiniteLoop": true,
     "frameList": [{"id": 1, "frameCount300": 30}, {"id": 2, "frameCount300": 30}],
     "resourceInfo": {"id": 1, "image": true, "imageId": 1}},
    {"id": 32, "name": "sparks", "folder": false, "type": 2,
     "particleList": [{"id": 1, "emitVolume": 10, "lifetime300": 300, "loop": true}]},)");
    // Both switches start off, so aura and sparkle stay hidden until a test turns one on. Mark and
    // smoke name no switch at all (both ids are -1), which makes them show from the first frame.
    insertAfter("\"objectList\": [", R"(
    {"id": 7, "name": "Glower", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "switchList": [{"id": 1001, "name": "glow", "folder": false, "initialValue": false}],
     "effectSettingFlag": true,
     "effectSettingList": [
       {"id": 1, "name": "aura", "animationType": 0, "effectId": 31, "particleId": -1, "objectSwitch": true,
        "objectSwitchId": 1001, "systemSwitchId": -1, "positionType": 0, "connectionId": -1,
        "adjustX": 5, "adjustY": 6, "dispDuration300": 0, "dispDurationUnlimited": true},
       {"id": 2, "name": "sparkle", "animationType": 1, "effectId": -1, "particleId": 32, "objectSwitch": false,
        "objectSwitchId": -1, "systemSwitchId": 1, "positionType": 1, "connectionId": -1,
        "adjustX": 1, "adjustY": 2, "dispDuration300": 0, "dispDurationUnlimited": true},
       {"id": 3, "name": "mark", "animationType": 0, "effectId": 31, "particleId": -1, "objectSwitch": false,
        "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 2, "connectionId": 1,
        "adjustX": 3, "adjustY": 4, "dispDuration300": 600, "dispDurationUnlimited": false},
       {"id": 4, "name": "smoke", "animationType": 1, "effectId": -1, "particleId": 32, "objectSwitch": false,
        "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 2, "connectionId": 1,
        "adjustX": 3, "adjustY": 4, "dispDuration300": 600, "dispDurationUnlimited": false}]},)");
    insertAfter("\"screenWidth\": 640,", R"(
  "switchList": [{"id": 1, "name": "sparks", "folder": false, "initialValue": false}],)");
    return text;
}

// Each test drives glower by hand through frame(), flips a switch with setGlow() or setSparks(),
// and reads what came of it through record(). Nothing shows or ends until frame() runs, because
// the late update is what notices a changed switch.
class ObjectEffectSwitchTest : public objecttest::ObjectFixture {
protected:
    const char* projectText() const override {
        // Static, so the text outlives the call and the returned pointer stays valid for as long
        // as the fixture uses it.
        static const std::string text = switchProject();
        return text.c_str();
    }
    void SetUp() override {
        ObjectFixture::SetUp();
        effects = EffectManager::getInstance();
        particles = ParticleManager::getInstance();
        glower = make(GLOWER, Vec2(200, 150));
        ASSERT_NE(glower, nullptr);
        // record() indexes this list without a check of its own. A failed assertion here in
        // SetUp() keeps the test body from running with a short list.
        ASSERT_EQ(glower->getObjectEffectList().size(), 4u);
    }
    void TearDown() override {
        ObjectFixture::TearDown();
        // The texture cache is a singleton that would otherwise carry its textures into the next
        // test; it goes after the base fixture has finished tearing down.
        engine::TextureCache::destroyInstance();
    }
    // Goes through glower on each call, so it follows when the last test replaces the object.
    ObjectEffect& record(Setting setting) const { return *glower->getObjectEffectList()[setting]; }
    void setGlow(bool on) const { glower->getPlayObjectData()->getSwitchData(GLOW_SWITCH)->setValue(on); }
    void setSparks(bool on) const { manager->getPlayData()->getCommonSwitchData(SPARKS_SWITCH)->setValue(on); }
    // One frame of the object and of both managers.
    void frame() const {
        // The late update comes first: an effect it shows gets its first manager update in the
        // same frame. The duration check on smoke, one frame short of 600, depends on this order.
        glower->lateUpdate(objecttest::kFrame);
        effects->update(objecttest::kFrame);
        particles->update(objecttest::kFrame);
    }

    EffectManager* effects = nullptr;
    ParticleManager* particles = nullptr;
    zerv::Object* glower = nullptr;
};

TEST_F(ObjectEffectSwitchTest, ASwitchTurningOnShowsAnEffectThatFollowsAndOffLetsItEndAtItsLastFrame) {
    frame();
    EXPECT_EQ(record(AURA).getEffectAnimation(), nullptr) << "switch off";
    setGlow(true);
    frame();
    EffectAnimation* aura = record(AURA).getEffectAnimation();
    ASSERT_NE(aura, nullptr);
    EXPECT_TRUE(effects->existsEffect(aura));
    EXPECT_EQ(aura->getTargetObject(), glower);
    EXPECT_EQ(aura->getOffset(), Vec2(5, 6));
    EXPECT_EQ(aura->getTargetObjectConnectId(), -1);
    // A display duration is only counted down when the setting is limited; mark, with its 600,
    // reports true here.
    EXPECT_FALSE(aura->getIsCheckDuration()) << "unlimited";

    glower->setPosition(260, 90);
    // 30 frames are two and a half loops of 12, long enough to tell an endless effect from one
    // that plays once.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(record(AURA).getEffectAnimation(), aura) << "shown once while the switch stays on";
    int shownByAura = 0;
    // Mark also follows glower and plays the same animation, so the array holds more than this
    // effect. Comparing pointers counts aura alone.
    for (const auto& shown : effects->getEffectArray(glower)) shownByAura += shown.get() == aura;
    EXPECT_EQ(shownByAura, 1);
    // The offset is added in scene coordinates and the sum is converted afterwards. The centre is
    // read after the move to (260, 90), so a position kept from the first frame would fail.
    EXPECT_EQ(aura->getPlayer()->getPosition(),
              zerv::Scene::getPositionCocos2dFromScene(glower->getCenterPosition() + Vec2(5, 6)));
    EXPECT_FALSE(aura->isDeletable()) << "endless while on";

    setGlow(false);
    int updates = 0;
    // Switching off lets the current loop finish. After about 31 frames the effect is some 7
    // frames into its third loop, so roughly 5 remain; 13 is a whole loop plus one and keeps a
    // failing run from hanging.
    while (!aura->isDeletable() && updates < 13) {
        frame();
        ++updates;
    }
    EXPECT_TRUE(aura->isDeletable()) << "ends within one loop of 12 frames";
    // The flag alone must not end the effect: at least one frame has to run after the switch turns
    // off.
    EXPECT_GE(updates, 1);
    // Becoming deletable and leaving the manager are separate steps, so the manager gets one more
    // update to drop the effect.
    frame();
    EXPECT_FALSE(effects->existsEffect(aura));

    setGlow(true);
    frame();
    EXPECT_NE(record(AURA).getEffectAnimation(), nullptr);
    EXPECT_NE(record(AURA).getEffectAnimation(), aura) << "a new one each time the switch turns on";
}

TEST_F(ObjectEffectSwitchTest, ASwitchTurningOnShowsParticlesAtTheFootAndOffStopsTheirEmission) {
    setSparks(true);
    frame();
    // Held by RefPtr because the group is still asked about after the manager has let go of it.
    RefPtr<ParticleGroup> sparkle = record(SPARKLE).getParticleGroup();
    ASSERT_TRUE(sparkle);
    EXPECT_TRUE(particles->existsParticleGroup(sparkle.get()));
    EXPECT_EQ(sparkle->getFollowTarget(), glower);
    EXPECT_EQ(sparkle->getId(), SPARKS);
    EXPECT_EQ(sparkle->getSceneId(), glower->getSceneIdOfFirstCreated());
    EXPECT_EQ(sparkle->getSceneLayerId(), 1);
    EXPECT_EQ(sparkle->getConnectionId(), -1);
    EXPECT_TRUE(sparkle->getIsDurationUnlimited());
    // The follow offset is measured from the object's position, not its foot, so the distance
    // between the two is folded in along with the setting's (1, 2). It is taken before the move
    // and reused after it.
    const Vec2 footOffset = glower->getFootPosition() - glower->getPosition() + Vec2(1, 2);
    EXPECT_EQ(sparkle->getFollowAdjustPos(), footOffset);

    glower->setPosition(260, 90);
    for (int i = 0; i < 30; ++i) frame();
    zerv::Particle& emitter = *sparkle->getLayerList()[0];
    EXPECT_EQ(emitter.getPosition(), zerv::Scene::getPositionCocos2dFromScene(glower->getPosition() + footOffset))
        << "follows the object";
    // About half a second has passed at one particle every 0.1 s, so around five are alive and
    // none has reached its 1 s lifetime.
    EXPECT_GT(emitter.getParticleCount(), 0);
    EXPECT_EQ(particles->getParticleArray(glower).size(), 2u) << "this one and the one always shown";

    setSparks(false);
    frame();
    EXPECT_FALSE(emitter.isActive()) << "no new particles";
    EXPECT_GT(emitter.getParticleCount(), 0) << "the live ones fly on";
    // The last particle lives at most 1 s, or 60 frames, after emission stops; 90 leaves a margin
    // and bounds the loop.
    for (int i = 0; i < 90 && particles->existsParticleGroup(sparkle.get()); ++i) frame();
    EXPECT_FALSE(particles->existsParticleGroup(sparkle.get())) << "leaves once its particles are gone";
}

TEST_F(ObjectEffectSwitchTest, SettingsWithoutASwitchShowAtTheConnectionPointFromTheFirstFrame) {
    frame();
    EffectAnimation* mark = record(MARK).getEffectAnimation();
    ParticleGroup* smoke = record(SMOKE).getParticleGroup();
    ASSERT_TRUE(mark && smoke);
    EXPECT_EQ(mark->getTargetObjectConnectId(), 1);
    EXPECT_EQ(mark->getOffset(), Vec2(3, 4));
    EXPECT_TRUE(mark->getIsCheckDuration());
    zerv::Vertex4 quad;
    ASSERT_TRUE(glower->getTimeline(3, 1, quad));
    // The corner of the connection point comes in engine coordinates. It is turned into scene
    // coordinates to add the (3, 4), then turned back for the comparison.
    EXPECT_EQ(mark->getPlayer()->getPosition(),
              zerv::Scene::getPositionCocos2dFromScene(zerv::Scene::getPositionSceneFromCocos2d(quad[0]) + Vec2(3, 4)));
    EXPECT_EQ(smoke->getConnectionId(), 1);
    EXPECT_EQ(smoke->getFollowAdjustPos(), Vec2(3, 4));
    EXPECT_FALSE(smoke->getIsDurationUnlimited());
    // One frame has already been taken off, since the particle manager updates after the late
    // update that showed the group.
    EXPECT_FLOAT_EQ(smoke->getDuration300(), 600.0f - 300.0f * objecttest::kFrame);
    EXPECT_EQ(record(AURA).getEffectAnimation(), nullptr);
    EXPECT_EQ(record(SPARKLE).getParticleGroup(), nullptr);
}

TEST_F(ObjectEffectSwitchTest, AnObjectGoingAwayLeavesNoEffectBehindAndIsFreed) {
    struct Case {
        const char* what;
        bool switchedOffFirst;  // its particles ran out and their manager dropped them before
    };
    for (const Case c : {Case{"while shown", false}, Case{"after the particles ended", true}}) {
        // Replaces the object from SetUp(), which stays in the scene but was never given a frame
        // and so has no effects. That is why the last check of this loop can expect no group at
        // all to have a target.
        glower = make(GLOWER, Vec2(200, 150));
        ASSERT_NE(glower, nullptr);
        setGlow(true);
        // The common switch belongs to the project, not the object: it is still on from the first
        // pass when the second glower is made.
        setSparks(true);
        frame();
        if (c.switchedOffFirst) {
            setSparks(false);
            const RefPtr<ParticleGroup> sparkle = record(SPARKLE).getParticleGroup();
            // At most 91 frames pass here, about 1.5 s, which is less than smoke's 2 s, so smoke
            // is still shown when the object goes.
            for (int i = 0; i < 90 && particles->existsParticleGroup(sparkle.get()); ++i) frame();
            ASSERT_FALSE(particles->existsParticleGroup(sparkle.get())) << c.what;
        }
        const RefPtr<EffectAnimation> aura = record(AURA).getEffectAnimation();
        const RefPtr<ParticleGroup> smoke = record(SMOKE).getParticleGroup();
        ASSERT_TRUE(aura && smoke) << c.what;
        // Counted as a difference because other objects exist. The references to aura and smoke
        // are already held at this point, so the drop by one below also proves that neither keeps
        // the object alive.
        const int objectsBefore = zerv::Object::getObjectCount();

        glower->removeSelf(false, true);
        EXPECT_FALSE(effects->existsEffect(aura.get())) << c.what;
        EXPECT_EQ(aura->getParent(), nullptr) << c.what;
        // Particles are treated differently from the effect animation: the group only loses its
        // target, while its emitters remain on the layer so that live particles can finish.
        EXPECT_EQ(smoke->getFollowTarget(), nullptr) << c.what;
        for (const auto& emitter : smoke->getLayerList())
            EXPECT_EQ(emitter->getParent(), layer->getObjectSetNode()) << c.what << ": stays on the layer";
        EXPECT_EQ(zerv::Object::getObjectCount(), objectsBefore - 1) << c.what << ": nothing holds the object";
        // The object has been freed, so the pointer must not be used again; the next pass makes a
        // new one.
        glower = nullptr;
        for (const auto& group : particles->getParticleGroupList())
            EXPECT_EQ(group->getFollowTarget(), nullptr) << c.what;
    }
}

}  // namespace
