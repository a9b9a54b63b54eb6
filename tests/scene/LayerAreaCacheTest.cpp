// The objects' area caches a layer frame refreshes: spread over the worker
// pool, they come out as on one thread while the layer above the objects
// moves every frame, also with an object placed under another object's
// node (which keeps the refreshes on one thread).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/Player.h"
#include "animation/PlayerTestSupport.h"
#include "app/ThreadManager.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/Vertex4.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

using zerv::Vertex4;

// The display project with one object and one scene of one screen.
std::string projectWithScene() {
    std::string json = playertest::project(0);
    const std::string scene = R"(,
  "objectList": [{"id": 1, "name": "Thing", "folder": false, "group": 0}],
  "sceneList": [{"id": 1, "name": "Room", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
                 "layer1": {"name": "front", "tile": {}}}]
})";
    json.replace(json.rfind('}'), 1, scene);
    return json;
}

// An object whose own phases do nothing: the frame's area work is the
// layer's.
class Thing : public zerv::Object {
public:
    Thing() { engine::Node::init(); }
    void update(float) override {}
    void objectUpdateBefore(float) override {}
    void objectUpdateWallCollision(float) override {}
    void objectUpdateAfter(float) override {}
};

struct Caches {
    std::vector<std::vector<Vertex4>> hits;
    std::vector<std::vector<Vertex4>> attacks;
    bool operator==(const Caches&) const = default;
};

class LayerAreaCacheTest : public playertest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        if (HasFatalFailure()) return;
        projectData = zerv::data::ProjectData::create(animtest::parseJson(projectWithScene()), folder.string() + "/");
        ASSERT_TRUE(projectData);
        GameManager::getInstance()->setProjectData(projectData);
        usedThreads = ThreadManager::getUsedThreadCount();
    }
    void TearDown() override {
        ThreadManager::changeUsedThreadCount(usedThreads - ThreadManager::getUsedThreadCount());
        ThreadManager::purge();
        PlayerFixture::TearDown();
    }

    // 24 objects, each with its own player, over frames in which the layer
    // and every object move; with nested, object 1 hangs under object 0.
    Caches run(int threads, bool nested) {
        ThreadManager::changeUsedThreadCount(threads - ThreadManager::getUsedThreadCount());
        auto scene = zerv::Scene::create(projectData->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        GameManager::getInstance()->setCurrentScene(scene.get());
        auto layer = zerv::SceneLayer::create(scene.get(), projectData->getSceneData(1), 1, false, false, 0);
        EXPECT_TRUE(layer);
        if (!layer) return {};
        std::vector<engine::RefPtr<Thing>> things;
        for (int i = 0; i < 24; ++i) {
            auto thing = engine::makeRef<Thing>();
            zerv::data::ObjectData* definition = projectData->getObjectData(1);
            thing->setObjectData(definition);
            thing->setSceneLayer(layer.get());
            thing->setSceneData(layer->getSceneData());
            thing->setPlayObjectData(zerv::data::PlayObjectData::create(definition).get());
            thing->setId(layer->publishObjectId());
            engine::RefPtr<zerv::Player> player = makePlayer();
            player->play(playertest::STAND, 1, false, false);
            thing->addChild(player.get());
            thing->setPlayer(player.get());
            layer->addObject(thing.get());
            things.push_back(thing);
        }
        if (nested) {
            things[1]->removeFromParent();
            things[0]->addChild(things[1].get());
        }
        for (int frame = 0; frame < 6; ++frame) {
            layer->setPosition(engine::Vec2(3.0f * frame, -2.0f * frame));
            for (size_t i = 0; i < things.size(); ++i)
                things[i]->setPosition(engine::Vec2(20.0f * static_cast<float>(i) + frame, 40.0f + frame));
            layer->update(1.0f / 60);
        }
        Caches caches;
        for (const auto& thing : things) {
            caches.hits.push_back(thing->getPlayer()->getHitVertListCache());
            caches.attacks.push_back(thing->getPlayer()->getAttackVertListCache());
        }
        GameManager::getInstance()->setCurrentScene(nullptr);
        return caches;
    }

    int usedThreads = 2;
};

TEST_F(LayerAreaCacheTest, CachesRefreshedOverThePoolMatchOneThread) {
    for (const bool nested : {false, true}) {
        const Caches single = run(1, nested);
        ASSERT_EQ(single.hits.size(), 24u);
        EXPECT_FALSE(single.hits[5].empty()) << "nested " << nested;
        EXPECT_FALSE(single.attacks[5].empty()) << "nested " << nested;
        EXPECT_NE(single.hits[4], single.hits[5]) << "each object's caches follow its own player";
        EXPECT_EQ(run(3, nested), single) << "nested " << nested;
        EXPECT_EQ(run(8, nested), single) << "nested " << nested;
    }
}

}  // namespace
