// Loop courses: the sampled loop with its rectangle and slopes, the entry
// tests, the ride along it and the loop move that carries an object round.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "app/ThreadManager.h"
#include "collision/Slope.h"
#include "data/OthersLoopData.h"
#include "data/Vertex4.h"
#include "object/ObjectLoopMove.h"
#include "object/ObjectMovement.h"
#include "object/OthersLoopCourse.h"
#include "ObjectTestSupport.h"

namespace {

using engine::Rect;
using engine::Vec2;
using objecttest::HERO;
using objecttest::kFrame;
using objecttest::kSceneHeight;
using zerv::OthersLoopCourse;

Vec2 engineAt(float x, float y) { return Vec2(x, kSceneHeight - y); }

// A loop round (300, 200), radius 60, entered at (100, 260) on the left and
// left at (500, 260) on the right (scene coordinates).
std::string loopRecord(const std::string& settings = "") {
    return R"({"x": 300, "y": 200, "radius": 60, "rotation": 0, "startX": 100, "startY": 260,
      "endX": 500, "endY": 260)" +
           (settings.empty() ? "" : ", " + settings) + "}";
}

// A loop course that counts the reads of its transform made on wall-pass
// workers (its slopes read it to place themselves).
class WatchedLoopCourse : public OthersLoopCourse {
public:
    static engine::RefPtr<WatchedLoopCourse> create(zerv::data::OthersLoopData* loopData,
                                                    zerv::data::SceneData* sceneData) {
        engine::RefPtr<WatchedLoopCourse> course(new WatchedLoopCourse());
        return course->init(61, loopData, sceneData) ? course : nullptr;
    }
    const engine::Mat4& getNodeToParentTransform() const override {
        if (ThreadManager::getInstance()->getCurrentThreadIndex() != 0)
            workerReads.fetch_add(1, std::memory_order_relaxed);
        return OthersLoopCourse::getNodeToParentTransform();
    }
    mutable std::atomic<int> workerReads{0};

private:
    WatchedLoopCourse() = default;
};

class LoopCourseTest : public objecttest::ObjectFixture {
protected:
    engine::RefPtr<OthersLoopCourse> makeLoop(const std::string& record) {
        rapidjson::Document doc;
        doc.Parse(record.c_str());
        EXPECT_FALSE(doc.HasParseError()) << record;
        loopData = zerv::data::OthersLoopData::create(doc);
        return OthersLoopCourse::create(60, loopData.get(), project->getSceneData(1));
    }
    // The hero standing at a scene position, having moved by `move` (scene
    // coordinates) in the last frame.
    zerv::Object* heroMoving(const Vec2& at, const Vec2& move) {
        zerv::Object* hero = make(HERO, at);
        hero->setPosition(at);
        hero->setOldPosition(at - move);
        return hero;
    }
    // Whether the hero, standing just left of the start of an automatic
    // loop (its wall area across the start line) and then moved sideways by
    // step, is riding the loop after the layer's next update. (A manual
    // loop would end at once: no key holds the hero in it.)
    bool ridesAfterMoving(float step) {
        const engine::RefPtr<OthersLoopCourse> loop = makeLoop(loopRecord(R"("moveToEnd": true)"));
        layer->setLoopCourseList({loop});
        zerv::Object* hero = make(HERO, Vec2(130.0f - step, 260.0f));
        layer->update(kFrame);  // the first frame settles it where it stands
        EXPECT_FALSE(hero->getObjectLoopMove()->getMoving());
        std::vector<zerv::Vertex4> walls;
        hero->getTimelineList(0, walls);
        EXPECT_FALSE(walls.empty());
        if (walls.empty()) return false;
        // Scene y grows downwards: lowering the area's middle onto the line.
        const float above = zerv::Vertex4::getRectMerge(walls).getMidY() - engineAt(0.0f, 260.0f).y;
        hero->setPosition(hero->getPosition() + Vec2(step, above));
        layer->update(kFrame);
        return hero->getObjectLoopMove()->getMoving();
    }
    engine::RefPtr<zerv::data::OthersLoopData> loopData;
};

