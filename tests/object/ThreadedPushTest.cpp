// Objects that give way to one another pushing each other across the wall
// workers of a layer. Passes of objects that can meet run in the layer's
// update order whichever worker has them, so the pushes come out as on one
// thread: the same end on 1, 2 and 8 threads, nobody left inside another.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "app/ThreadManager.h"
#include "data/Vertex4.h"

namespace {

using engine::Rect;
using engine::Vec2;
using objecttest::HERO;
using objecttest::kFrame;

// Wall rects are tested shrunk by this much (the wall code's tolerance):
// closer than that counts as touching, not as inside.
constexpr float TOUCH = 0.6f;

// Heroes that give way to objects and collide with their own group.
class ThreadedPushTest : public objecttest::ObjectFixture {
protected:
    const char* projectText() const override {
        static const std::string text = [] {
            std::string json = objecttest::kProject;
            const std::string hero = R"("name": "Hero", "folder": false,)";
            json.insert(json.find(hero) + hero.size(), R"( "pushedbackByObject": true, "collideWithObjectGroupBit": 1,)");
            // A named group gives the layer its wall detection.
            json.insert(json.find('{') + 1, R"("objectGroup": ["Heroes"],)");
            return json;
        }();
        return text.c_str();
    }

    // Where one object ended: its position and the sides it met objects on.
    struct End {
        Vec2 position;
        int wallBits;
        bool operator==(const End&) const = default;
    };

    static Rect wallRectOf(const zerv::Object* object) {
        std::vector<zerv::Vertex4> quads;
        object->getTimelineList(0, quads);
        return zerv::Vertex4::getRectMerge(quads);
    }

    // Four rows of a walker, two heroes standing and a walker coming the
    // other way (sixteen objects, so the wall phase is threaded), played on
    // a fresh scene for 40 frames with the given number of used threads.
    std::vector<End> squeezeRows(int threads, std::vector<zerv::Object*>& heroes) {
        ThreadManager::changeUsedThreadCount(threads - ThreadManager::getUsedThreadCount());
        struct Walker {
            zerv::Object* object;
            float step;
        };
        std::vector<Walker> walkers;
        for (int row = 0; row < 4; ++row) {
            const float y = 60.0f + 40.0f * static_cast<float>(row);
            walkers.push_back({make(HERO, Vec2(100, y)), 2});
            heroes.push_back(walkers.back().object);
            heroes.push_back(make(HERO, Vec2(130, y)));
            heroes.push_back(make(HERO, Vec2(150, y)));
            walkers.push_back({make(HERO, Vec2(190, y)), -2});
            heroes.push_back(walkers.back().object);
        }
        // Entering the scene files their wall nodes into the layer's
        // detections.
        for (zerv::Object* hero : heroes)
            if (!hero->isRunning()) hero->onEnter();
        for (int frame = 0; frame < 40; ++frame) {
            for (const Walker& w : walkers) w.object->setPosition(w.object->getPosition() + Vec2(w.step, 0));
            layer->update(kFrame);
        }
        std::vector<End> ends;
        for (const zerv::Object* hero : heroes) ends.push_back({hero->getPosition(), hero->getObjectWallBit()});
        return ends;
    }
};

TEST_F(ThreadedPushTest, HeroesSqueezingRowsFromBothSidesEndTheSameApartOnAnyNumberOfThreads) {
    // Run under ThreadSanitizer too: a pass reads and moves another object
    // only while it holds it.
    const int usedThreads = ThreadManager::getUsedThreadCount();
    std::vector<End> oneThread;
    for (const int threads : {1, 2, 8}) {
        // Every count plays from the same start: a fresh scene.
        if (threads != 1) {
            TearDown();
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        std::vector<zerv::Object*> heroes;
        const std::vector<End> ends = squeezeRows(threads, heroes);
        ASSERT_EQ(ends.size(), 16u);
        EXPECT_NE(ends[1].position.x, 130.0f) << threads << " threads: the walkers pushed";
        for (size_t i = 0; i < heroes.size(); ++i) {
            for (size_t j = 0; j < heroes.size(); ++j) {
                if (i == j) continue;
                const Rect own = wallRectOf(heroes[i]);
                const Rect theirs = wallRectOf(heroes[j]);
                const Rect inner(theirs.origin.x + TOUCH, theirs.origin.y + TOUCH, theirs.size.width - 2 * TOUCH,
                                 theirs.size.height - 2 * TOUCH);
                const bool inside = std::min(own.getMaxX(), inner.getMaxX()) > std::max(own.getMinX(), inner.getMinX()) &&
                                    std::min(own.getMaxY(), inner.getMaxY()) > std::max(own.getMinY(), inner.getMinY());
                EXPECT_FALSE(inside) << threads << " threads: hero " << i << " at (" << heroes[i]->getPosition().x
                                     << ", " << heroes[i]->getPosition().y << ") inside hero " << j << " at ("
                                     << heroes[j]->getPosition().x << ", " << heroes[j]->getPosition().y << ")";
            }
        }
        if (threads == 1) {
            oneThread = ends;
            continue;
        }
        for (size_t i = 0; i < ends.size(); ++i) {
            EXPECT_EQ(ends[i], oneThread[i]) << threads << " threads, hero " << i << ": (" << ends[i].position.x
                                             << ", " << ends[i].position.y << ") bits " << ends[i].wallBits
                                             << ", one thread (" << oneThread[i].position.x << ", "
                                             << oneThread[i].position.y << ") bits " << oneThread[i].wallBits;
        }
    }
    ThreadManager::changeUsedThreadCount(usedThreads - ThreadManager::getUsedThreadCount());
}

}  // namespace
