/*
 * Checks how a scene finds, numbers and counts the objects on its layers. SetUp builds a scene and
 * then swaps its layers for fakes with known objects, and the tests compare the instance ids that
 * the lookups return with that layout. The lookups treat hidden menu layers, null entries and
 * objects on two layers differently, so the same layout gives different lists. The last tests turn
 * to the id counters, kept apart for the scene and the menu scene, and to the instance counts,
 * kept for each kind of object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "presentation/RenderTextureCtrl.h"

namespace {

using scenetest::FakeLayer;
using scenetest::FakeObject;
using zerv::Object;
using zerv::Scene;
using Kind = zerv::SceneLayer::EnumType;
using zerv::data::EnumObjectSystemVariable;

// Order and repeated objects are kept, so a comparison checks both. The entries must not be null.
std::vector<int> instancesOf(const Scene::ObjectArray& objects) {
    std::vector<int> ids;
    for (const auto& object : objects) ids.push_back(object->getInstanceId());
    return ids;
}

// Scene layers 2 then 1 and menu layers 1 (shown) and 9999 (hidden):
//   layer 2: Hero 10, Slime 11
//   layer 1: Slime 12 (placed as "slime1"), Coin 13, a null entry, Coin 14
//   menu 1: Coin 20      menu 9999 (hidden): Slime 21, Coin 20 again
class SceneQueryTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = makeScene(1);
        ASSERT_TRUE(scene);
        hero = project->getObjectData(1);
        slime = project->getObjectData(2);
        coin = project->getObjectData(3);

        layer2 = engine::makeRef<FakeLayer>(2, Kind::Scene);
        layer2->add(hero, 10);
        layer2->add(slime, 11);
        layer1 = engine::makeRef<FakeLayer>(1, Kind::Scene);
        FakeObject* placed = layer1->add(slime, 12);
        placed->setScenePartObjectData(sceneData(1)->getScenePartObjectData(20));
        layer1->add(coin, 13);
        // The list is edited as a local copy, so it has to be handed back with setObjectList to
        // take effect.
        auto objects = layer1->getObjectList();
        objects.push_back(nullptr);
        layer1->setObjectList(objects);
        // Added after the null entry, so a scan that ends at the null never reaches Coin 14.
        layer1->add(coin, 14);
        Scene::LayerList layers;
        layers.set(2, layer2);
        layers.set(1, layer1);
        // Replacing the lists does not run init's bookkeeping again: the id counters stay at 40,
        // and Hero's single instance stays 0 although Hero 10 is now there.
        scene->setSceneLayerList(layers);

        menu1 = engine::makeRef<FakeLayer>(1, Kind::Menu);
        FakeObject* menuCoin = menu1->add(coin, 20);
        hud = engine::makeRef<FakeLayer>(9999, Kind::Menu);
        hud->add(slime, 21);
        auto hudObjects = hud->getObjectList();
        // The same object as on menu layer 1, not a second one with an equal id. This tells
        // lookups that drop repeats from those that keep them.
        hudObjects.emplace_back(menuCoin);
        hud->setObjectList(hudObjects);
        hud->shown = false;
        Scene::LayerList menus;
        menus.set(1, menu1);
        menus.set(9999, hud);
        scene->setMenuLayerList(menus);
    }

    // Searches the fakes directly and not through the scene, so the tests do not lean on the
    // lookups they check. It steps over the null entry and can therefore reach Coin 14 too. An
    // unknown id gives null.
    FakeObject* object(int instanceId) const {
        for (const auto& list : {layer2, layer1, menu1, hud}) {
            for (const auto& entry : list->getObjectList()) {
                if (entry && entry->getInstanceId() == instanceId)
                    return static_cast<FakeObject*>(entry.get());
            }
        }
        return nullptr;
    }

    engine::RefPtr<Scene> scene;
    zerv::data::ObjectData* hero = nullptr;
    zerv::data::ObjectData* slime = nullptr;
    zerv::data::ObjectData* coin = nullptr;
    engine::RefPtr<FakeLayer> layer2, layer1, menu1, hud;
};

TEST_F(SceneQueryTest, AllObjectsOfAKindOfLayerLeaveHiddenMenuLayersOut) {
    // Coin 14 is missing because the scan of layer 1 stops at the null entry. Layer 2 was entered
    // first, so its objects come first.
    EXPECT_EQ(instancesOf(scene->getObjectAll(Kind::Scene)), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(instancesOf(scene->getObjectAll(Kind::Menu)), (std::vector<int>{20}));
    EXPECT_EQ(instancesOf(scene->getObjectAll(Kind::SceneAndMenu)), (std::vector<int>{10, 11, 12, 13, 20}));

    std::vector<int> unheld;
    // Gives the same objects in the same order as getObjectAll, but as plain pointers that hold no
    // reference, so the layers must keep the objects alive.
    for (const Object* entry : scene->getObjectAllNrArray(Kind::SceneAndMenu))
        unheld.push_back(entry->getInstanceId());
    EXPECT_EQ(unheld, (std::vector<int>{10, 11, 12, 13, 20}));
}

TEST_F(SceneQueryTest, ObjectsOfADefinitionByLayerTakeHiddenMenuLayers) {
    struct Case {
        int objectId;
        Kind kind;
        int layerId;
        std::vector<int> expected;
    };
    // A layer id of -1 takes all layers of the kind. A layer that is not there and an unknown
    // definition both give an empty list. Coin 14 is missing here as well, again because of the
    // null entry.
    const std::vector<Case> cases = {
        {2, Kind::Scene, -1, {11, 12}},
        {2, Kind::Scene, 1, {12}},
        {2, Kind::Scene, 3, {}},
        {2, Kind::Menu, -1, {21}},  // the hidden menu layer counts here
        {3, Kind::Menu, 9999, {20}},
        {2, Kind::SceneAndMenu, 1, {11, 12, 21}},   // both kinds take every layer
        {3, Kind::SceneAndMenu, -1, {13, 20, 20}},  // an object on two menu layers comes twice
        {99, Kind::SceneAndMenu, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.objectId << " kind " << static_cast<int>(c.kind) << " layer " << c.layerId);
        EXPECT_EQ(instancesOf(scene->getObjectAll(c.objectId, c.kind, c.layerId)), c.expected);
    }
}

TEST_F(SceneQueryTest, SingleInstancesAreFoundByDefinitionAndInstance) {
    struct Case {
        int objectId;
        int instanceId;
        Kind kind;
        int expected;  // -1: none
    };
    // For either id, -1 matches anything; otherwise both must fit. Instance 20 exists but is a
    // Coin, so asking for it as definition 1 finds nothing.
    const std::vector<Case> cases = {
        {-1, -1, Kind::Scene, 10},  // the first object of the first scene layer
        {2, -1, Kind::Scene, 11},        {2, 12, Kind::Scene, 12},        {-1, 13, Kind::Scene, 13},
        {3, 14, Kind::Scene, -1},                                          // behind the null entry
        {2, 21, Kind::Scene, -1},        {2, 21, Kind::SceneAndMenu, 21},  // the menu layers when the scene
                                                                           // layers have none
        {2, 11, Kind::SceneAndMenu, 11}, {2, 21, Kind::Menu, 21},          // hidden menu layers count
        {1, 20, Kind::Menu, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.objectId << "/" << c.instanceId << " kind " << static_cast<int>(c.kind));
        Object* found = scene->getObjectInstance(c.objectId, c.instanceId, c.kind);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Ends the test at the first missing object, so that the next line does not read
            // through null.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getInstanceId(), c.expected);
        }
    }
}

TEST_F(SceneQueryTest, NamesMatchPlacedObjectsByPartAndOthersByDefinition) {
    ASSERT_NE(scene->getObjectInstanceByName(-1, "slime1"), nullptr);
    EXPECT_EQ(scene->getObjectInstanceByName(-1, "slime1")->getInstanceId(), 12);
    EXPECT_EQ(scene->getObjectInstanceByName(2, "slime1")->getInstanceId(), 12);
    // The definition id narrows the search: "slime1" belongs to an object of definition 2, so
    // asking with 3 finds nothing.
    EXPECT_EQ(scene->getObjectInstanceByName(3, "slime1"), nullptr);
    // Coin 13 has no placement, so it answers to the name of its definition.
    EXPECT_EQ(scene->getObjectInstanceByName(-1, "Coin")->getInstanceId(), 13);
    // The placed Slime answers to its part name only.
    scene->setSceneLayerList([this] {
        // Leaves out layer 2, because the unplaced Slime 11 on it would answer to "Slime".
        Scene::LayerList layers;
        layers.set(1, layer1);
        return layers;
    }());
    EXPECT_EQ(scene->getObjectInstanceByName(2, "Slime"), nullptr);
    // Menu layers are not searched.
    EXPECT_EQ(scene->getObjectInstanceByName(-1, "slime21"), nullptr);
}

TEST_F(SceneQueryTest, GroupsLocksLayersInFrontAndThePlayer) {
    // Group and flag must both match: group 1 gives 11, 12 and 13 with false, but nothing with
    // true.
    EXPECT_EQ(instancesOf(scene->getObjectAllObjGroup(1, false, Kind::Scene)),
              (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(instancesOf(scene->getObjectAllObjGroup(0, true, Kind::SceneAndMenu)), (std::vector<int>{10}));
    // Every menu layer, hidden or not, each object once.
    EXPECT_EQ(instancesOf(scene->getObjectAllObjGroup(1, false, Kind::Menu)), (std::vector<int>{20, 21}));
    EXPECT_EQ(instancesOf(scene->getObjectAllObjGroup(1, true, Kind::SceneAndMenu)), (std::vector<int>{}));

    // One holder is on a scene layer and the other on the hidden menu layer, so the results show
    // that the lock search reaches hidden layers.
    object(11)->getPlayObjectData()->addLocking(10);
    object(21)->getPlayObjectData()->addLocking(10);
    EXPECT_EQ(instancesOf(scene->getObjectAllLocked(10, Kind::SceneAndMenu)), (std::vector<int>{11, 21}));
    EXPECT_EQ(instancesOf(scene->getObjectAllLocked(10, Kind::Menu)), (std::vector<int>{21}));
    // The argument is the locked id, not the holder's: Slime 11 holds a lock, but nothing locks
    // 11.
    EXPECT_TRUE(scene->getObjectAllLocked(11, Kind::SceneAndMenu).empty());
    ASSERT_NE(scene->getObjectLocked(10), nullptr);
    // Slimes 11 and 21 both lock 10; the single lookup returns the one on the scene layer.
    EXPECT_EQ(scene->getObjectLocked(10)->getInstanceId(), 11);
    EXPECT_EQ(scene->getObjectLocked(99), nullptr);

    // A smaller layer id lies further in front, and the given layer itself is not included: from 2
    // only layer 1 qualifies, from 1 none does. For the menu, 100000 lies behind both layers, yet
    // only 20 comes back, because hidden layers are left out here.
    EXPECT_EQ(instancesOf(scene->getObjectAllFront(Kind::Scene, 2)), (std::vector<int>{12, 13}));
    EXPECT_EQ(instancesOf(scene->getObjectAllFront(Kind::Scene, 1)), (std::vector<int>{}));
    EXPECT_EQ(instancesOf(scene->getObjectAllFront(Kind::Menu, 100000)), (std::vector<int>{20}));
    EXPECT_EQ(instancesOf(scene->getObjectAllFront(Kind::SceneAndMenu, 2)), (std::vector<int>{12, 13, 20}));

    ASSERT_NE(scene->getObjectPlayer(), nullptr);
    EXPECT_EQ(scene->getObjectPlayer()->getInstanceId(), 10);
    // Takes Hero 10 away. The player lookup then gives null and does not fall back to another
    // object.
    layer2->setObjectList({});
    EXPECT_EQ(scene->getObjectPlayer(), nullptr);
}

TEST_F(SceneQueryTest, MenuLayersAreFoundByTheirOwnIdAndTheTopDepthCountsRenderTextures) {
    // After a re-sort the menu dictionary is keyed by depth.
    Scene::LayerList byDepth;
    byDepth.set(9000, menu1);
    byDepth.set(9999, hud);
    scene->setMenuLayerList(byDepth);
    // The lookup compares the layer's own id and ignores the key: menu layer 1 is found although
    // it is stored under 9000, and asking for 9000 gives null.
    EXPECT_EQ(scene->getMenuLayer(1), menu1.get());
    EXPECT_EQ(scene->getMenuLayer(9999), hud.get());
    EXPECT_EQ(scene->getMenuLayer(9000), nullptr);

    layer2->setLocalZOrder(1020);
    layer1->setLocalZOrder(1030);
    menu1->setLocalZOrder(700);
    hud->setLocalZOrder(99999);  // layers 9999 and 99999 never count
    // The highest of 1020, 1030 and 700; the 99999 of layer 9999 is skipped.
    EXPECT_EQ(scene->getTopPrioritySceneLayer(), 1030);
    auto ctrl = zerv::RenderTextureCtrl::createForSceneLayer(nullptr, engine::Size(4, 4), 5000);
    ASSERT_TRUE(ctrl);
    // The depth of 5000 given to the render texture now counts for layer 2 and beats the 1030 of
    // layer 1.
    layer2->setRenderTexture(ctrl.get());
    EXPECT_EQ(scene->getTopPrioritySceneLayer(), 5000);

    // The scene's plain layers make no chain: none is listed.
    EXPECT_EQ(scene->getRenderTextureCtrl(1), nullptr);
    EXPECT_EQ(scene->getRenderTextureCtrl(7), nullptr);
    Scene::RenderTextureCtrlList ctrls;
    ctrls.set(2, ctrl);
    scene->setRenderTextureCtrlList(ctrls);
    EXPECT_EQ(scene->getRenderTextureCtrl(2), ctrl.get());
}

TEST_F(SceneQueryTest, InstanceIdsComeFromTheSceneOrMenuCounterAndFillAnEmptySingleInstance) {
    zerv::data::PlayVariableData* heroSingle = kindVariable(1, EnumObjectSystemVariable::SingleInstanceID);
    zerv::data::PlayVariableData* slimeSingle = kindVariable(2, EnumObjectSystemVariable::SingleInstanceID);
    ASSERT_EQ(slimeSingle->getValue(), 17);
    ASSERT_EQ(heroSingle->getValue(), 0);

    // Given an object id, the call moves the counter on and returns the new value, here from 40 to
    // 41.
    EXPECT_EQ(scene->getObjectInstanceId(2, false), 41);
    EXPECT_EQ(slimeSingle->getValue(), 17);  // already set: kept
    // Hero's single instance is still 0, which stands for empty, so the new id 42 fills it. The
    // next id, 43, finds it taken and leaves it.
    EXPECT_EQ(scene->getObjectInstanceId(1, false), 42);
    EXPECT_EQ(heroSingle->getValue(), 42);
    EXPECT_EQ(scene->getObjectInstanceId(1, false), 43);
    EXPECT_EQ(heroSingle->getValue(), 42);
    EXPECT_EQ(scene->getObjectInstanceId(false), 43);

    // The menu scene counts on its own.
    zerv::data::PlayVariableData* coinSingle = kindVariable(3, EnumObjectSystemVariable::SingleInstanceID);
    coinSingle->setReadOnly(true);
    // Still 41, although the scene's counter has reached 43.
    EXPECT_EQ(scene->getObjectInstanceId(3, true), 41);
    EXPECT_EQ(coinSingle->getValue(), 0);  // read-only: left alone
    FakeObject* menuCoin = object(20);
    // The overload that takes an object picks the counter by the object's scene data, so that data
    // has to be set first. The menu coin takes 42 from the menu counter, and Coin 13 takes 44 from
    // the scene's.
    menuCoin->setSceneData(sceneData(Scene::MENU_SCENE_ID));
    EXPECT_EQ(scene->getObjectInstanceId(menuCoin), 42);
    object(13)->setSceneData(sceneData(1));
    EXPECT_EQ(scene->getObjectInstanceId(object(13)), 44);
    EXPECT_EQ(scene->getObjectInstanceId(true), 42);

    // A forced value can raise a counter but not lower it: 100 replaces 44, the later 50 changes
    // nothing, and 30 leaves the menu counter at 42.
    scene->forceUpdateObjectInstanceId(100, false);
    scene->forceUpdateObjectInstanceId(50, false);
    EXPECT_EQ(scene->getObjectInstanceId(false), 100);
    scene->forceUpdateObjectInstanceId(30, true);
    EXPECT_EQ(scene->getObjectInstanceId(true), 42);
}

TEST_F(SceneQueryTest, InstanceCountsAreTheKindsAndReachItsObjects) {
    scene->setObjectInstanceCount(2, 4);
    EXPECT_EQ(scene->getObjectInstanceCount(2), 4);
    // Increment and decrement return the new count, while set returns the one before: 4 goes to 5,
    // 6 and back to 5, and setting 3 then returns 5.
    EXPECT_EQ(scene->incrementObjectInstanceCount(2), 5);
    EXPECT_EQ(scene->incrementObjectInstanceCount(2), 6);
    EXPECT_EQ(scene->decrementObjectInstanceCount(2), 5);
    EXPECT_EQ(scene->setObjectInstanceCount(2, 3), 5);
    // Passes the kind's count of 3 on to the play data of its objects, on both scene layers.
    scene->updateObjectInstanceCount(2);
    EXPECT_EQ(object(11)->getPlayObjectData()->getInstanceCount(), 3);
    EXPECT_EQ(object(12)->getPlayObjectData()->getInstanceCount(), 3);

    // Opened before the calls with an unknown kind, so that their message is caught. Such a kind
    // reads as 0, and setting its count returns 0 and leaves a log entry.
    scenetest::LogCapture log;
    EXPECT_EQ(scene->getObjectInstanceCount(99), 0);
    EXPECT_EQ(scene->setObjectInstanceCount(99, 2), 0);
    EXPECT_TRUE(log.contains("object 99 has no play data"));
}

}  // namespace
