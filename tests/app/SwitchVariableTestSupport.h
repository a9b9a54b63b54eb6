/*
 * Builds a small running game world for tests: a project parsed from JSON, play data made from it,
 * and a scene with one scene layer and one menu layer holding four fake objects. A test deriving
 * from the fixture changes switches and variables through the manager or the play data, then reads
 * the vectors in which the fake objects recorded the calls made on them. The manager is a
 * process-wide singleton, so its state is purged before and after each test. The free functions at
 * the end make the assignment records a test hands to the manager.
 */
#pragma once

// A running scene of fake objects with switches and variables of their own,
// for the tests of the game manager's switch and variable logic.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "../scene/SceneTestSupport.h"
#include "app/GameManager.h"
#include "data/ObjectActionExcecData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/SwitchVariableAssignData.h"
#include "data/SwitchVariableConditionData.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "object/ObjectAction.h"
#include "object/ObjectDamageInvincible.h"
#include "object/ObjectTemplateMove.h"
#include "object/ObjectVisible.h"
#include "scene/Scene.h"

namespace svtest {

using zerv::data::EnumObjectSystemSwitch;
using zerv::data::EnumObjectSystemVariable;

// These values repeat the ids of objectList in kProject, so a change to either side needs the same
// change on the other.
enum ObjectIds : int { HERO = 5, SLIME = 6, COIN = 7, GHOST = 8 };
// Project switch and variables of the test project's own.
constexpr int DOOR = 50;
constexpr int SCORE = 100;
constexpr int LEVEL = 101;
// Object variable and switch of Hero and Slime.
constexpr int GOLD = 2000;
// Hero and Slime use the same two ids on purpose. Gold starts at 0 for Hero and at 3 for Slime, so
// a test can tell which object's variable was read.
constexpr int LAMP = 3000;

// Screens of 640 x 480. Hero, Slime and Coin have play data; Ghost has
// no instances in the scene.
inline const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "variableList": [
    {"id": 100, "name": "Score", "folder": false, "initialValue": 7, "toBeSaved": true, "memo": ""},
    {"id": 101, "name": "Level", "folder": false, "initialValue": 1, "toBeSaved": true, "memo": ""}],
  "switchList": [
    {"id": 50, "name": "Door", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""}],
  "objectList": [
    {"id": 5, "name": "Hero", "folder": false, "group": 0, "hp": 30, "maxHp": 30,
     "variableList": [{"id": 2000, "name": "Gold", "folder": false, "initialValue": 0, "toBeSaved": true,
                       "memo": ""}],
     "switchList": [{"id": 3000, "name": "Lamp", "folder": false, "initialValue": false, "toBeSaved": true,
                     "memo": ""}]},
    {"id": 6, "name": "Slime", "folder": false, "group": 1, "hp": 4, "maxHp": 4,
     "variableList": [{"id": 2000, "name": "Gold", "folder": false, "initialValue": 3, "toBeSaved": true,
                       "memo": ""}],
     "switchList": [{"id": 3000, "name": "Lamp", "folder": false, "initialValue": false, "toBeSaved": true,
                     "memo": ""}]},
    {"id": 7, "name": "Coin", "folder": false, "group": 1},
    {"id": 8, "name": "Ghost", "folder": false, "group": 1}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "initialMenuLayerId": 0}]
})";

// The after-damage invincibility, recording its forced starts.
class RecordingInvincible : public zerv::ObjectDamageInvincible {
public:
    // The base class gets the object it belongs to. TestObject passes itself here while it is
    // still being constructed.
    explicit RecordingInvincible(zerv::Object* object) : ObjectDamageInvincible(object) {}
    // Reports success but leaves the invincible field alone, so a start does not make the object
    // invincible for later calls. A test that needs that state sets the field itself.
    bool start(bool forced) override {
        starts.push_back(forced);
        return true;
    }
    bool isInvincible() const override { return invincible; }

    // One entry per start call, in call order, holding its forced flag. An empty vector means that
    // start was not called.
    std::vector<bool> starts;
    bool invincible = false;
};

// An action that records its updates.
class RecordingAction : public zerv::ObjectAction {
public:
    // This action has no data record behind it, so callers get null.
    zerv::data::ObjectActionData* getObjectActionData() const override { return nullptr; }
    void update(float dt) override { updates.push_back(dt); }

