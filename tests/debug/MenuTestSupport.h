/*
 * Builds the game's singletons around a small JSON project for each menu test and takes them down
 * again afterwards. SetUp() runs from the parsed project through the game manager and a running
 * engine scene to the input manager, and fetches the debug menu last. A game scene is not part of
 * that: a test calls makeCurrentScene() first and only then makeObject(). Tests then feed keys
 * into the raw input data and advance the program with frames(). Another project comes in by
 * overriding projectText().
 */
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "DebugTestSupport.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/GLViewImpl.h"
#include "input/InputDataRaw.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "presentation/PrimitiveManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/GLTestWindow.h"

namespace menutest {

// Must agree with screenWidth and screenHeight in kProject, which repeats the numbers as text.
// Tests also measure from them: the top 16 pixel rows are read from y = 180 - 16 = 164.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

// Screen 320 x 180 with 32 x 16 tiles; "Title" (3) first, then "１面" (5),
// two screens wide.
inline const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 16,
  "screenSettings": 0, "magnifyWindow": true, "windowMagnification": 2, "displayMenuBar": true,
  "gameInformation": {"title": "Menu", "language": ["en_US", "ja_JP"], "mainLanguage": "ja_JP"},
  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
  "inputMapping": {"inputMappingList": [{"id": 1, "system": false, "keyId": 26, "custom1Input": 0,
    "custom2Input": 0, "diInput": 0, "pcInput": 97}]},
  "switchList": [{"id": 1, "name": "door", "folder": false}, {"id": 2, "name": "lamp", "folder": false}],
  "variableList": [{"id": 1, "name": "score", "folder": false}],
  "objectList": [{"id": 3, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1,
    "initialActionId": 1, "actionList": [{"id": 1, "name": "Idle"}]}],
  "sceneList": [
    {"id": 3, "name": "Title", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}},
    {"id": 5, "name": "\uFF11\u9762", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}}]
})";

// The game manager holding the project and its play state, a running
// engine scene whose layer is the game's current layer, the input manager
// and the menu manager, on the test window. Skipped without a display.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons outlive a test within one process, so whatever an earlier one left is dropped
        // before anything is built.
        purgeAll();
        view = testsupport::GLTestWindow::attach(kWidth, kHeight, kWidth, kHeight);
        // The skip returns from this function only. A derived SetUp() carries on after calling
        // this one, so it has to check IsSkipped() itself, and TearDown() still runs with view
        // null.
        if (!view) GTEST_SKIP() << "no display";
        manager = GameManager::getInstance();
        rapidjson::Document doc;
        doc.Parse(projectText());
        ASSERT_FALSE(doc.HasParseError());
        project = zerv::data::ProjectData::create(doc, "");
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        engineScene = engine::Scene::create();
        layer = engine::Layer::create();
        engineScene->addChild(layer.get());
        engine::Director::getInstance()->runWithScene(engineScene.get());
        manager->setCurrentLayer(layer.get());
        InputManager::getInstance()->init(project->getInputMapping());
        menu = zerv::DebugManager::getInstance();
    }
    void TearDown() override {
        // Goes through getInstance() because menu is still null if SetUp() stopped early at an
        // assertion.
        if (view && view->isFullscreen()) zerv::DebugManager::getInstance()->setFullScreen(false);
        if (view) {
            view->setFrameZoomFactor(1.0f);
            view->setFrameSize(kWidth, kHeight);
        }
        // The layers are ended while the manager still holds the scene, and the scene is let go
        // before the purge.
        if (scene) {
            for (const auto& entry : scene->getSceneLayerList()) entry.second->end();
            manager->setCurrentScene(nullptr);
            scene = nullptr;
        }
        purgeAll();
    }
    // The text has to stay alive until SetUp() has parsed it, so an override that builds a string
    // keeps it in a static.
    virtual const char* projectText() const { return kProject; }

    // The manager and menu pointers come from these singletons, so they are not to be used after
    // this call; each SetUp() fetches them anew.
    static void purgeAll() {
        GameManager::purge();
        zerv::DebugManager::purge();
        InputManager::purge();
        PrimitiveManager::purge();
        engine::Director::purge();
    }
    // Scene 5 becomes the game's current scene (not started).
    void makeCurrentScene() {
        scene = zerv::Scene::create(project->getSceneData(5), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
    }
    // An object of definition 3 on the current scene's first layer.
    zerv::Object* makeObject(const engine::Vec2& position) {
        // Reads scene without a check, so makeCurrentScene() must have succeeded.
        zerv::SceneLayer* target = scene->getSceneLayer(1);
        engine::RefPtr<zerv::Object> object = zerv::Object::create(target, 3, -1, position, engine::Vec2(1, 1), 0,
                                                                   -1, -1, -1, -1);
        // The local reference ends on return, so the plain pointer handed out is good only as long
        // as the layer keeps the object.
        if (!object) return nullptr;
        object->initialize(scene.get(), target);
        target->addObject(object.get());
        return object.get();
    }
    // Time moves by a fixed step whatever the real clock says: frames(3) is 0.05 seconds.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    }
    // The engine key code that reads as the internal key.
    static int keyCodeOf(int internalKey) {
        for (int code = 0; code < InputKeyboardData::KEY_CODE_COUNT; ++code)
            if (InputKeyboardData::getInternalKeyCode(code) == internalKey) return code;
        // press() and release() pass this -1 on unchecked, so give them only internal keys that
        // some code maps to.
        return -1;
    }
    static void press(int internalKey) {
        InputManager::getInstance()->getInputDataRaw()->registerKeyPressed(keyCodeOf(internalKey), 0);
    }
    static void release(int internalKey) {
        InputManager::getInstance()->getInputDataRaw()->registerKeyReleased(keyCodeOf(internalKey), 0);
    }

    engine::GLViewImpl* view = nullptr;
    GameManager* manager = nullptr;
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<engine::Scene> engineScene;
    engine::RefPtr<engine::Layer> layer;
    // Null until makeCurrentScene(), which is how TearDown() knows whether there are layers to
    // end.
    engine::RefPtr<zerv::Scene> scene;
    zerv::DebugManager* menu = nullptr;
};

}  // namespace menutest
