/*
 * Follows a scene through its life: what init builds, what start sets in the manager and the
 * director, and what stop or end undoes. The scenes come from the fixture's makeScene, so the
 * expected ids, sizes and depths rest on the fixture's project and play data. Phases go from Built
 * to Started and then to Stopped or Ended. The tests about ending use a second fixture that places
 * a layer on a running canvas, since only there do nodes run and count as roots of a physics
 * world. In those tests the scene is started on the layer first and then added as its child.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "app/BaseLayer.h"
#include "data/ObjectTakeoverStatesData.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using scenetest::FakeLayer;
using zerv::Scene;
using Kind = zerv::SceneLayer::EnumType;
using zerv::data::EnumObjectSystemVariable;

// Keeps the map's own iteration order, so a comparison checks the order as well as the keys: {3,
// 2, 1} and {1, 2, 3} are different results.
template <class Map>
std::vector<int64_t> keysOf(const Map& map) {
    std::vector<int64_t> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// The nodes under node, node included.
void collectSubtree(engine::Node* node, std::vector<engine::RefPtr<engine::Node>>& out) {
    // Parents come before their children, so the first entry is the node passed in. The counted
    // references keep the nodes alive after end has taken the tree apart, when the tests still
    // read them.
    out.emplace_back(node);
    for (const auto& child : node->getChildren()) collectSubtree(child.get(), out);
}

using SceneLifeCycleTest = scenetest::SceneFixture;

TEST_F(SceneLifeCycleTest, InitBuildsTheLayersUnderTheTopMostNodeAtTheirDepths) {
    engine::RefPtr<Scene> scene = makeScene(1);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getSceneData(), sceneData(1));
    EXPECT_EQ(scene->getCreateType(), Scene::EnumCreateType::Transition);
    EXPECT_EQ(scene->getScenePhase(), Scene::EnumPhase::Built);
    // Twice the 640 by 480 of the menu layers in both directions, so mixing up the two sizes would
    // show.
    EXPECT_EQ(scene->getSceneSize(), engine::Vec2(1280.0f, 960.0f));
    EXPECT_EQ(scene->getContentSize(), engine::Size(1280.0f, 960.0f));
    EXPECT_EQ(scene->getWaitDuration300(), 0);
    EXPECT_FLOAT_EQ(manager->getAirResistance(), 1.5f);

    zerv::SceneTopMost* topMost = scene->getSceneTopMost();
    ASSERT_NE(topMost, nullptr);
    EXPECT_EQ(topMost->getParent(), scene.get());
    ASSERT_NE(scene->getSceneBackground(), nullptr);
    EXPECT_EQ(scene->getSceneBackground()->getParent(), topMost);

    // Built from the back layer to the front one; key 1 is frontmost.
    EXPECT_EQ(keysOf(scene->getSceneLayerList()), (std::vector<int64_t>{3, 2, 1}));
    // Depths go up as ids go down: layer 3 lies at 1010, layer 2 at 1020 and layer 1 at 1030.
    for (const auto& [layerId, depth] : std::vector<std::pair<int, int>>{{1, 1030}, {2, 1020}, {3, 1010}}) {
        zerv::SceneLayer* layer = scene->getSceneLayer(layerId);
        ASSERT_NE(layer, nullptr) << layerId;
        EXPECT_EQ(layer->getType(), Kind::Scene);
        EXPECT_EQ(layer->getLayerId(), layerId);
        EXPECT_EQ(layer->getScene(), scene.get());
        EXPECT_EQ(layer->getParent(), topMost);
        EXPECT_EQ(layer->getLocalZOrder(), depth);
        EXPECT_EQ(layer->getContentSize(), engine::Size(1280.0f, 960.0f));
    }
    EXPECT_EQ(scene->getSceneLayerFront(), scene->getSceneLayer(1));

    // The menu layers lie in front of every scene layer.
    EXPECT_EQ(keysOf(scene->getMenuLayerList()), (std::vector<int64_t>{1, 9999, 99999}));
    // Only menu layer 1 has a depth that differs from its id, 9000; the other two use the id
    // itself. The lowest of the three depths is still far above the 1030 of the front scene layer.
    for (const auto& [layerId, depth] :
         std::vector<std::pair<int, int>>{{1, 9000}, {9999, 9999}, {99999, 99999}}) {
        zerv::SceneLayer* layer = scene->getMenuLayer(layerId);
        ASSERT_NE(layer, nullptr) << layerId;
        EXPECT_EQ(layer->getType(), Kind::Menu);
        // Menu layers carry the data of the menu scene, not of scene 1, although they hang under
        // the same top-most node as the scene layers.
        EXPECT_EQ(layer->getSceneData(), sceneData(Scene::MENU_SCENE_ID));
        EXPECT_EQ(layer->getParent(), topMost);
        EXPECT_EQ(layer->getLocalZOrder(), depth);
        EXPECT_EQ(layer->getContentSize(), engine::Size(640.0f, 480.0f));
    }
    // The 9000 comes from menu layer 1. Layers 9999 and 99999 are left out; if they counted, the
    // result would be 99999.
    EXPECT_EQ(scene->getTopPrioritySceneLayer(), 9000);

    ASSERT_NE(scene->getCamera(), nullptr);
    // The camera takes the scene layers in the same order as the scene's own dictionary, and no
    // menu layer.
    EXPECT_EQ(keysOf(scene->getCamera()->getLayerList()), (std::vector<int64_t>{3, 2, 1}));
    EXPECT_NE(scene->getViewportLight(), nullptr);
    EXPECT_NE(scene->getWater(), nullptr);
    EXPECT_NE(scene->getGameSpeed(), nullptr);
    EXPECT_NE(scene->getShake(), nullptr);
    ASSERT_NE(scene->getGravity(), nullptr);
    EXPECT_EQ(scene->getGravity()->getDuration300(), -1);
    EXPECT_NEAR(scene->getGravity()->getGravity().y, -10.0f, 1e-4);
}

TEST_F(SceneLifeCycleTest, CameraAndCoursePartsBecomeChildrenAndTheLowestCameraIsCurrent) {
    engine::RefPtr<Scene> scene = makeScene(1);
    std::vector<int> cameras;
    for (const auto& camera : scene->getCameraObjectList()) {
        cameras.push_back(camera->getId());
        EXPECT_EQ(camera->getParent(), scene.get());
    }
    // The list keeps 7 before 3, while the initial camera is chosen by the lowest id. Taking the
    // first entry instead would give 7.
    EXPECT_EQ(cameras, (std::vector<int>{7, 3}));
    ASSERT_NE(scene->getInitialCameraObject(), nullptr);
    EXPECT_EQ(scene->getInitialCameraObject()->getId(), 3);
    EXPECT_EQ(scene->getCurrentCameraObject(), scene->getInitialCameraObject());

    // The scene's courses, then the initial menu layer's, all made with the
    // scene's own data.
    std::vector<int> courses;
    for (const auto& course : scene->getCourseList()) {
        courses.push_back(course->getId());
        EXPECT_EQ(course->getParent(), scene.get());
        EXPECT_EQ(course->getSceneData(), sceneData(1));
    }
    EXPECT_EQ(courses, (std::vector<int>{11, 12, 41}));
    // The lookup goes by course id, not by index: 12 sits at index 1 and 41 at index 2. An id that
    // no course has, -1 included, gives null.
    EXPECT_EQ(scene->getOthersCourse(12), scene->getCourseList()[1].get());
    EXPECT_EQ(scene->getOthersCourse(41), scene->getCourseList()[2].get());
    EXPECT_EQ(scene->getOthersCourse(99), nullptr);
    EXPECT_EQ(scene->getOthersCourse(-1), nullptr);
}

TEST_F(SceneLifeCycleTest, ASceneWithoutInitialMenuLayerGetsOnlyTheAlwaysPresentMenuLayers) {
    engine::RefPtr<Scene> scene = makeScene(2);
    EXPECT_TRUE(scene->getSceneLayerList().empty());
    EXPECT_EQ(keysOf(scene->getMenuLayerList()), (std::vector<int64_t>{9999, 99999}));
    EXPECT_TRUE(scene->getCameraObjectList().empty());
    EXPECT_EQ(scene->getInitialCameraObject(), nullptr);
    EXPECT_EQ(scene->getCurrentCameraObject(), nullptr);
    // With no scene layer and only menu layers 9999 and 99999, nothing counts towards the top
    // depth, and the result is -1 rather than 0.
    EXPECT_EQ(scene->getTopPrioritySceneLayer(), -1);
    EXPECT_EQ(scene->getSceneLayerFront(), nullptr);

    // Null scene data makes create return null, so a caller has to check the result before using
    // it.
    EXPECT_EQ(Scene::create(nullptr, -1, Scene::EnumCreateType::Transition), nullptr);
}

TEST_F(SceneLifeCycleTest, BothInstanceIdCountersStartAboveTheMenuScenesPlacedObjects) {
    engine::RefPtr<Scene> scene = makeScene(1);
    // This overload, taking only a flag, reads a counter without moving it; true picks the menu
    // scene's. Both stand at 40, so the next id handed out from either is 41.
    EXPECT_EQ(scene->getObjectInstanceId(false), 40);
    EXPECT_EQ(scene->getObjectInstanceId(true), 40);
}

// The instance-variable bookkeeping of init, run again with objects in
// place.
class InstanceScene : public Scene {
public:
    // Construction and init are separate steps. When init fails the caller gets null and the local
    // reference lets go of the scene.
    static engine::RefPtr<InstanceScene> create(zerv::data::SceneData* sceneData) {
        engine::RefPtr<InstanceScene> scene(new InstanceScene());
        return scene->init(sceneData, -1, EnumCreateType::Transition) ? scene : nullptr;
    }
    using Scene::initInstanceVariables;
};

TEST_F(SceneLifeCycleTest, InitBringsSingleInstanceIdsAndInstanceCountsInLine) {
    // Values left from an earlier scene.
    kindVariable(1, EnumObjectSystemVariable::SingleInstanceID)->setValue(8);
    kindVariable(1, EnumObjectSystemVariable::InstanceCount)->setValue(5);
    // Created after the old values were written, so init itself has to replace the 8 and the 5.
    engine::RefPtr<InstanceScene> scene = InstanceScene::create(sceneData(1));
    ASSERT_TRUE(scene);
    // Slime's single instance is stored in the scene; the others start at 0
    // and, without objects, count none.
    EXPECT_EQ(kindVariable(2, EnumObjectSystemVariable::SingleInstanceID)->getValue(), 17);
    EXPECT_EQ(kindVariable(1, EnumObjectSystemVariable::SingleInstanceID)->getValue(), 0);
    EXPECT_EQ(kindVariable(1, EnumObjectSystemVariable::InstanceCount)->getValue(), 0);

    auto layer = engine::makeRef<FakeLayer>(1, Kind::Scene);
    scenetest::FakeObject* slime = layer->add(project->getObjectData(2), 5);
    layer->add(project->getObjectData(2), 3);
    layer->add(project->getObjectData(3), 9);
    auto menu = engine::makeRef<FakeLayer>(9999, Kind::Menu);
    menu->add(project->getObjectData(3), 4);
    menu->shown = false;  // hidden menu layers count too
    // The fakes take the place of the layers that init built, so the bookkeeping below sees only
    // the objects added above.
    Scene::LayerList layers;
    layers.set(1, layer);
    scene->setSceneLayerList(layers);
    Scene::LayerList menus;
    menus.set(9999, menu);
    scene->setMenuLayerList(menus);
    scene->initInstanceVariables();

    // A stored single instance wins over a lower live one; otherwise the
    // lowest live instance, on the menu layers too.
    EXPECT_EQ(kindVariable(2, EnumObjectSystemVariable::SingleInstanceID)->getValue(), 17);
    // Kind 3 lives as 9 on the scene layer and as 4 on the menu layer, so 4 is taken. Kind 1 has
    // no object at all and stays at 0.
    EXPECT_EQ(kindVariable(3, EnumObjectSystemVariable::SingleInstanceID)->getValue(), 4);
    EXPECT_EQ(kindVariable(1, EnumObjectSystemVariable::SingleInstanceID)->getValue(), 0);
    // Kind 2 counts 5 and 3 from the scene layer; kind 3 counts 9 from the scene layer and 4 from
    // the menu layer.
    EXPECT_EQ(kindVariable(2, EnumObjectSystemVariable::InstanceCount)->getValue(), 2);
    EXPECT_EQ(kindVariable(3, EnumObjectSystemVariable::InstanceCount)->getValue(), 2);
    EXPECT_EQ(kindVariable(1, EnumObjectSystemVariable::InstanceCount)->getValue(), 0);
    // The count also reaches the play data of the live objects, not just the variable of their
    // kind.
    EXPECT_EQ(slime->getPlayObjectData()->getInstanceCount(), 2);

    // A read-only single instance keeps its value.
    zerv::data::PlayVariableData* coinSingle = kindVariable(3, EnumObjectSystemVariable::SingleInstanceID);
    // 30 is no live instance of this kind, so an overwrite would show: without the read-only flag
    // the second run would choose 4 again.
    coinSingle->initValue(30);
    coinSingle->setReadOnly(true);
    scene->initInstanceVariables();
    EXPECT_EQ(coinSingle->getValue(), 30);
}

TEST_F(SceneLifeCycleTest, StartMakesTheSceneCurrentOnItsLayerWithAZeroFirstStep) {
    engine::RefPtr<Scene> scene = makeScene(1);
    engine::RefPtr<zerv::BaseLayer> layer = zerv::BaseLayer::create();
    engine::Director* director = engine::Director::getInstance();
    // Cleared first, so that the true found after start can only come from start. The same is done
    // before stop.
    director->setNextDeltaTimeZero(false);

    // Without the screen settings the play data is brought into its limits.
    zerv::data::PlayVariableData* volume =
        playData->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::BgmVolume));
    // Above the upper limit of 100 that start enforces, so the value comes back as exactly 100.
    volume->setValue(150);
    // Start records the layer for getLayer. Tests that need the scene in the node tree add it with
    // addChild themselves.
    scene->start(layer.get(), false);
    EXPECT_EQ(scene->getScenePhase(), Scene::EnumPhase::Started);
    EXPECT_EQ(manager->getCurrentScene(), scene.get());
    EXPECT_EQ(scene->getLayer(), layer.get());
    EXPECT_EQ(scene->getBaseLayer(), layer.get());
    EXPECT_TRUE(director->isNextDeltaTimeZero());
    EXPECT_EQ(volume->getValue(), 100);

    director->setNextDeltaTimeZero(false);
    // Stopping takes the scene out of the manager as the current one and, like start, asks for a
    // zero step, so the time spent on the change is not played as one long frame.
    scene->stop();
    EXPECT_EQ(scene->getScenePhase(), Scene::EnumPhase::Stopped);
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
    EXPECT_TRUE(director->isNextDeltaTimeZero());

    // With the screen settings (and no window) the play data is left alone.
    engine::RefPtr<Scene> next = makeScene(2);
    // Has to be set again, because the first start already brought it down to 100.
    volume->setValue(150);
    next->start(layer.get(), true);
    EXPECT_EQ(volume->getValue(), 150);
    EXPECT_EQ(manager->getCurrentScene(), next.get());
}

// The scene shown on a layer of the canvas, with schedules and actions
// running on its nodes.
class SceneEndTest : public SceneLifeCycleTest {
protected:
    // The base fixture goes first, since the canvas is made through its manager. Calling onEnter
    // by hand puts the canvas in the running state, and a scene added below it then runs too.
    void SetUp() override {
        SceneLifeCycleTest::SetUp();
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        world = canvas->getPhysicsWorld();
        layer = zerv::BaseLayer::create();
        canvas->addChild(layer.get());
        canvas->onEnter();
    }
    void TearDown() override {
        // The canvas leaves before the base fixture tears down, in the reverse order of SetUp. The
        // RefPtr keeps it valid even when a test has already purged the manager.
        canvas->onExit();
        SceneLifeCycleTest::TearDown();
    }

    engine::RefPtr<engine::Scene> canvas;
    // Borrowed from the canvas and usable only as long as the canvas lives.
    engine::PhysicsWorld* world = nullptr;
    engine::RefPtr<zerv::BaseLayer> layer;
};

TEST_F(SceneEndTest, StartAndEndLeaveNoNodeScheduleOrActionBehind) {
    // Taken before the scene is added, so the later check asks for the layer's former count and
    // does not assume that it was empty.
    const size_t layerChildren = layer->getChildrenCount();
    engine::RefPtr<Scene> scene = makeScene(1);
    // The scene layers are already physics roots once the scene is built, before start.
    for (const auto& entry : scene->getSceneLayerList()) EXPECT_TRUE(world->isRootNode(entry.second.get()));
    scene->start(layer.get(), false);
    layer->addChild(scene.get(), 0);
    EXPECT_EQ(scene->getParent(), layer.get());
    EXPECT_TRUE(scene->isRunning());

    // Something scheduled and running on every node of the scene.
    std::vector<engine::RefPtr<engine::Node>> nodes;
    // Collected before end, because afterwards the layers and cameras have no parent and can no
    // longer be reached from the scene.
    collectSubtree(scene.get(), nodes);
    // Keeps the loops below from passing on a nearly empty list. The scene, its top-most node, the
    // background, six layers, two cameras and three courses already make 14.
    ASSERT_GT(nodes.size(), 10u);
    for (const auto& node : nodes) {
        node->schedule([](float) {}, 0.0f, "tick");
        // The action lasts ten seconds and no frame is stepped in this test, so it cannot finish
        // by itself; a count of 0 later has to come from end.
        node->runAction(engine::DelayTime::create(10.0f).get());
        ASSERT_TRUE(node->isScheduled("tick"));
        ASSERT_EQ(node->getNumberOfRunningActions(), 1u);
    }
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // The per-frame update is registered apart from schedules with a key such as "tick", so it
    // needs its own check with isScheduledUpdate.
    scene->scheduleUpdate();

    scene->end(true);
    EXPECT_EQ(scene->getScenePhase(), Scene::EnumPhase::Ended);
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), layerChildren);
    EXPECT_EQ(scene->getParent(), nullptr);
    EXPECT_FALSE(scene->isRunning());
    for (const auto& node : nodes) {
        EXPECT_FALSE(node->isScheduled("tick"));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_FALSE(scheduler->isScheduledUpdate(node.get()));
        EXPECT_FALSE(node->isRunning());
    }
    // The layers lose both links: the one to the node tree and, because end was given true, the
    // one to the physics world.
    for (const auto& entry : scene->getSceneLayerList()) {
        EXPECT_EQ(entry.second->getParent(), nullptr);
        EXPECT_FALSE(world->isRootNode(entry.second.get()));
    }
    for (const auto& entry : scene->getMenuLayerList()) EXPECT_EQ(entry.second->getParent(), nullptr);
    for (const auto& camera : scene->getCameraObjectList()) EXPECT_EQ(camera->getParent(), nullptr);
    EXPECT_EQ(scene->getSceneBackground(), nullptr);
    EXPECT_EQ(scene->getSceneTopMost(), nullptr);
    EXPECT_EQ(scene->getLayer(), nullptr);
    // Both counters drop from 40 to 0, so ids needed from the scene must be read before it ends.
    EXPECT_EQ(scene->getObjectInstanceId(false), 0);
    EXPECT_EQ(scene->getObjectInstanceId(true), 0);
    // The dictionaries keep their detached layers until the scene goes.
    EXPECT_EQ(scene->getSceneLayerList().size(), 3u);
}

TEST_F(SceneEndTest, EndWithoutClearingPhysicsKeepsTheWorldsLayers) {
    engine::RefPtr<Scene> scene = makeScene(1);
    scene->start(layer.get(), false);
    layer->addChild(scene.get(), 0);
    // The flag decides about the physics world: after end(true) the scene layers are no longer
    // roots, after end(false) they still are.
    scene->end(false);
    for (const auto& entry : scene->getSceneLayerList()) EXPECT_TRUE(world->isRootNode(entry.second.get()));
}

// A scene that reports its destruction.
class WatchedScene : public Scene {
public:
    // The flag is also set when init fails, as the scene is then destroyed on the way out.
    static engine::RefPtr<WatchedScene> create(zerv::data::SceneData* sceneData, bool* destroyed) {
        engine::RefPtr<WatchedScene> scene(new WatchedScene(destroyed));
        return scene->init(sceneData, -1, EnumCreateType::Transition) ? scene : nullptr;
    }
    ~WatchedScene() override { *_destroyed = true; }

private:
    explicit WatchedScene(bool* destroyed) : _destroyed(destroyed) {}
    // Borrowed and written by the destructor, so the flag must outlive the scene.
    bool* _destroyed;
};

TEST_F(SceneEndTest, ASceneHeldOnlyByItsLayerAndTheManagerSurvivesItsEndAndThenGoes) {
    bool destroyed = false;
    // A raw pointer, because one more counted reference would keep the scene alive past its end
    // and the last check would fail.
    Scene* scene = nullptr;
    {
        engine::RefPtr<WatchedScene> held = WatchedScene::create(sceneData(1), &destroyed);
        ASSERT_TRUE(held);
        held->start(layer.get(), false);
        layer->addChild(held.get(), 0);
        scene = held.get();
    }
    ASSERT_FALSE(destroyed);
    // Both remaining references go while end is still running on this very object, so end has to
    // hold the scene until its last step. Afterwards the pointer dangles and must not be used.
    scene->end(true);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->getCurrentScene(), nullptr);
}

TEST_F(SceneEndTest, EndRecordsTheTakeOverStatesOfPlacedObjectsThatAskForThem) {
    engine::RefPtr<Scene> scene = makeScene(1);
    auto front = engine::makeRef<FakeLayer>(1, Kind::Scene);
    // Held: ending the scene takes the objects off their layers.
    const engine::RefPtr<scenetest::FakeObject> placed = front->add(project->getObjectData(2), 5);
    // Objects 5 and 7 get the same placement and scene data, so their kind is the only thing that
    // can tell them apart.
    placed->setScenePartObjectData(sceneData(1)->getScenePartObjectData(20));
    placed->setSceneData(sceneData(1));
    front->add(project->getObjectData(2), 6);  // made at run time: no placement
    scenetest::FakeObject* coin = front->add(project->getObjectData(3), 7);
    coin->setScenePartObjectData(sceneData(1)->getScenePartObjectData(20));  // its kind does not ask
    coin->setSceneData(sceneData(1));
    Scene::LayerList layers;
    layers.set(1, front);
    scene->setSceneLayerList(layers);

    scene->start(layer.get(), false);
    scene->end(true);
    // The list belongs to the manager, so it can still be read once the scene has ended.
    const auto& states = manager->getSceneEndTakeoverStatesObjectList();
    // Of the three objects, only 5 is recorded: 6 has no placement, and 7 has one but is of a kind
    // that does not ask.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]->getSceneId(), 1);
    // Compares pointers: the state refers to the object's own play data, not to a copy.
    EXPECT_EQ(states[0]->getPlayObjectData(), placed->getPlayObjectData());
}

TEST_F(SceneEndTest, EndEmptiesTheEffectLists) {
    engine::RefPtr<Scene> scene = makeScene(1);
    // The effect manager is one shared instance, so entries left here would still be there for the
    // next scene. The entry is null, so end must be able to clear the list without using what is
    // in it.
    EffectManager::getInstance()->getEffectList().push_back(nullptr);
    EffectManager::getInstance()->getDisabledLayerIdList().push_back(2);
    scene->start(layer.get(), false);
    // The lists are emptied even though the physics world is left alone.
    scene->end(false);
    EXPECT_TRUE(EffectManager::getInstance()->getEffectList().empty());
    EXPECT_TRUE(EffectManager::getInstance()->getDisabledLayerIdList().empty());
}

TEST_F(SceneEndTest, PurgingTheGameManagerEndsTheCurrentScene) {
    engine::RefPtr<Scene> scene = makeScene(1);
    scene->start(layer.get(), false);
    layer->addChild(scene.get(), 0);
    // Purging has to end the scene that is still current, not just drop it. The test's own
    // reference keeps the scene readable afterwards.
    GameManager::purge();
    // The old pointer would dangle after the purge, so it is cleared before teardown.
    manager = nullptr;
    EXPECT_EQ(scene->getScenePhase(), Scene::EnumPhase::Ended);
    EXPECT_EQ(scene->getParent(), nullptr);
}

}  // namespace
