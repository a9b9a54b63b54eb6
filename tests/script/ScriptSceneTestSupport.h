/*
 * Builds a running play session for script tests: the object tests' project text becomes project
 * data and play data in the game manager, and scene 1 becomes its current scene. Tests then place
 * objects on the scene's layers and can ask whether a layer still lists one. Teardown ends the
 * scene before the managers it relies on are purged.
 */
#pragma once

#include <rapidjson/document.h>

#include "../object/ObjectTestSupport.h"
#include "ScriptTestSupport.h"

namespace scripttest {

// `Zerv` over the object project of the object tests with its scene 1
// running as the current scene.
class ScriptSceneFixture : public ZervFixture {
protected:
    void SetUp() override {
        ZervFixture::SetUp();
        // Purged here and again after the base teardown, so no case starts with managers left by
        // an earlier one.
        purgeObjectManagers();
        ASSERT_TRUE(buildZerv());
        rapidjson::Document doc;
        doc.Parse(objecttest::kProject);
        ASSERT_FALSE(doc.HasParseError());
        project = zerv::data::ProjectData::create(doc, "");
        ASSERT_TRUE(project);
        GameManager* manager = GameManager::getInstance();
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
    }
    void TearDown() override {
        // Null when a failed assertion in SetUp left early, as TearDown runs even then.
        if (scene) {
            // The layers end while their scene is still current; the manager lets go of it before
            // the fixture drops its reference.
            for (const auto* layers : {&scene->getSceneLayerList(), &scene->getMenuLayerList()})
                for (const auto& entry : *layers) entry.second->end();
            GameManager::getInstance()->setCurrentScene(nullptr);
            scene = nullptr;
        }
        ZervFixture::TearDown();
        purgeObjectManagers();
    }
    static void purgeObjectManagers() {
        ParticleManager::purge();
        EffectManager::purge();
        BulletManager::purge();
        ImageManager::purge();
        MovieManager::purge();
        GuiManager::purge();
        InputManager::purge();
    }

    // An object of the definition on the layer with that instance id.
    zerv::Object* make(zerv::SceneLayer* layer, int objectId, int instanceId) {
        engine::RefPtr<zerv::Object> object = zerv::Object::create(
            layer, objectId, -1, engine::Vec2(100, 100), engine::Vec2(1, 1), 0, -1, -1, -1, -1);
        if (!object) return nullptr;
        object->initialize(scene.get(), layer);
        layer->addObject(object.get());
        object->getPlayObjectData()->setInstanceId(instanceId);
        // The local reference ends here, so the pointer is good only while something else, such as
        // the layer's list, keeps the object.
        return object.get();
    }
    // Compares addresses without reading the object, so it can be asked about one that may already
    // be gone.
    static bool holds(const zerv::SceneLayer* layer, const zerv::Object* object) {
        for (const auto& entry : layer->getObjectList())
            if (entry.get() == object) return true;
        return false;
    }

    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<zerv::Scene> scene;
};

}  // namespace scripttest
