#pragma once

// A small project of object definitions and a running scene built from it
// with the built-in object factories, for the object tests.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "input/InputManager.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "presentation/EffectManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/LogCapture.h"

namespace objecttest {

using zerv::data::EnumObjectSystemSwitch;
using zerv::data::EnumObjectSystemVariable;

constexpr float kFrame = 1.0f / 60.0f;
// The scenes are one screen of 640 x 480.
constexpr float kSceneHeight = 480.0f;

enum ObjectIds : int {
    HERO = 1,    // player group, animated (a player node with a 16 x 8 wall area), actions Stand 1 and Jump 2
    FACING = 2,  // faces 90 degrees (keypad 6) from the start
    CRATE = 3,   // no animation, one action
    GHOST = 4,   // no actions at all
    BALL = 5,    // with physics settings
    CAGED = 6,   // two move-restriction settings
};

enum PartIds : uint32_t {
    PART_CRATE = 20,  // scene 1, layer 1, scaling 50 / 200
    PART_HERO = 21,   // scene 1, layer 1
    PART_MENU = 40,   // the menu scene's layer 1, scaling 50 / 200
};

inline const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "hero", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
         {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true, "appearCondition": 1,
     "animationId": 10, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1},
                    {"id": 2, "name": "Jump", "animMotionId": 1, "jumpable": true}]},
    {"id": 2, "name": "Facing", "folder": false, "group": 1, "appearCondition": 1,
     "initialDisplayDirectionFlag": true, "initialDisplayDirection": 90, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 3, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Ghost", "folder": false, "group": 1, "appearCondition": 1},
    {"id": 5, "name": "Ball", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "physicsSettingFlag": true, "physicsSetting": {"density": 1, "mass": 1},
     "actionList": [{"id": 1, "name": "Roll"}]},
    {"id": 6, "name": "Caged", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "moveRestrictionSettingFlag": true,
     "moveRestrictionSettingList": [
       {"id": 1, "name": "wide", "left": 10, "right": 20, "top": 30, "bottom": 40},
       {"id": 2, "name": "narrow", "left": 100, "right": 100, "top": 100, "bottom": 100}],
     "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "initialMenuLayerId": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}},
     "scenePartList": [
       {"id": 20, "name": "crate", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 3, "x": 100, "y": 200, "scalingX": 50, "scalingY": 200},
       {"id": 21, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 1, "x": 300, "y": 100, "scalingX": 100, "scalingY": 100}
     ]},
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "menu", "tile": {}},
     "scenePartList": [
       {"id": 40, "name": "icon", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 3, "x": 10, "y": 20, "scalingX": 50, "scalingY": 200}
     ]}
  ]
})";

// A placement record read from its JSON form.
inline engine::RefPtr<zerv::data::ScenePartObjectData> placementOf(const char* json) {
    rapidjson::Document doc;
    doc.Parse(json);
    return zerv::data::ScenePartObjectData::create(doc);
}

using LogCapture = testsupport::LogCapture;

// The game manager with the project, a fresh play state and scene 1 as the
// current scene, its layers built by the built-in factories; every manager
// is purged before and after.
class ObjectFixture : public ::testing::Test {
protected:
    // The project the fixture loads (a case may bring its own).
    virtual const char* projectText() const { return kProject; }
    // The folder its files are found in.
    virtual std::string projectFolder() const { return ""; }

    void SetUp() override {
        purgeAll();
        manager = GameManager::getInstance();
        rapidjson::Document doc;
        doc.Parse(projectText());
        ASSERT_FALSE(doc.HasParseError()) << "test project does not parse";
        project = zerv::data::ProjectData::create(doc, projectFolder());
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
        layer = scene->getSceneLayer(1);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        // Objects that hold each other let go when their layers end.
        if (scene) {
            for (const auto* layers : {&scene->getSceneLayerList(), &scene->getMenuLayerList()}) {
                for (const auto& entry : *layers) entry.second->end();
            }
        }
        if (manager) manager->setCurrentScene(nullptr);
        scene = nullptr;
        purgeAll();
    }

    static void purgeAll() {
        GameManager::purge();
        ParticleManager::purge();
        EffectManager::purge();
        BulletManager::purge();
        ImageManager::purge();
        MovieManager::purge();
        GuiManager::purge();
        InputManager::purge();
        zerv::DebugManager::purge();
        engine::Director::purge();
    }

    // An object of the definition made through the factory on layer 1 at
    // the scene position, and added to the layer.
    zerv::Object* make(int objectId, const engine::Vec2& position = engine::Vec2(100, 100),
                       int moveDirectionId = -1, zerv::SceneLayer* on = nullptr) {
        zerv::SceneLayer* target = on ? on : layer;
        engine::RefPtr<zerv::Object> object = zerv::Object::create(
            target, objectId, -1, position, engine::Vec2(1, 1), 0, moveDirectionId, -1, -1, -1);
        if (!object) return nullptr;
        object->initialize(scene.get(), target);
        target->addObject(object.get());
        return object.get();
    }

    // The object placed by that part on the layer; null for none.
    static zerv::Object* placedBy(const zerv::SceneLayer& on, uint32_t partId) {
        for (const auto& object : on.getObjectList()) {
            if (object->getScenePartObjectData() && object->getScenePartObjectData()->getId() == partId)
                return object.get();
        }
        return nullptr;
    }

    static zerv::data::PlayVariableData* variable(const zerv::Object* object, EnumObjectSystemVariable id) {
        return object->getPlayObjectData()->getVariableData(static_cast<int>(id));
    }
    static zerv::data::PlaySwitchData* objectSwitch(const zerv::Object* object, EnumObjectSystemSwitch id) {
        return object->getPlayObjectData()->getSwitchData(static_cast<int>(id));
    }

    GameManager* manager = nullptr;
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<zerv::Scene> scene;
    zerv::SceneLayer* layer = nullptr;
};

}  // namespace objecttest
