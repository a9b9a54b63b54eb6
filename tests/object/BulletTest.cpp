// Bullets: the spread of a shot, the fire-bullet tasks of the manager, the
// initial and next loci on a small layer with a shooter and targets.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "data/Helpers.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/ObjectData.h"
#include "object/Bullet.h"
#include "object/BulletLocus.h"
#include "object/FireBullet.h"
#include "object/NextBulletLocus.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "engine/render/Camera.h"
#include "scene/Camera.h"
#include "scene/SceneGravity.h"

namespace objecttest {
namespace {

using zerv::Bullet;
using zerv::BulletLocus;
using zerv::FireBullet;
using zerv::NextBulletLocus;
using zerv::Object;
using Setting = zerv::data::ObjectFireBulletSettingData;
using State = NextBulletLocus::EnumState;
using V = EnumObjectSystemVariable;

// The values are the object ids in kBulletProject's objectList, so renumbering one side without
// the other makes the cases build the wrong object.
enum BulletIds : int {
    SHOOTER = 1,  // enemy group, animated: connection point 5 always, 6 only from 0.1 s of each 0.2 s loop
    SHOT = 2,     // the bullet: no animation, moves 6 px a frame
    TARGET = 3,   // player group, no animation
    POLAR = 4,    // as TARGET, keeping diagonal moves at unit length
};

// Shooter settings; the cases change them through their setters.
enum SettingIds : int {
    // These ids match the shooter's fireBulletSettingList. The fixed spread puts the three bullets
    // at 90, 105 and 75 degrees, all in the same update because the interval is 0.
    SPREAD = 1,  // 3 bullets at 90 degrees, fixed spread 30, unlimited
    // The interval counts 300ths of a second: 30 is 0.1 s, or six frames of 1/60 s. The limit of 5
    // is below two full shots, so a second volley has to be cut short.
    VOLLEY = 2,  // 3 bullets 30/300 s apart, at most 5 on screen
    LOCUS = 3,   // 1 bullet straight up; each case picks its loci
};

// Durations ending in 300 are 300ths of a second. The shooter's motion has two frames of 30, so it
// loops every 0.2 s; timeline 6 is invalid at frame 0 and valid from frame 6, the second half of
// the loop. The bullet's base move of 6 px at 100 percent action speed is what the step widths in
// the cases are computed from.
const char* const kBulletProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "shooter", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "infiniteLoop": true,
       "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100},
                     {"id": 2, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [
         {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]},
         {"id": 5, "name": "muzzle", "timelineType": 3, "areaList": [
           {"frame": 0, "x": 4, "y": 2, "width": 1, "height": 1, "valid": true}]},
         {"id": 6, "name": "blinking", "timelineType": 3, "areaList": [
           {"frame": 0, "x": 8, "y": 2, "width": 1, "height": 1, "valid": false},
           {"frame": 6, "x": 8, "y": 2, "width": 1, "height": 1, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Shooter", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}],
     "fireBulletSettingList": [
       {"id": 1, "name": "spread", "bulletObjectId": 2, "fireBulletCount": 3, "bulletInterval300": 0,
        "dispBulletUnlimited": true, "initialBulletLocus": 3, "nextBulletLocus": 0,
        "oneDirectionAngle": 90, "oneDirectionSpreadRange": 30, "oneDirectionSpreadType": 0},
       {"id": 2, "name": "volley", "bulletObjectId": 2, "fireBulletCount": 3, "bulletInterval300": 30,
        "dispBulletCount": 5, "dispBulletUnlimited": false, "initialBulletLocus": 3, "nextBulletLocus": 0,
        "oneDirectionAngle": 90},
       {"id": 3, "name": "locus", "bulletObjectId": 2, "fireBulletCount": 1, "dispBulletUnlimited": true,
        "initialBulletLocus": 3, "nextBulletLocus": 0, "oneDirectionAngle": 0}]},
    {"id": 2, "name": "Shot", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 6, "verticalMove": 6, "gravity": 100,
     "actionList": [{"id": 1, "name": "Fly", "moveSpeed": 100, "upDownMoveSpeed": 100},
                    {"id": 2, "name": "Explode", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 3, "name": "Target", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Polar", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "diagonalMoveWithPolar": true, "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

// The clockwise angle from up of a direction, in [0, 360).
float degreesOf(const engine::Vec2& direction) {
    return zerv::getDegreeFromVector(direction);
}

// Puts a shooter on the fixture's layer and holds the manager that fires for it. The cases either
// run whole frames with frame(), or update the manager, one bullet or one locus by hand to look at
// a single step.
class BulletTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kBulletProject; }

    void SetUp() override {
        // The base set-up comes first, since the shooter is made in the scene it prepares. A
        // failed assertion here makes the test framework skip the test body, so the cases need not
        // check the shooter again.
        ObjectFixture::SetUp();
        bullets = BulletManager::getInstance();
        shooter = make(SHOOTER, {100, 100});
        ASSERT_NE(shooter, nullptr);
    }

    // Hands out the shooter's own setting rather than a copy, so a change made through it applies
    // to later shots of the same test. Cases that loop over one setting therefore set every field
    // they vary each time round. The callers use the result unchecked: pass ids from SettingIds.
    Setting* setting(int id) const { return shooter->getObjectData()->getFireBulletSettingData(id); }

    // The bullets on the layer, in the order they were made.
    std::vector<Bullet*> flying() const {
        std::vector<Bullet*> list;
        for (const auto& object : layer->getObjectList()) {
            // The cast sorts out the shooter and the targets, which share the layer's list. The
            // pointers are borrowed from the layer, so fetch a new list after bullets have been
            // removed.
            if (auto* bullet = dynamic_cast<Bullet*>(object.get())) list.push_back(bullet);
        }
        return list;
    }

    // One frame of the scene: the objects, then the manager.
    void frame() {
        // The order matters for the counts and positions: a bullet the manager fires in this frame
        // has missed the layer's update, so it first moves in the next frame.
        layer->update(kFrame);
        bullets->update(kFrame);
        layer->lateUpdate(kFrame);
    }

    // A view on the whole scene, so that what lies outside it is off the
    // screen.
    void useCamera() {
        zerv::Camera* camera = scene->getCamera();
        // The member keeps a reference to the view for as long as the fixture lives, while the
        // scene camera is handed a plain pointer. With the anchor at zero, the view's content
        // starts at its origin instead of being centred on it.
        view = engine::Camera::create();
        view->setContentSize(engine::Size(640, kSceneHeight));
        view->setAnchorPoint(engine::Vec2::ZERO);
        camera->setCamera(view.get());
    }

    // Fires the setting and returns its single bullet.
    Bullet* fireOne(int settingId, int connectId = -1) {
        // createBullet only queues a task; the manager's update is what puts the bullet on the
        // layer. The layer itself is not updated, so the bullet is returned before its first move.
        bullets->createBullet(shooter, settingId, connectId);
        bullets->update(kFrame);
        const std::vector<Bullet*> list = flying();
        // The newest bullet is last in the list. Null means that the layer holds no bullet at all,
        // so bullets left from earlier shots hide a shot that did not fire.
        return list.empty() ? nullptr : list.back();
    }

    BulletManager* bullets = nullptr;
    Object* shooter = nullptr;
    engine::RefPtr<engine::Camera> view;
};

// --- spreads ------------------------------------------------------------------------------------------

TEST(BulletSpreadTest, FixedAndWiperSpreadsPlaceEachBulletOfTheShot) {
    struct Case {
        int spreadType;
        float angle;
        float range;
        std::vector<float> expected;  // by bullet index
    };
    // In the fixed spread an odd count puts bullet 0 on the angle itself and the others in pairs
    // around it, while an even count leaves the angle free: two bullets sit at 90 - 15 and 90 +
    // 15, four at 3.75 and 11.25 to either side. The wiper swings through centre, minus range,
    // centre, plus range by index. Its results are not wrapped, so -20 stays -20 and does not
    // become 340.
    const Case cases[] = {
        {0, 90, 30, {90, 105, 75}},
        {0, 90, 30, {75, 105}},
        {0, 90, 30, {86.25f, 93.75f, 78.75f, 101.25f}},
        {0, 90, 30, {90}},
        {1, 0, 20, {0, -20, 0, 20}},
        {1, 90, 20, {90, 70, 90, 110}},
    };
    for (const Case& c : cases) {
        // The number of expected angles doubles as the shot's size, so a row cannot disagree with
        // its own bullet count.
        const int n = static_cast<int>(c.expected.size());
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE("type " + std::to_string(c.spreadType) + ", bullet " + std::to_string(i) + " of " +
                         std::to_string(n));
            const float angle = c.spreadType == 0 ? BulletLocus::getFixDirection(c.angle, c.range, i, n)
                                                  : BulletLocus::getWaiperDirection(c.angle, c.range, i, n);
            EXPECT_NEAR(angle, c.expected[i], 1e-4f);
        }
    }
}

TEST(BulletSpreadTest, RandomSpreadStaysWithinTheRangeAndUnknownSpreadsGiveNoDirection) {
    // A fixed seed makes the 200 draws the same on each run with the same C library, so the checks
    // on the extremes below cannot fail now and then.
    std::srand(7);
    // Both start far outside the possible angles, so the first draw replaces them.
    float low = 1000.0f;
    float high = -1000.0f;
    for (int i = 0; i < 200; ++i) {
        const float angle = BulletLocus::getRandomDirection(90.0f, 20.0f);
        low = std::min(low, angle);
        high = std::max(high, angle);
    }
    // The range counts to each side: 90 - 20 is 70 and 90 + 20 is 110, a fan of 40 degrees in
    // total.
    EXPECT_GE(low, 70.0f);
    EXPECT_LE(high, 110.0f);
    // With 200 draws some must land within 5 degrees of either end; a generator that kept near the
    // centre would pass the two checks above but not these.
    EXPECT_LT(low, 75.0f);  // the whole range is used
    EXPECT_GT(high, 105.0f);

    rapidjson::Document doc;
    doc.Parse(R"({"id": 1})");
    auto odd = Setting::create(doc);
    ASSERT_NE(odd, nullptr);
    // The cast builds a value outside the spread types used above. The result has to be exactly
    // the zero vector, which callers can tell from any real direction.
    odd->setOneDirectionSpreadType(static_cast<Setting::EnumSpreadType>(5));
    EXPECT_EQ(BulletLocus::calcDirection(odd.get(), 90.0f, 0, 1), engine::Vec2::ZERO);
}

// --- the manager ------------------------------------------------------------------------------------------

TEST_F(BulletTest, AVolleyFiresOneBulletPerIntervalFromTheCommandsFrame) {
    setting(VOLLEY)->setDispBulletUnlimited(true);
    bullets->createBullet(shooter, VOLLEY, -1);
    // Bullets at 0, 0.1 and 0.2 s: each in the frame after its delay.
    const std::vector<std::pair<int, size_t>> expected = {{1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {20, 3}};
    // Counts on across the rows, so the frame numbers in the table are totals since the shot. Six
    // frames make 0.1 s: after frame 6 there is still one bullet, and the second appears in frame
    // 7.
    int done = 0;
    for (const auto& [frames, count] : expected) {
        while (done < frames) {
            frame();
            ++done;
        }
        EXPECT_EQ(flying().size(), count) << "after frame " << frames;
    }
    // The three flew apart along the setting's angle.
    for (const Bullet* bullet : flying()) EXPECT_GT(bullet->getPosition().x, 100.0f);
}

// The manager is not updated here, so all tasks are still waiting: the limit counts bullets that
// have yet to fire as well. With a limit of 5 the first volley gets 3 tasks and the second the
// remaining 2.
TEST_F(BulletTest, TheOnScreenLimitCountsTasksOfTheSetting) {
    struct Shot {
        size_t tasks;     // in the list after the shot
        int lastMaxCount; // the shot's size
    };
    // The third shot adds nothing, so the last task in the list is still one of the second shot
    // and reports that shot's size of 2.
    const Shot shots[] = {{3, 3}, {5, 2}, {5, 2}};
    for (const Shot& shot : shots) {
        bullets->createBullet(shooter, VOLLEY, -1);
        ASSERT_EQ(bullets->getFireBulletList().size(), shot.tasks);
        EXPECT_EQ(bullets->getFireBulletList().back()->getMaxCount(), shot.lastMaxCount);
    }
    // The count is kept per shooter and setting: five volley tasks leave the spread setting at 0.
    EXPECT_EQ(bullets->getBulletCount(shooter, VOLLEY), 5);
    EXPECT_EQ(bullets->getBulletCount(shooter, SPREAD), 0);
    // A setting the object does not have fires nothing.
    bullets->createBullet(shooter, 42, -1);
    EXPECT_EQ(bullets->getFireBulletList().size(), 5u);
}

TEST_F(BulletTest, ATaskWaitsForItsConnectionPoint) {
    // Point 6 shows from 0.1 s of the shooter's animation: the bullet waits
    // for it and leaves from it, not from the centre.
    bullets->createBullet(shooter, LOCUS, 6);
    // Five frames are about 0.083 s, just short of the 0.1 s at which point 6 becomes valid. The
    // task must stay in the list meanwhile instead of being dropped or fired from elsewhere.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(flying().empty());
    ASSERT_EQ(bullets->getFireBulletList().size(), 1u);
    EXPECT_EQ(bullets->getFireBulletList()[0]->getState(), FireBullet::EnumState::Waiting);
    // Eight frames in all, about 0.133 s, lie well inside the second half of the loop, which
    // leaves some room for the order of updates within a frame.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(flying().size(), 1u);
    engine::Vec2 point;
    // The return value tells whether the point is present in the shooter's current frame, so it
    // has to hold before the position written to the argument means anything.
    ASSERT_TRUE(BulletLocus::firingPosition(shooter, 6, &point));
    EXPECT_NE(point, shooter->getCenterPosition());
    // A bullet that cannot be made ends its task.
    setting(LOCUS)->setBulletObjectId(-1);
    // Point 5 is present in the whole loop, so this task cannot be held up by waiting. The counts
    // of one after the frame are the earlier bullet and its task, still flying.
    bullets->createBullet(shooter, LOCUS, 5);
    frame();
    EXPECT_EQ(flying().size(), 1u);
    EXPECT_EQ(bullets->getFireBulletList().size(), 1u);
}

TEST_F(BulletTest, FiredTasksOnDisabledLayersStandStill) {
    setting(VOLLEY)->setDispBulletUnlimited(true);
    bullets->createBullet(shooter, VOLLEY, -1);
    // The list names the layer that the bullets are on. The update below still fires the first
    // task, so it gets its bullet before it is halted.
    bullets->setDisabledLayerIdList({1});
    bullets->update(kFrame);
    // The first task fired and now stands still; the waiting ones go on.
    const auto tasks = bullets->getFireBulletList();
    // The list was taken by value, so the indices below keep naming the same tasks even when the
    // manager changes its own list.
    ASSERT_EQ(tasks.size(), 3u);
    ASSERT_NE(tasks[0]->getBullet(), nullptr);
    const float fired = tasks[0]->getDuration();
    const float waiting = tasks[1]->getDuration();
    bullets->update(kFrame);
    EXPECT_FLOAT_EQ(tasks[0]->getDuration(), fired);
    EXPECT_GT(tasks[1]->getDuration(), waiting);
    // Its bullet's removal still reaches it.
    tasks[0]->getBullet()->removeSelf(false, true);
    // The fired task leaves with its bullet without another update and in spite of the disabled
    // layer; the two waiting tasks remain.
    EXPECT_EQ(bullets->getFireBulletList().size(), 2u);
}

TEST_F(BulletTest, ATornDownShootersWaitingTasksGoAfterOneUpdate) {
    setting(VOLLEY)->setDispBulletUnlimited(true);
    bullets->createBullet(shooter, VOLLEY, -1);
    // Fires the first bullet of the volley and leaves two tasks waiting for their 0.1 and 0.2 s,
    // so that both kinds of task exist when the shooter goes.
    bullets->update(kFrame);
    ASSERT_EQ(flying().size(), 1u);
    shooter->removeSelf(false, true);
    bullets->update(kFrame);
    // The fired bullet flies on with its task; the waiting ones are gone.
    ASSERT_EQ(bullets->getFireBulletList().size(), 1u);
    EXPECT_EQ(bullets->getFireBulletList()[0]->getState(), FireBullet::EnumState::Fired);
    // The surviving task has let go of the shooter, so code that works on a fired task must expect
    // a null object here.
    EXPECT_EQ(bullets->getFireBulletList()[0]->getObject(), nullptr);
    ASSERT_EQ(flying().size(), 1u);
    flying()[0]->removeSelf(false, true);
    // No update comes in between: removing the bullet takes its task out of the list at once.
    EXPECT_TRUE(bullets->getFireBulletList().empty());
}

TEST_F(BulletTest, RemoveAllBulletKeepsEndingTasksForOneMoreUpdate) {
    bullets->createBullet(shooter, SPREAD, -1);
    bullets->update(kFrame);
    ASSERT_EQ(flying().size(), 3u);
    // Marks the middle task as ending before everything is removed, which makes it the one that
    // removeAllBullet has to spare.
    bullets->getFireBulletList()[1]->end();
    // The list is filled so that the check for an empty one below shows that removeAllBullet
    // clears it too.
    bullets->setDisabledLayerIdList({2});
    bullets->removeAllBullet();
    ASSERT_EQ(bullets->getFireBulletList().size(), 1u);
    EXPECT_TRUE(bullets->getDisabledLayerIdList().empty());
    // Kept for comparing addresses only. The next update takes this bullet off the layer, so the
    // pointer must not be dereferenced after it.
    const Bullet* ending = bullets->getFireBulletList()[0]->getBullet();
    bullets->update(kFrame);
    EXPECT_TRUE(bullets->getFireBulletList().empty());
    for (const Bullet* bullet : flying()) EXPECT_NE(bullet, ending);
    // The two other bullets are still on the layer although their tasks went first:
    // removeAllBullet drops tasks, not the bullets they fired.
    EXPECT_EQ(flying().size(), 2u);
}

TEST_F(BulletTest, ABulletIsAnObjectOfTheShotWithTheParentsIdentity) {
    // Firing from connection point 5 instead of the centre must change neither the spread nor the
    // parent.
    bullets->createBullet(shooter, SPREAD, 5);
    bullets->update(kFrame);
    const std::vector<Bullet*> list = flying();
    ASSERT_EQ(list.size(), 3u);
    const float expected[] = {90, 105, 75};
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const Bullet* bullet = list[i];
        EXPECT_TRUE(bullet->isBullet());
        EXPECT_EQ(bullet->getParentObject(), shooter);
        EXPECT_EQ(bullet->getLayerId(), 1);
        EXPECT_EQ(bullet->getSceneLayer(), layer);
        EXPECT_NEAR(degreesOf(bullet->getObjectMovement()->getDirection()), expected[i], 1e-3f);
        // Besides the parent link a bullet has an instance id of its own, so it can be told apart
        // from its shooter.
        EXPECT_NE(bullet->getInstanceId(), shooter->getInstanceId());
    }
    EXPECT_NE(list[0]->getId(), list[1]->getId());
    EXPECT_FALSE(shooter->isBullet());
}

TEST_F(BulletTest, TheLocusSpeedAndTheFreeBulletGravityReachTheMovement) {
    struct Case {
        bool speedFlag;
        double speed;
        bool gravityFlag;
        double gravity;
        float expectedStep;  // px of the first frame, to the right
        float expectedFall;  // gravity of that frame
    };
    // A scene gravity of one unit makes the expected fall readable directly as the share that is
    // left to the bullet.
    scene->getGravity()->setGravity(engine::Vec2(0, -1));
    // Speed is a percentage of the base move: 50 turns 6 px into 3. Gravity is the percentage
    // taken away: 100 leaves nothing, and 75 leaves -1 * 0.25 = -0.25. In the first row both
    // values are 0 with their flags off, and the bullet keeps its full speed and gravity, so a
    // value counts only with its flag.
    const Case cases[] = {
        {false, 0, false, 0, 6.0f, -1.0f},
        {true, 50, false, 0, 3.0f, -1.0f},
        {false, 0, true, 100, 6.0f, 0.0f},
        {false, 0, true, 75, 6.0f, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " / " + std::to_string(c.gravity));
        Setting* s = setting(LOCUS);
        s->setOneDirectionAngle(90);
        s->setFreeBulletMoveSpeedFlag(c.speedFlag);
        s->setFreeBulletMoveSpeed(c.speed);
        s->setFreeBulletGravityFlag(c.gravityFlag);
        s->setFreeBulletGravity(c.gravity);
        Bullet* bullet = fireOne(LOCUS);
        ASSERT_NE(bullet, nullptr);
        const engine::Vec2 before = bullet->getPosition();
        // Updates this one bullet directly, so the difference in position is exactly one step.
        bullet->update(kFrame);
        EXPECT_NEAR(bullet->getPosition().x - before.x, c.expectedStep, 1e-3f);
        EXPECT_NEAR(bullet->getObjectMovement()->getGravity().y, c.expectedFall, 1e-4f);
        bullet->removeSelf(false, true);
    }
}

TEST_F(BulletTest, DirectionCorrectionKeepsTheAngleUnderUnequalSpeeds) {
    struct Case {
        double horizontal;
        double vertical;
        int objectId;
        engine::Vec2 expected;
    };
    // Unequal speeds would bend a diagonal: (1, 1) at 10 and 5 px moves 10 across and 5 down.
    // Scaling x by 5 / 10 gives 5 and 5, which is 45 degrees again. The polar object also gets
    // unit length: (0.5, 1) divided by its length of about 1.118 is (0.4472, 0.8944).
    const Case cases[] = {
        {10, 5, TARGET, {0.5f, 1.0f}},
        {10, 5, POLAR, {0.4472f, 0.8944f}},
        {0, 5, TARGET, {1.0f, 1.0f}},  // a speed of 0: unchanged
        {6, 6, TARGET, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.horizontal) + " / " + std::to_string(c.objectId));
        Object* object = make(c.objectId);
        // Sets the speeds on the object's own variables, so no separate project entry is needed
        // for each pair of speeds.
        variable(object, V::HorizontalMove)->setValue(c.horizontal);
        variable(object, V::VerticalMove)->setValue(c.vertical);
        const engine::Vec2 v = object->directionCorrection(engine::Vec2(1, 1));
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    }
}

// --- initial loci --------------------------------------------------------------------------------------------

TEST_F(BulletTest, TowardObjectAimsAtTheNearestCandidateOnTheScreen) {
    // Comes before the shots, because which targets count depends on what the view shows.
    useCamera();
    Setting* s = setting(LOCUS);
    s->setInitialBulletLocus(static_cast<Setting::EnumInitialBulletLocus>(2));
    s->setTowardObjectGroupBit(1);  // the player group
    // No candidate: straight up.
    Bullet* up = fireOne(LOCUS);
    ASSERT_NE(up, nullptr);
    EXPECT_NEAR(degreesOf(up->getObjectMovement()->getDirection()), 0.0f, 1e-3f);
    EXPECT_EQ(up->getBulletLocus()->getInitialBulletLocus()->getTargetObject(), nullptr);

    // The nearer target is off the screen; only the one below counts.
    const engine::Vec2 from = shooter->getCenterPosition();
    // About x = -100, left of the view, and at 200 px nearer than the other target at 250. If the
    // screen were not considered, the bullet would aim left at 270 degrees.
    make(TARGET, from + engine::Vec2(-200, 0));
    Object* below = make(TARGET, from + engine::Vec2(0, 250));
    Bullet* aimed = fireOne(LOCUS);
    ASSERT_NE(aimed, nullptr);
    EXPECT_NEAR(degreesOf(aimed->getObjectMovement()->getDirection()), 180.0f, 1e-3f);
    EXPECT_EQ(aimed->getBulletLocus()->getInitialBulletLocus()->getTargetObject(), below);
    // Facings use the same numbers as the shooter's display direction, where 2 is down; it must
    // agree with the 180 degrees of the flight.
    EXPECT_EQ(aimed->getBulletLocus()->getInitialBulletLocus()->getDispDirection(), 2);
}

TEST_F(BulletTest, FireObjectDirectionFollowsTheShootersFacing) {
    Setting* s = setting(LOCUS);
    s->setInitialBulletLocus(static_cast<Setting::EnumInitialBulletLocus>(1));
    // Facing 6 is right, 4 is left and 2 is down, paired with clockwise angles from up. The
    // setting's own angle of 0 would send every bullet up, so each row shows that it is not used.
    const std::pair<int, float> facings[] = {{6, 90}, {4, 270}, {2, 180}};
    for (const auto& [facing, angle] : facings) {
        shooter->setDispDirection(facing);
        Bullet* bullet = fireOne(LOCUS);
        ASSERT_NE(bullet, nullptr);
        EXPECT_NEAR(degreesOf(bullet->getObjectMovement()->getDirection()), angle, 1e-3f) << facing;
        bullet->removeSelf(false, true);
    }
}

// --- next loci ------------------------------------------------------------------------------------------------

TEST_F(BulletTest, ABoomerangSlowsTurnsAfterItsTimeAndComesBack) {
    Setting* s = setting(LOCUS);
    s->setOneDirectionAngle(90);
    s->setNextBulletLocus(static_cast<Setting::EnumNextBulletLocus>(3));
    // 150 / 300 s is 0.5 s, which is 30 updates of 1/60 s.
    s->setBoomerangTurnDuration300(150);
    s->setBoomerangDecelBeforeTurn(true);
    s->setBoomerangComebackPerformance(100);
    Bullet* bullet = fireOne(LOCUS);
    ASSERT_NE(bullet, nullptr);
    auto* boomerang = dynamic_cast<zerv::NextBulletLocusBoomerang*>(bullet->getBulletLocus()->getNextBulletLocus());
    ASSERT_NE(boomerang, nullptr);
    struct Step {
        int updates;  // since firing, 1/60 s each
        State state;
        float factor;
    };
    // After the first update, which only starts the flight at full speed, the factor is the square
    // of the time left over the flight time: at update 15 it is (15 / 30)^2 = 0.25, at 29 it is (1
    // / 30)^2 = 25 / 22500. It reaches 0 at the turn and grows back the same way, so updates 31
    // and 45 mirror 29 and 15.
    const Step steps[] = {
        {1, State::Outgoing, 1.0f},
        {15, State::Outgoing, 0.25f},
        {29, State::Outgoing, 25.0f / 22500.0f},
        {30, State::Returning, 0.0f},
        {31, State::Returning, 25.0f / 22500.0f},
        {45, State::Returning, 0.25f},
    };
    int done = 0;
    for (const Step& step : steps) {
        while (done < step.updates) {
            bullet->update(kFrame);
            ++done;
        }
        SCOPED_TRACE(step.updates);
        EXPECT_EQ(boomerang->getState(), step.state);
        // The factor comes from summed frame times in floating point, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(bullet->getBulletLocus()->getMoveSpeed(), step.factor, 1e-5f);
    }
    // Out to the right, back toward the shooter.
    EXPECT_GT(bullet->getPosition().x, shooter->getCenterPosition().x);
    // At update 45 the bullet is still to the right of the shooter but already heading left.
    EXPECT_LT(bullet->getObjectMovement()->getDirection().x, 0.0f);
}

TEST_F(BulletTest, ABoomerangTurnsOnTouchingAWallAndAtOnceWithoutFlightTime) {
    struct Case {
        const char* name;
        int turnDuration300;
        bool turnWhenTouchingWall;
        int touchAtUpdate;  // 0: never
        int turnsAtUpdate;
    };
    // A flight time of 600 is 2 s or 120 updates, far beyond the 20 tried, so in the first row
    // nothing but the wall can cause the turn. With 60 the turn is due at 0.2 s, update 12,
    // although the wall is touched at 5. With 0 it still takes two updates: the first one goes
    // into the outgoing state and the second turns.
    const Case cases[] = {
        {"a tile wall", 600, true, 5, 5},
        {"walls ignored", 60, false, 5, 12},
        {"no flight time: the first outgoing frame, at full speed", 0, false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setting* s = setting(LOCUS);
        s->setNextBulletLocus(static_cast<Setting::EnumNextBulletLocus>(3));
        s->setBoomerangTurnDuration300(c.turnDuration300);
        s->setBoomerangDecelBeforeTurn(true);
        s->setBoomerangTurnWhenTouchingWall(c.turnWhenTouchingWall);
        Bullet* bullet = fireOne(LOCUS);
        ASSERT_NE(bullet, nullptr);
        const NextBulletLocus* locus = bullet->getBulletLocus()->getNextBulletLocus();
        int turned = 0;
        for (int update = 1; update <= 20 && !turned; ++update) {
            // The contact is set by hand before the locus update that has to react to it, so the
            // turn is expected in the same update.
            if (update == c.touchAtUpdate) bullet->setTileWallBit(1);
            zerv::NextBulletLocus* next = bullet->getBulletLocus()->getNextBulletLocus();
            next->update(kFrame);
            if (locus->getState() == State::Returning) turned = update;
            // A flight time of 0 must not reach the slow-down as a divisor; infinity or NaN in the
            // speed factor would spread into the bullet's position.
            EXPECT_TRUE(std::isfinite(bullet->getBulletLocus()->getMoveSpeed()));
        }
        EXPECT_EQ(turned, c.turnsAtUpdate);
        if (c.turnDuration300 == 0) {
            // Without flight time there is nothing to slow down over, so the bullet turns at full
            // speed instead of at 0.
            EXPECT_FLOAT_EQ(bullet->getBulletLocus()->getMoveSpeed(), 1.0f);
        }
        bullet->removeSelf(false, true);
    }
}

TEST_F(BulletTest, HomingTurnsByItsPerformance) {
    useCamera();
    struct Case {
        int performance;
        bool pointsAtTarget;
    };
    // The two ends of the scale: 0 keeps the first heading for good, while 100 may turn by a
    // quarter circle within the three updates below.
    for (const Case& c : {Case{0, false}, Case{100, true}}) {
        SCOPED_TRACE(c.performance);
        Object* target = make(TARGET, shooter->getCenterPosition() + engine::Vec2(300, 0));
        Setting* s = setting(LOCUS);
        s->setNextBulletLocus(static_cast<Setting::EnumNextBulletLocus>(2));
        s->setFollowObjectInsideCameraTargetObjectGroupBit(1);
        s->setFollowObjectInsideCameraPerformance(c.performance);
        Bullet* bullet = fireOne(LOCUS);
        ASSERT_NE(bullet, nullptr);
        NextBulletLocus* locus = bullet->getBulletLocus()->getNextBulletLocus();
        // The first update already picks the target and becomes active, and it aims straight at
        // the target whatever the performance is. The performance limits just the turns that
        // follow.
        locus->update(kFrame);
        ASSERT_EQ(locus->getState(), State::Active);
        EXPECT_EQ(locus->getTargetObject(), target);
        const engine::Vec2 aimed = locus->getDirection();
        EXPECT_NEAR(degreesOf(aimed), 90.0f, 1e-3f);  // the start aims at it
        // The target moves down; the bullet follows as far as it may.
        target->setPosition(engine::Vec2(bullet->getCenterPosition().x, 400));
        // Updating the locus alone leaves the bullet where it is, so the target stays right below
        // it and the wanted angle stays 180.
        for (int i = 0; i < 3; ++i) locus->update(kFrame);
        const float angle = degreesOf(locus->getDirection());
        EXPECT_NEAR(angle, c.pointsAtTarget ? 180.0f : 90.0f, 1e-2f);
        bullet->removeSelf(false, true);
        // Both leave before the next case; a second target would otherwise be a candidate for the
        // next bullet.
        target->removeSelf(false, true);
    }
}

TEST_F(BulletTest, AHomingBulletThatSwitchesActionFliesStraightOn) {
    useCamera();
    // Without gravity nothing else acts on the flight, so the headings below can be compared
    // exactly.
    scene->getGravity()->setGravity(engine::Vec2::ZERO);
    Object* target = make(TARGET, shooter->getCenterPosition() + engine::Vec2(300, 0));
    Setting* s = setting(LOCUS);
    s->setNextBulletLocus(static_cast<Setting::EnumNextBulletLocus>(2));
    s->setFollowObjectInsideCameraTargetObjectGroupBit(1);
    s->setFollowObjectInsideCameraPerformance(100);
    Bullet* bullet = fireOne(LOCUS);
    ASSERT_NE(bullet, nullptr);
    frame();
    EXPECT_NEAR(degreesOf(bullet->getObjectMovement()->getDirection()), 90.0f, 1e-2f);

    // Its action turns it into an explosion: the locus lets go.
    bullet->playAction(2, -1, -1);
    // The locus lets go during a regular frame after the action has changed, not inside
    // playAction, so the heading to keep is read after this frame.
    frame();
    ASSERT_EQ(bullet->getCurrentObjectAction()->getId(), 2);
    EXPECT_TRUE(bullet->getBulletIgnored());
    const engine::Vec2 heading = bullet->getObjectMovement()->getDirection();
    // The target drops below; the bullet no longer turns after it.
    target->setPosition(engine::Vec2(bullet->getCenterPosition().x + 100, 400));
    for (int i = 0; i < 5; ++i) {
        frame();
        // Exact equality is meant: at performance 100 even one more homing step toward the moved
        // target would change the direction.
        EXPECT_EQ(bullet->getObjectMovement()->getDirection(), heading) << "frame " << i;
    }
}

TEST_F(BulletTest, FollowingStartsWithinItsDelayRangeAndEndsWithoutATarget) {
    Object* target = make(TARGET, {400, 100});
    // The lock is stored on the target under the shooter's instance id; the locus finds its target
    // through it, so this case needs no camera.
    target->getPlayObjectData()->addLocking(shooter->getInstanceId());
    Setting* s = setting(LOCUS);
    s->setNextBulletLocus(static_cast<Setting::EnumNextBulletLocus>(1));
    // The delay is drawn between 60 and 120, which is 0.2 to 0.4 s or 12 to 24 updates.
    s->setFollowLockedObjectStartDelayStart300(60);
    s->setFollowLockedObjectStartDelayEnd300(120);
    s->setFollowLockedObjectPerformance(50);
    std::vector<float> starts;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Seeded before the shot, so each bullet draws a repeatable delay of its own.
        std::srand(seed);
        Bullet* bullet = fireOne(LOCUS);
        ASSERT_NE(bullet, nullptr);
        NextBulletLocus* locus = bullet->getBulletLocus()->getNextBulletLocus();
        float time = 0.0f;
        // The limit of 1 s ends the loop for a locus that never starts; the state check below then
        // reports it instead of the test hanging.
        while (locus->getState() == State::Started && time < 1.0f) {
            locus->update(kFrame);
            time += kFrame;
        }
        EXPECT_EQ(locus->getState(), State::Active) << seed;
        EXPECT_EQ(locus->getTargetObject(), target);
        starts.push_back(time);
        bullet->removeSelf(false, true);
    }
    for (float time : starts) {
        EXPECT_GE(time, 0.2f - 1e-4f);
        // A delay is noticed at the first update after it has run out, so the measured time can
        // exceed the upper end by up to one frame.
        EXPECT_LT(time, 0.4f + kFrame);
    }
    // Some of the six seeds must differ, which a delay fixed at one value inside the range would
    // not satisfy.
    EXPECT_NE(*std::min_element(starts.begin(), starts.end()), *std::max_element(starts.begin(), starts.end()));

    // Unlocked: no target, a free bullet; a lost target ends homing.
    s->setFollowLockedObjectStartDelayEnd300(60);
    target->getPlayObjectData()->removeLocking(shooter->getInstanceId());
    Bullet* free = fireOne(LOCUS);
    for (int i = 0; i < 13; ++i) free->getBulletLocus()->getNextBulletLocus()->update(kFrame);
    EXPECT_EQ(free->getBulletLocus()->getNextBulletLocus()->getState(), State::Ended);
    target->getPlayObjectData()->addLocking(shooter->getInstanceId());
    Bullet* homing = fireOne(LOCUS);
    NextBulletLocus* locus = homing->getBulletLocus()->getNextBulletLocus();
    for (int i = 0; i < 13; ++i) locus->update(kFrame);
    ASSERT_EQ(locus->getState(), State::Active);
    target->removeSelf(false, true);
    // The loss is noticed at the locus's next update, not at the moment the target is removed.
    locus->update(kFrame);
    EXPECT_EQ(locus->getState(), State::Ended);
}

// A bound template move started on a bullet that has no direction of its
// own sends it along its initial locus; other objects keep standing still.
TEST_F(BulletTest, ABoundTemplateMoveStartsABulletAlongItsInitialLocus) {
    bullets->createBullet(shooter, SPREAD, -1);
    bullets->update(kFrame);
    const std::vector<Bullet*> list = flying();
    ASSERT_EQ(list.size(), 3u);
    rapidjson::Document doc;
    doc.Parse(R"({"id": 1, "commandType": 0, "templateMove": {"moveType": 2}})");
    const auto bound = zerv::data::ObjectCommandTemplateMoveData::create(doc);
    ASSERT_NE(bound, nullptr);
    // The bullet and the shooter go through the same steps, so the shooter shows what the template
    // move does without a locus. The cast gives both list entries one type, which the braced list
    // needs.
    for (Object* object : {static_cast<Object*>(list[1]), shooter}) {
        zerv::ObjectMovement* movement = object->getObjectMovement();
        ASSERT_NE(movement, nullptr);
        movement->setDirection(engine::Vec2::ZERO);
        movement->setDirection(engine::Vec2::ZERO);  // the previous one too
        object->getObjectTemplateMove()->start(bound.get());
    }
    const engine::Vec2 locus = list[1]->getBulletLocus()->getInitialBulletLocus()->getDirection();
    // Guards the comparison below: two zero vectors would be equal as well, and the check would
    // prove nothing.
    ASSERT_NE(locus, engine::Vec2::ZERO);
    EXPECT_EQ(list[1]->getObjectMovement()->getDirection(), locus);
    EXPECT_EQ(shooter->getObjectMovement()->getDirection(), engine::Vec2::ZERO);
}

}  // namespace
}  // namespace objecttest