    // The time steps received, in call order; the size tells how often the action was updated.
    std::vector<float> updates;
};

// An object facing right whose after-damage invincibility and current
// action record what the game manager asks of them, as do its connected
// objects, particles and action changes.
class TestObject : public scenetest::FakeObject {
public:
    // The visible part has to be set before the invincibility, because the invincibility is
    // attached through getObjectVisible(). The object also keeps its own references to both
    // recorders, typed as the recording classes, so tests can read them without a cast.
    TestObject(zerv::data::ObjectData* definition, int instanceId) : FakeObject(definition, instanceId) {
        setObjectVisible(zerv::ObjectVisible::create(true, this).get());
        invincible = engine::makeRef<RecordingInvincible>(this);
        getObjectVisible()->setObjectDamageInvincible(invincible.get());
        action = engine::makeRef<RecordingAction>();
        setCurrentObjectAction(action.get());
        setDispDirection(6);
    }

    // Only notes the two flags, as a pair in parameter order; no connected object is made, so the
    // scene's object lists stay as the fixture built them.
    void checkCreateConnectObject(bool force, bool keepUnswitched) override {
        connectChecks.emplace_back(force, keepUnswitched);
    }
    void removeParticles(int particleId) override { removedParticles.push_back(particleId); }
    // Stores the three arguments in parameter order and does not switch the action, so the
    // recording action stays current and goes on collecting updates.
    void playAction(int actionId, int moveDirectionId, int c) override {
        played.push_back({actionId, moveDirectionId, c});
    }

    // Goes through the play data of this instance, which is dereferenced unchecked, so the object
    // must have some.
    zerv::data::PlaySwitchData* ownSwitch(int id) const { return getPlayObjectData()->getSwitchData(id); }
    zerv::data::PlayVariableData* ownVariable(int id) const {
        return getPlayObjectData()->getVariableData(id);
    }

    engine::RefPtr<RecordingInvincible> invincible;
    engine::RefPtr<RecordingAction> action;
    std::vector<std::pair<bool, bool>> connectChecks;
    std::vector<int> removedParticles;
    std::vector<std::vector<int>> played;
};

// The game manager with the test project, its play state and a running
// scene: scene layer 1 holds Hero 11 and Slimes 21 and 22, the shown menu
// layer Coin 31. Slime's single instance is 22.
class SwitchVariableFixture : public ::testing::Test {
protected:
    // The order matters: the play data is created from the project, the scene from the project's
    // scene 1, and add() needs both the project and the layers. A failed ASSERT leaves SetUp
    // early; GoogleTest then skips the test body but still runs TearDown.
    void SetUp() override {
        purgeAll();
        manager = GameManager::getInstance();
        project = scenetest::makeProject(kProject);
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();

        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        // Both layers are made with the number 1 and differ in their type. They do not collide
        // because the scene keeps them in separate lists.
        sceneLayer = engine::makeRef<scenetest::FakeLayer>(1, zerv::SceneLayer::EnumType::Scene);
        menuLayer = engine::makeRef<scenetest::FakeLayer>(1, zerv::SceneLayer::EnumType::Menu);
        zerv::Scene::LayerList layers;
        layers.set(1, sceneLayer);
        scene->setSceneLayerList(std::move(layers));
        zerv::Scene::LayerList menus;
        // The menu layer is keyed by the initial menu depth, whereas the scene layer above is
        // keyed by 1.
        menus.set(zerv::Scene::INITIAL_MENU_LAYER_DEPTH, menuLayer);
        scene->setMenuLayerList(std::move(menus));
        manager->setCurrentScene(scene.get());

        hero = add(sceneLayer.get(), HERO, 11);
        slimeA = add(sceneLayer.get(), SLIME, 21);
        slimeB = add(sceneLayer.get(), SLIME, 22);
        coin = add(menuLayer.get(), COIN, 31);
        // Names the second Slime rather than the first, so a test can tell a lookup by single
        // instance (22) from one that takes the first Slime in the layer (21).
        kindVariable(SLIME, EnumObjectSystemVariable::SingleInstanceID)->setValue(22);
    }
    // Drops the fixture's scene reference before the singletons go. The project and the two layers
    // stay referenced by their members until the fixture itself is destroyed, after this method.
    void TearDown() override {
        scene = nullptr;
        purgeAll();
    }