TEST_F(LoopCourseTest, TheLoopIsSampledIntoFortyNinePointsAndTwelveSlopes) {
    auto loop = makeLoop(loopRecord());
    ASSERT_TRUE(loop);
    const auto& points = loop->getCoursePointList();
    ASSERT_EQ(points.size(), 49u);
    EXPECT_NEAR(points.front()->getPosition().distance(engineAt(100, 260)), 0.0f, 1e-3f);
    EXPECT_NEAR(points.back()->getPosition().distance(engineAt(500, 260)), 0.0f, 1e-3f);
    EXPECT_NEAR(points[8]->getPosition().distance(engineAt(300, 260)), 0.0f, 1e-3f);   // the bottom
    EXPECT_NEAR(points[24]->getPosition().distance(engineAt(300, 140)), 0.0f, 1e-3f);  // the top
    EXPECT_EQ(points[48]->getPointId(), 49);
    EXPECT_EQ(points[48]->getNextPointId(), 49);
    EXPECT_EQ(loop->getLoopCount(), 1);
    EXPECT_EQ(loop->getCourseType(), zerv::OthersCourse::EnumCourseType::Loop);

    ASSERT_EQ(loop->getSlopeList().size(), 12u);
    for (int j = 0; j < 12; ++j) {
        const zerv::Slope* slope = loop->getSlopeList()[j].get();
        EXPECT_EQ(slope->getParent(), loop.get()) << j;
        EXPECT_EQ(slope->getPassableFromUpper(), j >= 4 && j <= 7) << j;
        EXPECT_FALSE(slope->getPassableFromLower()) << j;
        EXPECT_EQ(slope->getMove(), j == 0 || j == 11) << j;
    }
    // The rectangle holds the path, and the start point even far off it.
    const Rect rect = loop->getRect();
    EXPECT_TRUE(rect.containsPoint(engineAt(100, 260)));
    EXPECT_TRUE(rect.containsPoint(engineAt(300, 140)));
    auto far = makeLoop(R"({"x": 300, "y": 200, "radius": 60, "startX": 20, "startY": 460, "endX": 500,
      "endY": 260})");
    EXPECT_TRUE(far->getRect().containsPoint(engineAt(20, 460)));
}

TEST_F(LoopCourseTest, AnObjectEntersMovingAlongTheFirstPieceFastEnough) {
    struct Case {
        const char* what;
        std::string settings;
        Vec2 move;  // scene coordinates
        bool enters;
    } cases[] = {
        {"moving right into the start box", "", Vec2(4, 0), true},
        {"moving left", "", Vec2(-4, 0), false},
        {"moving only vertically", "", Vec2(0, 4), false},
        {"4 pixels a frame where 5 are needed", R"("needMoveFlag": true, "needMove": 5)", Vec2(4, 0), false},
        {"5 pixels a frame where 5 are needed", R"("needMoveFlag": true, "needMove": 5)", Vec2(5, 0), true},
        {"closed from the left", R"("disabledFromLeft": true)", Vec2(4, 0), false},
        {"closed from the right only", R"("disabledFromRight": true)", Vec2(4, 0), true},
    };
    for (const Case& c : cases) {
        auto loop = makeLoop(loopRecord(c.settings));
        zerv::Object* hero = heroMoving(Vec2(130, 250), c.move);
        // Wall areas round the hero, engine coordinates.
        const Vec2 low = engineAt(122, 262);
        const Vec2 high = engineAt(138, 246);
        EXPECT_EQ(loop->checkHitEnter(hero, low, high), c.enters) << c.what;
        // The entering direction is taken from the path once the object moves sideways.
        EXPECT_EQ(loop->getMoveToRightEnter(), c.move.x != 0.0f) << c.what;
        // The end is entered backwards only from its right.
        EXPECT_FALSE(loop->checkHitExit(hero, low, high)) << c.what;
        // Far from the start box nothing enters.
        EXPECT_FALSE(loop->checkHitEnter(hero, engineAt(400, 62), engineAt(416, 46))) << c.what;
    }
    auto loop = makeLoop(loopRecord());
    zerv::Object* back = heroMoving(Vec2(470, 250), Vec2(-6, 0));
    EXPECT_TRUE(loop->checkHitExit(back, engineAt(462, 262), engineAt(478, 246)));
    EXPECT_FALSE(loop->getMoveToRightExit());
}

