// The after-image trail: when snapshots are taken, how records are reused
// and how they fade.
#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "engine/render/GLProgramState.h"
#include "object/ObjectAfterImage.h"
#include "object/ObjectSceneLoop.h"
#include "presentation/EffectAnimation.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleGroup.h"
#include "presentation/ParticleManager.h"
#include "scene/Scene.h"
#include "scene/SceneBudget.h"
#include "support/LogCapture.h"

namespace objecttest {
namespace {

// The values must equal the "id" entries of objectList in kTrailProject, because make() is given
// them as object ids.
enum TrailIds : int {
    TRAIL = 1,   // 3 records, 0.1 s apart, 0.5 s each, fading from 0.25 s
    NONE = 2,    // no records
    EVERY = 3,   // interval 0: one per frame
    NOFADE = 4,  // one record, fade start equal to the duration
    FADE = 5,    // one record, 0.5 s, fading from 0.25 s
    EFFECT = 6,  // as FADE, shown as an effect animation filled red
    SPARKS = 7,  // as FADE, shown as particles filled red
};

// Two time units meet here: afterimageInterval is in seconds, while the fields ending in 300 count
// 1/300 s, so a duration of 150 is 0.5 s. Objects 6 and 7 name animations 11 and 12 as the look of
// their snapshots; the others name none and show a copy of their own player. Changing a count,
// interval or duration shifts the frame numbers used in the tests below.
const char* const kTrailProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "box", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]}]},
    {"id": 11, "name": "flash", "folder": false, "type": 1, "frameCount300": 60, "infiniteLoop": true,
     "frameList": [{"id": 1, "frameCount300": 30}, {"id": 2, "frameCount300": 30}],
     "resourceInfo": {"id": 1, "image": true, "imageId": 1}},
    {"id": 12, "name": "sparks", "folder": false, "type": 2,
     "particleList": [{"id": 1, "emitVolume": 10, "lifetime300": 300, "loop": true}]}],
  "objectList": [
    {"id": 1, "name": "Trail", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "afterimage": true, "afterimageCount": 3, "afterimageInterval": 0.1, "afterimageDuration300": 150,
     "fadeoutAfterimage": true, "fadeoutAfterimageStart300": 75},
    {"id": 2, "name": "None", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "afterimageCount": 0, "afterimageInterval": 0.1, "afterimageDuration300": 150},
    {"id": 3, "name": "Every", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "afterimageCount": 4, "afterimageInterval": 0, "afterimageDuration300": 150},
    {"id": 4, "name": "NoFade", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "afterimageCount": 1, "afterimageInterval": 1, "afterimageDuration300": 60,
     "fadeoutAfterimage": true, "fadeoutAfterimageStart300": 60},
    {"id": 5, "name": "Fade", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "afterimageCount": 1, "afterimageInterval": 1, "afterimageDuration300": 150,
     "fadeoutAfterimage": true, "fadeoutAfterimageStart300": 75},
    {"id": 6, "name": "Effect", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "afterimageCount": 1, "afterimageInterval": 1, "afterimageDuration300": 150,
     "fadeoutAfterimage": true, "fadeoutAfterimageStart300": 75,
     "useAnimationAfterimage": true, "afterimageAnimationId": 11,
     "fillAfterimage": true, "fillAfterimageR": 255, "fillAfterimageG": 0, "fillAfterimageB": 0, "fillAfterimageA": 255},
    {"id": 7, "name": "Sparks", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle", "animMotionId": 1}],
     "afterimageCount": 1, "afterimageInterval": 1, "afterimageDuration300": 150,
     "fadeoutAfterimage": true, "fadeoutAfterimageStart300": 75,
     "useAnimationAfterimage": true, "afterimageAnimationId": 12,
     "fillAfterimage": true, "fillAfterimageR": 255, "fillAfterimageG": 0, "fillAfterimageB": 0, "fillAfterimageA": 255}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectAfterImageTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kTrailProject; }

    // Turns the DisplayAfterimage switch on by hand, since only object 1 sets "afterimage" in the
    // project, and a trail whose switch is off shows no records. Answers null when the object
    // can't be made.
    zerv::Object* trailOf(int objectId) {
        zerv::Object* object = make(objectId);
        if (object) objectSwitch(object, EnumObjectSystemSwitch::DisplayAfterimage)->setValue(true);
        return object;
    }
    // The list is a pool that also holds idle records, so its size says how many the trail may use
    // and this count says how many are showing.
    static int active(const zerv::ObjectAfterImage& trail) {
        int count = 0;
        for (const auto& record : trail.getAfterImageList()) count += record->isActive() ? 1 : 0;
        return count;
    }
    // Steps the trail alone. The object, the scene and the effect manager don't advance, so a test
    // that depends on one of them has to update it itself.
    static void run(zerv::ObjectAfterImage& trail, int frames) {
        for (int i = 0; i < frames; ++i) trail.update(kFrame);
    }
    // Runs the trail to its first snapshot (after 1 s for the one-record
    // kinds) and answers that record.
    static zerv::ObjectAfterImage::AfterImage* firstSnapshot(zerv::ObjectAfterImage& trail) {
        // At 5/300 s per frame the first snapshot is due after about 60 frames, and the limit of
        // 70 leaves some slack while still ending the loop if none comes. Stopping at the first
        // active record fixes its age, which the frame counts of the fade checks rely on.
        for (int i = 0; i < 70 && active(trail) == 0; ++i) trail.update(kFrame);
        // The newest snapshot sits at the back of the list. Null means that none came in time, so
        // callers assert on the result before using it.
        return active(trail) == 1 ? trail.getAfterImageList().back().get() : nullptr;
    }
    // The fade of FADE and its kin 23 frames after the snapshot.
    static constexpr float kFadeAfter23 = 1.0f - (110.0f - 75.0f) / 75.0f;
};

