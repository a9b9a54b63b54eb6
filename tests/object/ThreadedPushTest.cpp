// Objects that give way to one another pushing each other across the wall
// workers of a layer: a pass reads where its object stands only once it
// holds the object, so a push made by another pass just before is neither
// read half-written nor undone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "app/ThreadManager.h"

namespace {

using engine::Vec2;
using objecttest::HERO;
using objecttest::kFrame;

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

};

TEST_F(ThreadedPushTest, HeroesSqueezingRowsFromBothSidesRunOnTheWorkersWithoutRaces) {
    // Run under ThreadSanitizer: a pass reads and writes where its object
    // stands only while it holds it, and reads another's wall areas only
    // while it holds that one.
    const int usedThreads = ThreadManager::getUsedThreadCount();
    for (const int threads : {1, 2, 8}) {
        ThreadManager::changeUsedThreadCount(threads - ThreadManager::getUsedThreadCount());
        // Four rows of a walker, two heroes standing and a walker coming the
        // other way: sixteen objects, so the wall phase is threaded.
        struct Walker {
            zerv::Object* object;
            float step;
        };
        std::vector<zerv::Object*> heroes;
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
        if (threads == 1) {
            EXPECT_NE(heroes[1]->getPosition().x, 130.0f) << "the walkers pushed";
        }
        for (zerv::Object* hero : heroes) hero->removeSelf(false, true);
    }
    ThreadManager::changeUsedThreadCount(usedThreads - ThreadManager::getUsedThreadCount());
}

}  // namespace