    static void purgeAll() {
        GameManager::purge();
        zerv::DebugManager::purge();
        engine::Director::purge();
    }

    // Puts a new object at the end of the layer's list by copying the list, appending and setting
    // it back. The local reference ends on return, so the plain pointer handed out relies on the
    // layer's list to keep the object alive. The layer must not be null.
    TestObject* add(scenetest::FakeLayer* layer, int objectId, int instanceId) {
        auto object = engine::makeRef<TestObject>(project->getObjectData(objectId), instanceId);
        object->setSceneLayer(layer);
        object->setLayerId(layer->getLayerId());
        zerv::SceneLayer::ObjectList list = layer->getObjectList();
        list.push_back(object);
        layer->setObjectList(std::move(list));
        return object.get();
    }

    // Looks up by object id, not by instance id, so Slimes 21 and 22 lead to the same variable.
    zerv::data::PlayVariableData* kindVariable(int objectId, EnumObjectSystemVariable id) const {
        return playData->getVariableData(objectId, static_cast<int>(id));
    }
    zerv::data::PlayVariableData* common(int id) const { return playData->getCommonVariableData(id); }
    zerv::data::PlaySwitchData* commonSwitch(int id) const { return playData->getCommonSwitchData(id); }

    GameManager* manager = nullptr;
    engine::RefPtr<zerv::data::ProjectData> project;
    zerv::data::PlayData* playData = nullptr;
    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<scenetest::FakeLayer> sceneLayer;
    engine::RefPtr<scenetest::FakeLayer> menuLayer;
    // Plain pointers to objects kept by the layers' lists; a test that takes an object out of its
    // layer must not go on using the pointer.
    TestObject* hero = nullptr;
    TestObject* slimeA = nullptr;
    TestObject* slimeB = nullptr;
    TestObject* coin = nullptr;
};

// An assignment record: the members every record has, set by the test.
inline engine::RefPtr<zerv::data::SwitchVariableAssignData> assignRecord() {
    // A complete record of neutral values, from which the helpers below change only what they
    // need. With swtch false it describes a variable assignment.
    rapidjson::Document doc;
    doc.Parse(R"({"swtch": false, "switchId": 0, "switchObjectId": 0, "switchQualifierId": 0,
        "switchValue": 0, "variableId": 0, "variableObjectId": 0, "variableQualifierId": 0,
        "variableAssignValueType": 0, "variableAssignOperator": 0, "assignValue": 0, "assignVariableId": 0,
        "assignVariableObjectId": 0, "assignVariableQualifierId": 0, "randomMin": 0, "randomMax": 0,
        "assignScript": ""})");
    return zerv::data::SwitchVariableAssignData::create(doc);
}

// Sets a variable to a constant.
inline engine::RefPtr<zerv::data::SwitchVariableAssignData> setVariable(int objectId, int qualifierId, int id,
                                                                        double value) {
    // Leaves swtch at false and the value type at the record's 0, so the target, the operator and
    // the value are all that has to be filled in.
    auto record = assignRecord();
    record->setVariableObjectId(objectId);
    record->setVariableQualifierId(qualifierId);
    record->setVariableId(id);
    record->setVariableAssignOperator(zerv::data::SwitchVariableAssignData::EnumVariavleAssignValue::Set);
    record->setAssignValue(value);
    return record;
}

// The counterpart for switches. It has to turn swtch on, since the base record stands for a
// variable, and it fills the switch members in place of the variable ones.
inline engine::RefPtr<zerv::data::SwitchVariableAssignData> setSwitch(
    int objectId, int qualifierId, int id,
    zerv::data::SwitchVariableAssignData::EnumSwitchAssignValue value) {
    auto record = assignRecord();
    record->setSwtch(true);
    record->setSwitchObjectId(objectId);
    record->setSwitchQualifierId(qualifierId);
    record->setSwitchId(id);
    record->setSwitchValue(value);
    return record;
}

}  // namespace svtest
