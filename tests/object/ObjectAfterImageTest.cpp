// The after-image trail: when snapshots are taken, how records are reused
// and how they fade.
#include <gtest/gtest.h>

#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "object/ObjectAfterImage.h"
#include "object/ObjectSceneLoop.h"

namespace objecttest {
namespace {

enum TrailIds : int {
    TRAIL = 1,   // 3 records, 0.1 s apart, 0.5 s each, fading from 0.25 s
    NONE = 2,    // no records
    EVERY = 3,   // interval 0: one per frame
    NOFADE = 4,  // one record, fade start equal to the duration
    FADE = 5,    // one record, 0.5 s, fading from 0.25 s
};

const char* const kTrailProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "box", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]}]}],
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
     "fadeoutAfterimage": true, "fadeoutAfterimageStart300": 75}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectAfterImageTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kTrailProject; }

    zerv::Object* trailOf(int objectId) {
        zerv::Object* object = make(objectId);
        if (object) objectSwitch(object, EnumObjectSystemSwitch::DisplayAfterimage)->setValue(true);
        return object;
    }
    static int active(const zerv::ObjectAfterImage& trail) {
        int count = 0;
        for (const auto& record : trail.getAfterImageList()) count += record->isActive() ? 1 : 0;
        return count;
    }
    static void run(zerv::ObjectAfterImage& trail, int frames) {
        for (int i = 0; i < frames; ++i) trail.update(kFrame);
    }
};

TEST_F(ObjectAfterImageTest, SnapshotsFollowCountAndInterval) {
    struct Case {
        const char* name;
        int objectId;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {"count 0 takes none", NONE, 60, 0},
        {"interval 0 takes one per frame", EVERY, 3, 3},
        {"0.1 s apart", TRAIL, 12, 2},
        {"at most the record count", TRAIL, 60, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::Object* object = trailOf(c.objectId);
        ASSERT_TRUE(object && object->getObjectAfterImage());
        zerv::ObjectAfterImage& trail = *object->getObjectAfterImage();
        run(trail, c.frames);
        EXPECT_EQ(active(trail), c.expected);
    }
    EXPECT_EQ(trailOf(NONE)->getObjectAfterImage()->getCountdown300(), 0.0f);
}

TEST_F(ObjectAfterImageTest, NewSnapshotReusesTheOldestAndDrawsFurthestBack) {
    zerv::ObjectAfterImage& trail = *trailOf(TRAIL)->getObjectAfterImage();
    run(trail, 18);  // three snapshots: 0.1, 0.2 and 0.3 s
    ASSERT_EQ(active(trail), 3);
    const zerv::ObjectAfterImage::AfterImage* oldest = trail.getAfterImageList().front().get();
    run(trail, 6);  // the fourth reuses the first
    EXPECT_EQ(trail.getAfterImageList().back().get(), oldest);
    EXPECT_EQ(active(trail), 3);
    for (size_t i = 0; i < trail.getAfterImageList().size(); ++i) {
        const zerv::Player* player = trail.getAfterImageList()[i]->getPlayer();
        ASSERT_TRUE(player);
        EXPECT_EQ(player->getLocalZOrder(), -static_cast<int>(i + 1));
        EXPECT_TRUE(player->isVisible());
    }
}

TEST_F(ObjectAfterImageTest, SwitchOffStopsTheWholeTrail) {
    zerv::Object* object = trailOf(TRAIL);
    zerv::ObjectAfterImage& trail = *object->getObjectAfterImage();
    run(trail, 30);
    ASSERT_EQ(active(trail), 3);
    objectSwitch(object, EnumObjectSystemSwitch::DisplayAfterimage)->setValue(false);
    trail.update(kFrame);
    EXPECT_EQ(active(trail), 0);
    for (const auto& record : trail.getAfterImageList()) EXPECT_FALSE(record->getPlayer()->isVisible());
}

TEST_F(ObjectAfterImageTest, FadeRunsFromItsStartToTheEnd) {
    struct Case {
        const char* name;
        int objectId;
        int framesAfterSnapshot;
        float alpha;
    };
    // Fade: duration 150, fade from 75 over 75 (1/300 s); 5 per frame.
    const Case cases[] = {
        {"before the fade", FADE, 10, 1.0f},
        {"half way", FADE, 23, 1.0f - (110.0f - 75.0f) / 75.0f},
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
        EXPECT_NEAR(record->getAlpha(), c.alpha, 0.02f);
    }
}

TEST_F(ObjectAfterImageTest, SceneLoopCopyPlaysWhatTheObjectShows) {
    zerv::Object* object = make(TRAIL);
    engine::RefPtr<zerv::ObjectSceneLoop> copy = zerv::ObjectSceneLoop::create(object);
    ASSERT_TRUE(copy && copy->getPlayer());
    EXPECT_EQ(copy->getParent(), object);
    copy->update(0.0f);
    EXPECT_EQ(copy->getPlayer()->getBasePlayer() != nullptr, object->getBasePlayer() != nullptr);
}

}  // namespace
}  // namespace objecttest