TEST_F(LoopCourseTest, TheLayerUpdateSendsAnObjectRunningRightIntoTheLoop) {
    EXPECT_TRUE(ridesAfterMoving(4.0f));
}

TEST_F(LoopCourseTest, TheLayerUpdateLeavesAnObjectRunningLeftOutOfTheLoop) {
    EXPECT_FALSE(ridesAfterMoving(-4.0f));
}

TEST_F(LoopCourseTest, TheSlopesAreTouchedOnlyWhereTheLoopRuns) {
    auto loop = makeLoop(loopRecord());
    zerv::Object* hero = heroMoving(Vec2(200, 255), Vec2(0, 0));
    Vec2 position(-1, -1);
    bool upper = false;
    // Across the approach, between the start and the bottom.
    EXPECT_TRUE(loop->checkHit(hero, engineAt(195, 270), engineAt(205, 250), position, upper));
    EXPECT_EQ(position, hero->getPosition());
    // Above the path, inside the circle's box but clear of its rim.
    EXPECT_FALSE(loop->checkHit(hero, engineAt(295, 205), engineAt(305, 195), position, upper));
    EXPECT_FALSE(loop->checkHit(hero, engineAt(20, 40), engineAt(30, 30), position, upper));
}

TEST_F(LoopCourseTest, TheRideStopsOnTheLastPointForwardsAndTheFirstBackwards) {
    auto loop = makeLoop(loopRecord());
    zerv::Object* hero = make(HERO);
    auto mover = zerv::ObjectLoopMove::create(hero);
    const float length = loop->getLength();
    ASSERT_GT(length, 400.0f);
    float angle = 99.0f;
    bool end = true;
    // A few pixels along the flat approach: level, going right.
    loop->moveCourse(mover.get(), 1.0f, 5.0f, angle, end);
    EXPECT_FALSE(end);
    EXPECT_NEAR(angle, 0.0f, 20.0f);
    // Half the time scale, half the way.
    loop->moveCourse(mover.get(), 0.5f, 10.0f, angle, end);
    EXPECT_FLOAT_EQ(mover->getMoveDist(), 10.0f);
    // Past the end: on the last point, with the end flag.
    EXPECT_NEAR(loop->moveCourse(mover.get(), 1.0f, length, angle, end).distance(engineAt(500, 260)), 0.0f, 1e-3f);
    EXPECT_TRUE(end);
    EXPECT_FLOAT_EQ(mover->getMoveDist(), length);
    // Backwards past the start: on the first point.
    mover->setReverseMove(true);
    mover->setMoveDist(30.0f);
    EXPECT_NEAR(loop->moveCourse(mover.get(), 1.0f, 50.0f, angle, end).distance(engineAt(100, 260)), 0.0f, 1e-3f);
    EXPECT_TRUE(end);
    EXPECT_EQ(mover->getMoveDist(), 0.0f);
}

