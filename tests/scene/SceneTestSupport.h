#pragma once

// A small project loaded into the game manager, and stand-ins for the parts
// of a scene, for the scene tests.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameManager.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/ScenePartObjectData.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "presentation/EffectManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/PrimitiveManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/LogCapture.h"

namespace scenetest {

// Screens of 640 x 480. Scene 1 is 2 x 2 screens with three layers, camera
// parts 7 and 3, a line course 11, a circle course 12, a placed Slime 20, the initial menu
// layer 1 of the menu scene and a stored single instance for object 2.
// Scene 2 has no layer and no menu layer. The menu scene has layer 1 with a
// course and placed objects up to part id 40. Objects 1 (a player), 2 and 3.
inline const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true},
    {"id": 2, "name": "Slime", "folder": false, "group": 1, "takeoverStatesAtSceneEnd": true},
    {"id": 3, "name": "Coin", "folder": false, "group": 1}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 2, "vertScreenCount": 2,
     "airResistance": 1.5, "gravityAccel": 10, "gravityDirection": 180, "initialMenuLayerId": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "middle", "tile": {}},
     "layer3": {"name": "back", "tile": {}},
     "objectSingleIdHash": {"2": 17},
     "scenePartList": [
       {"id": 7, "name": "camA", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 0, "y": 0, "width": 640, "height": 480, "followTargetType": 3}},
       {"id": 3, "name": "camB", "folder": false, "partType": 2, "layerIndex": 1, "visible": true,
        "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 640, "y": 0, "width": 640, "height": 480, "followTargetType": 0}},
       {"id": 11, "name": "line", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 1, "lineCourse": {"pointList": []}},
       {"id": 20, "name": "slime1", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 2},
       {"id": 12, "name": "circle", "folder": false, "partType": 2, "layerIndex": 2, "visible": true,
        "locked": false, "priority": 1, "othersType": 3, "circleCourse": {"radiusX": 5, "radiusY": 5}}
     ]},
    {"id": 2, "name": "Empty", "folder": false, "horzScreenCount": 1, "vertScreenCount": 3,
     "initialMenuLayerId": 0},
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "menu", "tile": {}},
     "scenePartList": [
       {"id": 40, "name": "icon", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 3},
       {"id": 25, "name": "icon2", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 3},
       {"id": 41, "name": "menuLine", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 1, "lineCourse": {"pointList": []}}
     ]}
  ]
})";

using LogCapture = testsupport::LogCapture;

inline engine::RefPtr<zerv::data::ProjectData> makeProject(std::string_view text = kProject) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << "test project does not parse";
    return zerv::data::ProjectData::create(doc, "");
}

// The game manager with the test project and a fresh play state; every
// manager is purged before and after.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        purgeAll();
        manager = GameManager::getInstance();
        project = makeProject();
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        ASSERT_NE(playData, nullptr);
    }
    void TearDown() override { purgeAll(); }

    static void purgeAll() {
        GameManager::purge();
        ParticleManager::purge();
        EffectManager::purge();
        BulletManager::purge();
        ImageManager::purge();
        MovieManager::purge();
        GuiManager::purge();
        PrimitiveManager::purge();
        engine::Director::purge();
    }

    zerv::data::SceneData* sceneData(int id) const { return project->getSceneData(id); }

    engine::RefPtr<zerv::Scene> makeScene(int id = 1) {
        engine::RefPtr<zerv::Scene> scene =
            zerv::Scene::create(sceneData(id), -1, zerv::Scene::EnumCreateType::Transition);
        EXPECT_TRUE(scene);
        return scene;
    }

    zerv::data::PlayVariableData* kindVariable(int objectId, zerv::data::EnumObjectSystemVariable id) const {
        return playData->getVariableData(objectId, static_cast<int>(id));
    }

    GameManager* manager = nullptr;
    engine::RefPtr<zerv::data::ProjectData> project;
    zerv::data::PlayData* playData = nullptr;
};

// A real object of a definition with its own play state, put on a layer
// directly (not made through a factory): the tests of the scene and the
// game manager look at its state, not at its frame.
class FakeObject : public zerv::Object {
public:
    FakeObject(zerv::data::ObjectData* definition, int instanceId) {
        engine::Node::init();
        setObjectData(definition);
        auto play = zerv::data::PlayObjectData::create(definition);
        play->setObjectId(definition->getId());
        play->setInstanceId(instanceId);
        setPlayObjectData(play.get());
    }
};

// A layer whose objects, shown state and frame phases the test controls and
// records.
class FakeLayer : public zerv::SceneLayer {
public:
    using Record = std::function<void(const std::string&, float)>;

    FakeLayer(int layerId, EnumType type, Record record = {}) : _record(std::move(record)) {
        engine::Node::init();
        setLayerId(layerId);
        setType(type);
    }

    FakeObject* add(zerv::data::ObjectData* definition, int instanceId) {
        auto object = engine::makeRef<FakeObject>(definition, instanceId);
        object->setSceneLayer(this);
        object->setLayerId(getLayerId());
        ObjectList list = getObjectList();
        list.push_back(object);
        setObjectList(std::move(list));
        return object.get();
    }

    bool isDisplay() const override { return shown; }
    void earlyUpdate(float dt) override { record("early", dt); }
    void update(float dt) override { record("update", dt); }
    void lateUpdate(float dt) override { record("late", dt); }
    void loopVertical(bool fixedCamera) override { record(fixedCamera ? "loopV fixed" : "loopV", 0.0f); }
    void loopHorizontal(bool fixedCamera) override { record(fixedCamera ? "loopH fixed" : "loopH", 0.0f); }

    bool shown = true;

private:
    void record(const std::string& phase, float dt) {
        if (_record) _record("layer" + std::to_string(getLayerId()) + "." + phase, dt);
    }

    Record _record;
};

}  // namespace scenetest