TEST_F(ObjectAfterImageTest, SnapshotsFollowCountAndInterval) {
    // Each case starts from a newly made object, so frames counts from the start of its trail and
    // expected is the number of records showing after the last one.
    struct Case {
        const char* name;
        int objectId;
        int frames;
        int expected;
    };
    // For TRAIL, 12 frames are 0.2 s, which gives snapshots at 0.1 and 0.2 s. In 60 frames, or 1
    // s, records living 0.5 s and taken every 0.1 s would overlap about five deep, so the 3 comes
    // from the record count and not from expiry. EVERY has 4 records and runs 3 frames, so its
    // limit is not reached.
    const Case cases[] = {
        {"count 0 takes none", NONE, 60, 0},
        {"interval 0 takes one per frame", EVERY, 3, 3},
        {"0.1 s apart", TRAIL, 12, 2},
        {"at most the record count", TRAIL, 60, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* object = trailOf(c.objectId);
        // Even an object with a count of 0 must own a trail object; only its list of records may
        // be empty.
        ASSERT_TRUE(object && object->getObjectAfterImage());
        zerv::ObjectAfterImage& trail = *object->getObjectAfterImage();
        run(trail, c.frames);
        EXPECT_EQ(active(trail), c.expected);
    }
    // This is another new object whose trail has not been updated, so the countdown is seen in its
    // starting state.
    EXPECT_EQ(trailOf(NONE)->getObjectAfterImage()->getCountdown300(), 0.0f);
}

TEST_F(ObjectAfterImageTest, NewSnapshotReusesTheOldestAndDrawsFurthestBack) {
    zerv::ObjectAfterImage& trail = *trailOf(TRAIL)->getObjectAfterImage();
    run(trail, 18);  // three snapshots: 0.1, 0.2 and 0.3 s
    ASSERT_EQ(active(trail), 3);
    // The front of the list is the oldest record. The plain pointer stays usable because a record
    // is moved within the list and not replaced.
    const zerv::ObjectAfterImage::AfterImage* oldest = trail.getAfterImageList().front().get();
    // Six more frames reach 0.4 s. The first record is then only 0.3 s into its 0.5 s, so it is
    // taken over while still showing.
    run(trail, 6);  // the fourth reuses the first
    EXPECT_EQ(trail.getAfterImageList().back().get(), oldest);
    EXPECT_EQ(active(trail), 3);
    for (size_t i = 0; i < trail.getAfterImageList().size(); ++i) {
        const zerv::Player* player = trail.getAfterImageList()[i]->getPlayer();
        ASSERT_TRUE(player);
        // The front record gets -1 and the newest, at the back, gets -3. The orders have to be set
        // again whenever a record moves to the back. The cast comes before the minus sign because
        // negating a size_t would wrap round to a huge value.
        EXPECT_EQ(player->getLocalZOrder(), -static_cast<int>(i + 1));
        EXPECT_TRUE(player->isVisible());
    }
}

TEST_F(ObjectAfterImageTest, SwitchOffStopsTheWholeTrail) {
    zerv::Object* object = trailOf(TRAIL);
    zerv::ObjectAfterImage& trail = *object->getObjectAfterImage();
    run(trail, 30);
    ASSERT_EQ(active(trail), 3);
    // The trail is updated once before the checks, as that is where it reacts to the switch.
    objectSwitch(object, EnumObjectSystemSwitch::DisplayAfterimage)->setValue(false);
    trail.update(kFrame);
    EXPECT_EQ(active(trail), 0);
    // The records stay in the list with their players, which are hidden and not destroyed, so they
    // can be used again.
    for (const auto& record : trail.getAfterImageList()) EXPECT_FALSE(record->getPlayer()->isVisible());
}

TEST_F(ObjectAfterImageTest, FadeRunsFromItsStartToTheEnd) {
    // The ages stay below each record's duration, since alpha is read from a record that must
    // still be active. NOFADE starts its fade at 60 of 60, which leaves a fade of length zero; at
    // 11 frames, close to its end, it must still be fully opaque.
    struct Case {
        const char* name;
        int objectId;
        int framesAfterSnapshot;
        float alpha;
    };
    // Fade: duration 150, fade from 75 over 75 (1/300 s); 5 per frame.
    const Case cases[] = {
        {"before the fade", FADE, 10, 1.0f},
        {"half way", FADE, 23, kFadeAfter23},
        {"start equal to the duration", NOFADE, 11, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::ObjectAfterImage& trail = *trailOf(c.objectId)->getObjectAfterImage();
        for (int i = 0; i < 70 && active(trail) == 0; ++i) trail.update(kFrame);  // the first, after 1 s
        ASSERT_EQ(active(trail), 1);
        const zerv::ObjectAfterImage::AfterImage* record = trail.getAfterImageList().back().get();
        run(trail, c.framesAfterSnapshot);
        ASSERT_TRUE(record->isActive());
        // kFadeAfter23 works with an age of 110, one frame's 5 less than 23 * 5 = 115, and gives 1
        // - 35 / 75 = 0.533. One frame changes alpha by 5 / 75 = 0.067, so the tolerance of 0.02
        // catches a record that is a single frame early or late.
        EXPECT_NEAR(record->getAlpha(), c.alpha, 0.02f);
    }
}

TEST_F(ObjectAfterImageTest, EffectSnapshotStaysWhereTheObjectStoodFadesAndGoesWithTheTrail) {
    zerv::Object* object = trailOf(EFFECT);
    zerv::ObjectAfterImage& trail = *object->getObjectAfterImage();
    zerv::ObjectAfterImage::AfterImage* record = firstSnapshot(trail);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getPlayer(), nullptr);
    // The counted reference keeps the effect alive after the record and the manager have let go of
    // it, so that it can still be examined at the end.
    const engine::RefPtr<zerv::EffectAnimation> effect = record->getEffectAnimation();
    ASSERT_TRUE(effect);
    EffectManager* effects = EffectManager::getInstance();
    EXPECT_TRUE(effects->existsEffect(effect.get()));
    EXPECT_EQ(effect->getLayerId(), object->getLayerId());
    // Worked out before the object moves, because it is compared again after the move.
    const engine::Vec2 shownAt = zerv::Scene::getPositionCocos2dFromScene(object->getPosition());
    EXPECT_EQ(effect->getPosition(), shownAt);
    // The effect takes the after-image duration of 150, not the 60 of its own animation, which is
    // set to loop without end.
    EXPECT_EQ(effect->getDuration300(), 150);

    object->setPosition(engine::Vec2(300, 50));  // the snapshot does not follow
    run(trail, 23);
    // The effect's alpha is read after both updates: the trail ages the record, and the manager
    // steps the effect.
    effects->update(kFrame);
    EXPECT_EQ(effect->getPosition(), shownAt);
    EXPECT_NEAR(effect->getAlpha(), kFadeAfter23, 0.02f);

    objectSwitch(object, EnumObjectSystemSwitch::DisplayAfterimage)->setValue(false);
    trail.update(kFrame);
    EXPECT_FALSE(record->isActive());
    EXPECT_EQ(record->getEffectAnimation(), nullptr);
    // Removal takes two steps: the trail drops its reference and leaves the effect deletable, then
    // the manager's next update takes it out of its list.
    EXPECT_TRUE(effect->isDeletable());
    effects->update(kFrame);
    EXPECT_FALSE(effects->existsEffect(effect.get()));
}

TEST_F(ObjectAfterImageTest, ParticleSnapshotStaysWhereTheObjectStoodFadesAndStopsEmitting) {
    zerv::Object* object = trailOf(SPARKS);
    zerv::ObjectAfterImage& trail = *object->getObjectAfterImage();
    zerv::ObjectAfterImage::AfterImage* record = firstSnapshot(trail);
    ASSERT_TRUE(record);
    // Held by a counted reference because the group is still compared and its emitters walked
    // after the trail has been stopped.
    const engine::RefPtr<zerv::ParticleGroup> group = record->getParticleGroup();
    ASSERT_TRUE(group);
    ParticleManager* particles = ParticleManager::getInstance();
    EXPECT_TRUE(particles->existsParticleGroup(group.get()));
    // With no follow target the particles stay where the snapshot was taken instead of moving
    // along with the object.
    EXPECT_EQ(group->getFollowTarget(), nullptr);
    EXPECT_EQ(group->getSceneLayerId(), object->getLayerId());
    EXPECT_EQ(group->getId(), 12);
    ASSERT_EQ(group->getLayerList().size(), 1u);
    const zerv::Particle& emitter = *group->getLayerList().front();
    EXPECT_EQ(emitter.getPosition(), zerv::Scene::getPositionCocos2dFromScene(object->getPosition()));
    EXPECT_FALSE(group->isStopped());

    // The after-image program carries the fill and the fade.
    engine::GLProgramState* state = group->getShaderStateAfterimage();
    // The program state may be absent, in which case the colour and fade checks are skipped. The
    // trail then also doesn't run these 23 frames, so the record's age at the stop below differs
    // between the two paths.
    if (state) {
        EXPECT_EQ(emitter.getGLProgramState(), state);
        const engine::UniformValue* color = state->getUniformValue("RgbaColor");
        ASSERT_NE(color, nullptr);
        // The project gives the fill as 0 to 255 and the shader takes 0 to 1, so red 255 becomes
        // 1.0 and green 0 stays 0.0.
        EXPECT_FLOAT_EQ(color->getFloat(0), 1.0f);
        EXPECT_FLOAT_EQ(color->getFloat(1), 0.0f);
        run(trail, 23);
        ASSERT_NE(state->getUniformValue("Alpha"), nullptr);
        EXPECT_NEAR(state->getUniformValue("Alpha")->getFloat(), kFadeAfter23, 0.02f);
    }

    // The layer's removal of the object stops the emitters; the record
    // still shows what was emitted.
    trail.stop();
    // Emitting and showing are separate states: stopping ends the first at once, while the record
    // lives out its duration.
    for (const auto& stopped : group->getLayerList()) EXPECT_FALSE(stopped->isActive());
    EXPECT_TRUE(record->isActive());
    EXPECT_EQ(record->getParticleGroup(), group.get());
    // At its end (0.5 s after the snapshot) the record forgets the particles.
    for (int i = 0; i < 31 && record->isActive(); ++i) trail.update(kFrame);
    EXPECT_FALSE(record->isActive());
    EXPECT_EQ(record->getParticleGroup(), nullptr);
}

// A trail keeps what the after-image budgets of its kind and scene leave
// room for: room for just its records keeps them all without a word, a byte
// less keeps one record less and names the object once for its kind, and
// what a trail holds is given back when it goes.
TEST_F(ObjectAfterImageTest, ATrailKeepsTheRecordsItsKindsBudgetLeavesRoomFor) {
    zerv::SceneBudget& budget = *scene->getBudget();
    const auto count = [](const zerv::Object* object) { return object->getObjectAfterImage()->getAfterImageList().size(); };
    // The counted reference lets the test decide when this object goes, which the last check
    // depends on.
    engine::RefPtr<zerv::Object> first = make(TRAIL);
    ASSERT_TRUE(first);
    const zerv::data::ObjectData& kind = *first->getObjectData();
    ASSERT_EQ(count(first.get()), 3u);
    const int64_t record =
        zerv::ObjectAfterImage::recordBytes(*first->getObjectAfterImage()->getAfterImageList().front(), kind);
    // RECORD_BYTES is only part of the cost of a record; what the record shows adds to it, so the
    // size is measured on a real one.
    EXPECT_GT(record, zerv::ObjectAfterImage::RECORD_BYTES);
    EXPECT_EQ(first->getObjectAfterImage()->getBudgetBytes(), 3 * record);
    EXPECT_EQ(budget.getAfterImageBytes(TRAIL), 3 * record);

    testsupport::WarningCapture log;
    int64_t granted = 0;
    // Room for three records exactly.
    zerv::SceneBudget::Share filler =
        budget.takeAfterImages(kind, 1, zerv::SceneBudget::AFTER_IMAGE_KIND_BYTES - 6 * record, granted);
    // With K as the budget of the kind, the first trail holds 3 records and the filler K - 6,
    // counted in records. That leaves K - 3 - (K - 6) = 3 for the next object.
    ASSERT_EQ(granted, 1);
    zerv::Object* inside = make(TRAIL);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(count(inside), 3u);
    EXPECT_EQ(log.count("after-images"), 0) << log.all();

    // A byte less: two records, one line.
    filler.release();
    // The old filler has to be released first, as the budget is full by now. Two trails then hold
    // 6 records, and the new filler of K - 9 records plus one byte leaves three records less one
    // byte, so only two fit.
    filler = budget.takeAfterImages(kind, 1, zerv::SceneBudget::AFTER_IMAGE_KIND_BYTES - 9 * record + 1, granted);
    ASSERT_EQ(granted, 1);
    zerv::Object* past = make(TRAIL);
    ASSERT_NE(past, nullptr);
    EXPECT_EQ(count(past), 2u);
    EXPECT_EQ(log.count("after-images"), 1) << log.all();
    EXPECT_EQ(log.count("scene 1: object 1 \"Trail\": 3 after-images of "), 1) << log.all();
    EXPECT_EQ(log.count("; it keeps 2"), 1) << log.all();

    // No room left: a trail without records, which runs as one of count 0.
    zerv::Object* none = make(TRAIL);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(count(none), 0u);
    // The count is still 1: a second shortage of the same kind adds no line, even though this
    // trail got nothing at all.
    EXPECT_EQ(log.count("after-images"), 1) << log.all();
    objectSwitch(none, EnumObjectSystemSwitch::DisplayAfterimage)->setValue(true);
    run(*none->getObjectAfterImage(), 30);
    EXPECT_EQ(active(*none->getObjectAfterImage()), 0);

    // The first object's records go back with it.
    const int64_t before = budget.getAfterImageBytes(TRAIL);
    layer->removeObject(first.get(), true);
    first = nullptr;
    // Exactly three records come back, so the shares of the other trails and the filler are
    // untouched. The total has to be read before the removal to show this.
    EXPECT_EQ(budget.getAfterImageBytes(TRAIL), before - 3 * record);
}

TEST_F(ObjectAfterImageTest, SceneLoopCopyPlaysWhatTheObjectShows) {
    zerv::Object* object = make(TRAIL);
    engine::RefPtr<zerv::ObjectSceneLoop> copy = zerv::ObjectSceneLoop::create(object);
    ASSERT_TRUE(copy && copy->getPlayer());
    EXPECT_EQ(copy->getParent(), object);
    // A step of zero brings the copy in line with the object without moving its animation on.
    copy->update(0.0f);
    // Compares presence only: both have a base player or neither has, so the check holds whether
    // or not the object's player has one.
    EXPECT_EQ(copy->getPlayer()->getBasePlayer() != nullptr, object->getBasePlayer() != nullptr);
}

}  // namespace
}  // namespace objecttest