TEST_F(LoopCourseTest, AManualLoopEndsWhenTheKeyIsLetGoAndAnAutomaticOneKeepsTheEntrySpeed) {
    for (const bool automatic : {false, true}) {
        auto loop = makeLoop(loopRecord(automatic ? R"("moveToEnd": true)" : ""));
        zerv::Object* hero = heroMoving(Vec2(130, 250), Vec2(6, 0));
        hero->setRotation(10.0f);
        hero->getObjectMovement()->setMoveVelocity(Vec2(6, 0));
        auto loopMove = zerv::ObjectLoopMove::create(hero);
        ASSERT_TRUE(loop->checkHitEnter(hero, engineAt(122, 262), engineAt(138, 246)));
        loopMove->startMove(loop.get(), false);
        EXPECT_TRUE(loopMove->getMoving());
        EXPECT_EQ(loopMove->getMovingAuto(), automatic);

        hero->setInputDirectionId(6);
        int frames = 0;
        for (; frames < 30 && loopMove->getMoving(); ++frames) loopMove->update(kFrame);
        ASSERT_TRUE(loopMove->getMoving()) << automatic;
        // Turned with the loop, on its path.
        EXPECT_NE(hero->getRotation(), 10.0f) << automatic;
        const Vec2 onPath =
            zerv::Scene::getPositionCocos2dFromScene(loopMove->getCurrentPos(), project->getSceneData(1));
        EXPECT_NEAR(hero->getPosition().distance(onPath), 0.0f, 1e-3f) << automatic;

        hero->setInputDirectionId(-1);
        hero->getObjectMovement()->setMoveVelocity(Vec2(0, 0));
        for (; frames < 1000 && loopMove->getMoving(); ++frames) loopMove->update(kFrame);
        EXPECT_FALSE(loopMove->getMoving()) << automatic;
        EXPECT_FLOAT_EQ(hero->getRotation(), 10.0f) << automatic;
        if (automatic) {
            // Carried to the end, leaving as fast as it came in.
            EXPECT_NEAR(hero->getPosition().distance(Vec2(500, 260)), 0.0f, 1e-3f);
            EXPECT_EQ(hero->getObjectMovement()->getMoveVelocity(), Vec2(6, 0));
        } else {
            EXPECT_EQ(frames, 31);  // let go: the next frame ends it
        }
    }
}

// The hero pushed back by objects: its wall phase goes to the workers.
class ThreadedLoopCourseTest : public LoopCourseTest {
protected:
    const char* projectText() const override {
        static const std::string text = [] {
            std::string json = objecttest::kProject;
            const std::string hero = R"("name": "Hero", "folder": false,)";
            json.insert(json.find(hero) + hero.size(), R"( "pushedbackByObject": true,)");
            return json;
        }();
        return text.c_str();
    }
};

TEST_F(ThreadedLoopCourseTest, TheWallPhaseReadsTheLoopOnTheWorkersAsOneThreadDoes) {
    // Twelve heroes (enough for the wall phase to go to the workers) across
    // the approach and the circle's bottom, the first one running into the
    // start. The loop joins the layer after they settled, so its slopes are
    // first tested in the threaded phase; run under ThreadSanitizer.
    const int usedThreads = ThreadManager::getUsedThreadCount();
    struct Outcome {
        std::vector<Vec2> positions;
        bool riding = false;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [&](int threads) {
        ThreadManager::changeUsedThreadCount(threads - ThreadManager::getUsedThreadCount());
        rapidjson::Document doc;
        doc.Parse(loopRecord(R"("moveToEnd": true)").c_str());
        auto data = zerv::data::OthersLoopData::create(doc);
        auto loop = WatchedLoopCourse::create(data.get(), project->getSceneData(1));
        EXPECT_TRUE(loop);
        std::vector<zerv::Object*> heroes;
        for (int i = 0; i < 12; ++i) heroes.push_back(make(HERO, Vec2(126.0f + 28.0f * static_cast<float>(i), 260.0f)));
        layer->update(kFrame);
        layer->setLoopCourseList({engine::RefPtr<OthersLoopCourse>(loop.get())});
        for (zerv::Object* hero : heroes) {
            std::vector<zerv::Vertex4> walls;
            hero->getTimelineList(0, walls);
            const float above =
                walls.empty() ? 0.0f : zerv::Vertex4::getRectMerge(walls).getMidY() - engineAt(0.0f, 260.0f).y;
            hero->setPosition(hero->getPosition() + Vec2(4.0f, above));
        }
        for (int frame = 0; frame < 6; ++frame) layer->update(kFrame);
        EXPECT_EQ(loop->workerReads.load(), 0) << threads << " threads: the slopes were placed on a worker";
        Outcome outcome;
        outcome.riding = heroes.front()->getObjectLoopMove()->getMoving();
        for (zerv::Object* hero : heroes) {
            outcome.positions.push_back(hero->getPosition());
            hero->removeSelf(false, true);
        }
        layer->setLoopCourseList({});
        return outcome;
    };
    const Outcome one = run(1);
    EXPECT_TRUE(one.riding);
    EXPECT_EQ(run(4), one);
    ThreadManager::changeUsedThreadCount(usedThreads - ThreadManager::getUsedThreadCount());
}

}  // namespace
