// A layer's frame: which objects run which phase on which thread, the
// first-frame registration, menu layers that sit frames out or fade away,
// and the late-update scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LayerTestSupport.h"
#include "LayerWallWork.h"
#include "app/ThreadManager.h"
#include "collision/CollisionComponent.h"
#include "collision/CollisionDetaction.h"
#include "collision/CollisionNode.h"
#include "collision/ObjectCollision.h"

namespace {

using layertest::LayerFixture;
using zerv::SceneLayer;

enum ExtraIds : int {
    PUSHED = 50,       // pushed back by objects
    PUSHED_HIGH = 51,  // pushed back, priority 2
    WALLER = 52,       // pushed back, collides with group 1's walls
    LONER = 53,        // pushed back, group 2: collides with no group and no one with it
    SELF_WALLER = 54,  // pushed back, group 3: collides with its own group's walls
};

std::string projectWithExtras() {
    std::string json = layertest::layerProject();
    const std::string anchor = R"("objectList": [)";
    const std::string extras =
        layertest::objectJson(PUSHED, "Pushed", R"("group": 1, "pushedbackByObject": true)") + "," +
        layertest::objectJson(PUSHED_HIGH, "PushedHigh",
                              R"("group": 1, "pushedbackByObject": true, "priority": 2)") +
        "," +
        layertest::objectJson(WALLER, "Waller",
                              R"("group": 1, "pushedbackByObject": true, "collideWithObjectGroupBit": 2)") +
        "," + layertest::objectJson(LONER, "Loner", R"("group": 2, "pushedbackByObject": true)") + "," +
        layertest::objectJson(SELF_WALLER, "SelfWaller",
                              R"("group": 3, "pushedbackByObject": true, "collideWithObjectGroupBit": 8)") +
        ",";
    json.insert(json.find(anchor) + anchor.size(), extras);
    return json;
}

// Records its phases in the shared log and the thread of its wall phase;
// its wall phase may run the layer's wall query and move by what it met.
class PhaseObject : public layertest::LayerObject {
public:
    void update(float dt) override {
        note("update");
        zerv::Object::update(dt);
    }
    void objectUpdateBefore(float) override {
        note("before");
        ++befores;
    }
    void objectUpdateWallCollision(float) override {
        wallThread = ThreadManager::getInstance()->getCurrentThreadIndex();
        ++walls;
        if (duringWall) duringWall();
        if (wallSequence) wallOrder = (*wallSequence)++;
        if (wallWork) met = layerwork::wallWork(*this).met;
    }
    void objectUpdateAfter(float) override { note("after"); }
    void removeSelf(bool byDisappearSetting, bool noReappearRecord) override {
        ++removed;
        if (reallyRemove) zerv::Object::removeSelf(byDisappearSetting, noReappearRecord);
    }

    void note(const std::string& what) {
        if (log && ThreadManager::getInstance()->getCurrentThreadIndex() == 0)
            log->push_back(label + ":" + what);
    }

    std::vector<std::string>* log = nullptr;
    std::string label;
    int wallThread = -1;
    int befores = 0;
    int walls = 0;
    int removed = 0;
    bool reallyRemove = true;
    bool wallWork = false;
    std::vector<int> met;
    // Numbers the wall passes in the order they ran, over all threads.
    std::atomic<int>* wallSequence = nullptr;
    int wallOrder = -1;
    std::function<void()> duringWall;
};

class LayerUpdateTest : public LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        useProject(projectWithExtras());
        if (HasFatalFailure()) return;
        scene = currentScene();
        // Scene 2 places nothing: the test adds every object itself.
        layer = SceneLayer::create(scene.get(), sceneData(2), 1, false, false, 0);
        ASSERT_TRUE(layer);
        usedThreads = ThreadManager::getUsedThreadCount();
    }
    void TearDown() override {
        setUsedThreads(usedThreads);
        layer = nullptr;
        scene = nullptr;
        ThreadManager::purge();
        LayerFixture::TearDown();
    }

    static void setUsedThreads(int count) {
        ThreadManager::changeUsedThreadCount(count - ThreadManager::getUsedThreadCount());
    }

    PhaseObject* add(int objectId, const std::string& label = "") {
        auto object = engine::makeRef<PhaseObject>();
        zerv::data::ObjectData* definition = project->getObjectData(static_cast<uint32_t>(objectId));
        object->setObjectData(definition);
        object->setSceneLayer(layer.get());
        object->setSceneData(layer->getSceneData());
        object->setPlayObjectData(zerv::data::PlayObjectData::create(definition).get());
        object->setId(layer->publishObjectId());
        object->log = &log;
        object->label = label;
        layer->addObject(object.get());
        objects.push_back(object);
        return object.get();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) layer->update(1.0f / 60);
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<SceneLayer> layer;
    std::vector<engine::RefPtr<PhaseObject>> objects;
    std::vector<std::string> log;
    int usedThreads = 2;
};

TEST_F(LayerUpdateTest, WallPhaseGoesRoundRobinFromTenObjectsAndTwoThreads) {
    struct Case {
        int objects;
        int threads;
    };
    for (const Case c : {Case{9, 8}, Case{10, 2}, Case{10, 1}, Case{24, 8}}) {
        SCOPED_TRACE(testing::Message() << c.objects << " objects, " << c.threads << " threads");
        layer->setCreateObjectList({});
        layer->setObjectList({});
        objects.clear();
        setUsedThreads(c.threads);
        for (int i = 0; i < c.objects; ++i) add(PUSHED);
        frames(1);
        const bool threaded = c.objects >= 10 && c.threads >= 2;
        for (int i = 0; i < c.objects; ++i) {
            EXPECT_EQ(objects[static_cast<size_t>(i)]->wallThread, threaded ? i % c.threads : 0)
                << "object " << i;
            EXPECT_EQ(objects[static_cast<size_t>(i)]->getThreadPassNumber(), i);
        }
    }
}

TEST_F(LayerUpdateTest, ObjectsThatCanMeetTakeTheirWallPassesInUpdateOrderOnAnyThread) {
    // Wallers collide with group 1: they and the pushed objects of group 1
    // can meet. Loners meet no one.
    setUsedThreads(8);
    const std::vector<int> kinds = {WALLER, LONER, PUSHED};
    std::atomic<int> sequence{0};
    for (int i = 0; i < 24; ++i) add(kinds[static_cast<size_t>(i) % kinds.size()])->wallSequence = &sequence;
    // The first pass (the main thread's) holds on until the loner on worker
    // 1 has run: a loner waits for no one, while every pass that can meet
    // the first waits for it.
    std::atomic<bool> lonerRan{false};
    bool sawLoner = false;
    objects[0]->duringWall = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!lonerRan && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        sawLoner = lonerRan;
    };
    objects[1]->duringWall = [&] { lonerRan = true; };
    frames(1);
    EXPECT_TRUE(sawLoner);
    // Loners keep their round-robin thread; the linked passes run on one
    // thread, whichever takes their set.
    int last = -1;
    for (size_t i = 0; i < objects.size(); ++i) {
        const PhaseObject& object = *objects[i];
        EXPECT_EQ(object.getThreadPassNumber(), static_cast<int>(i));
        EXPECT_EQ(object.walls, 1) << "object " << i;
        if (kinds[i % kinds.size()] == LONER) {
            EXPECT_EQ(object.wallThread, static_cast<int>(i % 8)) << "object " << i;
            continue;
        }
        EXPECT_EQ(object.wallThread, objects[0]->wallThread) << "object " << i;
        EXPECT_GT(object.wallOrder, last) << "object " << i;
        last = object.wallOrder;
    }
}

TEST_F(LayerUpdateTest, TwoLinkedSetsRunSideBySideEachInUpdateOrder) {
    // Wallers and pushed objects form one set, the self-wallers another;
    // their entries alternate in the update order.
    setUsedThreads(3);
    const std::vector<int> kinds = {WALLER, SELF_WALLER, PUSHED, SELF_WALLER};
    std::atomic<int> sequence{0};
    for (int i = 0; i < 24; ++i) add(kinds[static_cast<size_t>(i) % kinds.size()])->wallSequence = &sequence;
    // The first pass of each set holds on until the other set's first pass
    // has started: only sets running at once get past it.
    std::atomic<bool> firstStarted{false}, secondStarted{false};
    bool sawSecond = false, sawFirst = false;
    const auto waitFor = [](const std::atomic<bool>& flag) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!flag && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        return flag.load();
    };
    objects[0]->duringWall = [&] {
        firstStarted = true;
        sawSecond = waitFor(secondStarted);
    };
    objects[1]->duringWall = [&] {
        secondStarted = true;
        sawFirst = waitFor(firstStarted);
    };
    frames(1);
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(sawFirst);
    for (const size_t first : {size_t{0}, size_t{1}}) {
        int last = -1;
        for (size_t i = first; i < objects.size(); i += 2) {
            EXPECT_EQ(objects[i]->walls, 1) << "object " << i;
            EXPECT_EQ(objects[i]->wallThread, objects[first]->wallThread) << "object " << i;
            EXPECT_GT(objects[i]->wallOrder, last) << "object " << i;
            last = objects[i]->wallOrder;
        }
    }
    EXPECT_NE(objects[0]->wallThread, objects[1]->wallThread);
}

TEST_F(LayerUpdateTest, LeadingGroupEndsAtTheLastObjectNotPushedBack) {
    struct Case {
        std::vector<int> kinds;  // in update order
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // All pushed back: three phases for everyone (K = 0).
        {{PUSHED, PUSHED}, {"a:before", "b:before", "a:after", "b:after"}},
        // The last in update order is not pushed back: all whole (K = n).
        {{PUSHED_HIGH, layertest::PLAIN},
         {"a:update", "a:before", "a:after", "b:update", "b:before", "b:after"}},
        // Not pushed back goes first and alone.
        {{PUSHED, layertest::PLAIN}, {"b:update", "b:before", "b:after", "a:before", "a:after"}},
    };
    for (const Case& c : cases) {
        layer->setCreateObjectList({});
        layer->setObjectList({});
        log.clear();
        std::string label = "a";
        for (int kind : c.kinds) {
            add(kind, label);
            label[0]++;
        }
        frames(1);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(LayerUpdateTest, UpdateOrderFollowsPriorityThenCarrierThenCreation) {
    PhaseObject* low = add(PUSHED, "low");
    PhaseObject* rider = add(PUSHED, "rider");
    PhaseObject* carrier = add(PUSHED, "carrier");
    add(PUSHED_HIGH, "high");
    for (PhaseObject* object : {low, rider, carrier}) {
        object->setDownWallObjectList(new zerv::Object::ObjectPointerList());
        object->setUpWallObjectList(new zerv::Object::ObjectPointerList());
    }
    // rider stands on carrier: the carrier goes first.
    rider->getDownWallObjectList()->add(carrier);
    frames(1);
    const auto befores = [&] {
        std::vector<std::string> list;
        for (const std::string& entry : log)
            if (entry.ends_with(":before")) list.push_back(entry);
        log.clear();
        return list;
    };
    EXPECT_EQ(befores(),
              (std::vector<std::string>{"high:before", "low:before", "carrier:before", "rider:before"}));
    // A contact cycle (low carries rider carries low) has no right order;
    // the sort still ends with every object once.
    low->getUpWallObjectList()->add(rider);
    rider->getUpWallObjectList()->add(low);
    frames(1);
    std::vector<std::string> cycled = befores();
    std::sort(cycled.begin(), cycled.end());
    EXPECT_EQ(cycled,
              (std::vector<std::string>{"carrier:before", "high:before", "low:before", "rider:before"}));
}

TEST_F(LayerUpdateTest, InactiveLayerDoesNothingAndFirstFrameRunsOnce) {
    add(PUSHED, "a");
    layer->setActiveFlg(0);
    frames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(layer->getFirstFrame());
    layer->setActiveFlg(1);
    // A kept list survives one reset: the first frame resets twice, a later
    // frame once.
    zerv::Object& object = *objects[0];
    for (const bool survives : {false, true, true}) {
        object.getAttackObjectList().assign(1, objects[0]);
        object.setKeepCollisionLists(true);
        frames(1);
        EXPECT_EQ(object.getAttackObjectList().size(), survives ? 1u : 0u);
        EXPECT_FALSE(object.getKeepCollisionLists());
        EXPECT_FALSE(layer->getFirstFrame());
    }
    // The object holds itself in its kept list: let go, or it is never freed.
    object.getAttackObjectList().clear();
}

TEST_F(LayerUpdateTest, HiddenMenuLayerUpdatesItsObjectsForItsMargin) {
    layer->setType(SceneLayer::EnumType::Menu);
    add(PUSHED, "a");
    struct Case {
        int margin;
        int updatedFrames;  // of four, while the layer fades
    };
    float target = 0;
    for (const Case c : {Case{2, 2}, Case{0, 0}, Case{-1, 4}}) {
        SCOPED_TRACE(c.margin);
        objects[0]->befores = 0;
        // A new target each time: the layer is fading throughout.
        layer->getAlphaValue()->setValue(target += 10, 100);
        layer->setMenuWorkMargin(c.margin);
        frames(4);
        EXPECT_EQ(objects[0]->befores, c.updatedFrames);
    }
}

TEST_F(LayerUpdateTest, FadingMenuLayerLeavesWhenItsAlphaReachesZero) {
    auto parent = engine::Layer::create();
    manager->setCurrentLayer(parent.get());
    layer->setType(SceneLayer::EnumType::Menu);
    parent->addChild(layer.get());
    zerv::Scene::LayerList menus = scene->getMenuLayerList();
    menus.set(5, layer);
    scene->setMenuLayerList(menus);
    layer->setRemoveSelfFlag(true);
    layer->getAlphaValue()->setValue(0, 0.2f);
    int frame = 0;
    while (layer->getAlphaValue()->getValue() != 0 && frame < 100) {
        EXPECT_EQ(layer->getParent(), parent.get());
        frames(1);
        ++frame;
    }
    EXPECT_GT(frame, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(scene->getMenuLayerList().find(5), nullptr);
    EXPECT_FALSE(layer->getRemoveSelfFlag());
    manager->setCurrentLayer(nullptr);
}

TEST_F(LayerUpdateTest, LateUpdateRestartsAfterARemovalWithoutSecondCalls) {
    for (bool really : {false, true}) {
        SCOPED_TRACE(really);
        layer->setCreateObjectList({});
        layer->setObjectList({});
        objects.clear();
        for (int i = 0; i < 3; ++i) {
            PhaseObject* object = add(PUSHED);
            object->setLateRemove(i != 1);
            object->reallyRemove = really;
        }
        layer->lateUpdate(1.0f / 60);
        EXPECT_EQ(objects[0]->removed, 1);
        EXPECT_EQ(objects[1]->removed, 0);
        EXPECT_EQ(objects[2]->removed, 1);
        EXPECT_EQ(layer->getObjectList().size(), really ? 1u : 3u);
    }
}

// Fifty objects whose wall phase queries group 1's wall detection and moves
// by what it met: the same frames end in the same states whatever the
// number of threads.
TEST_F(LayerUpdateTest, ThreadedWallPhaseGivesTheSameStatesAtAnyThreadCount) {
    // The wall detections' cell lists as the last phase left them: ids in
    // list order, cell by cell.
    using Cells = std::vector<std::vector<int>>;
    struct Outcome {
        std::vector<engine::Vec2> positions;
        std::vector<std::vector<int>> met;
        std::vector<Cells> cells;
        bool operator==(const Outcome&) const = default;
    };
    struct Layout {
        const char* what;
        // Cycled over the 50 objects; each goes into its group's detection.
        std::vector<int> kinds;
    };
    const std::vector<Layout> layouts = {
        {"every pass in one chain", {WALLER}},
        {"two sets, and loners no pass queries", {WALLER, SELF_WALLER, LONER}},
    };
    const auto cellsOf = [](const zerv::CollisionDetaction& d) {
        Cells cells;
        for (int cell = 0; cell < d.getCellMap()->getCellCount(); ++cell) {
            cells.emplace_back();
            d.getCellMap()->getCell(cell)->forEachSlot([&cells](int, zerv::CollisionNode* node) {
                cells.back().push_back(node->getObject()->getId());
            });
        }
        return cells;
    };
    const auto run = [&](const Layout& layout, int threads) {
        setUsedThreads(threads);
        layer = SceneLayer::create(scene.get(), sceneData(2), 1, false, false, 0);
        objects.clear();
        const SceneLayer::DetectionList walls = layerwork::makeWallDetections(layer.get(), 4);
        for (int i = 0; i < 50; ++i) {
            PhaseObject* object = add(layout.kinds[static_cast<size_t>(i) % layout.kinds.size()]);
            object->log = nullptr;
            object->wallWork = true;
            object->setPosition(
                engine::Vec2(static_cast<float>(i * 37 % 640), static_cast<float>(i * 53 % 480)));
            const auto group = static_cast<size_t>(object->getObjectData()->getGroup());
            auto component = zerv::CollisionComponent::create(walls[group].get(), 0);
            object->addComponent(component.get());
            component->onEnter();  // the layer does not run in a test
        }
        frames(120);
        Outcome outcome;
        for (const auto& object : objects) {
            outcome.positions.push_back(object->getPosition());
            outcome.met.push_back(object->met);
        }
        for (const auto& d : walls) outcome.cells.push_back(cellsOf(*d));
        for (const auto& object : objects) object->removeAllComponents();
        return outcome;
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const Outcome single = run(layout, 1);
        EXPECT_FALSE(single.met[0].empty());
        // The comparison covers the detections filed by the sets' threads
        // and, with loners, the one filed before the passes.
        const auto filed = [](const Cells& cells) {
            return std::any_of(cells.begin(), cells.end(), [](const auto& list) { return !list.empty(); });
        };
        EXPECT_TRUE(filed(single.cells[1]));
        EXPECT_EQ(filed(single.cells[2]), layout.kinds.size() > 1);
        EXPECT_EQ(run(layout, 2), single);
        EXPECT_EQ(run(layout, 3), single);
        EXPECT_EQ(run(layout, 8), single);
    }
}

PhaseObject* appeared = nullptr;

engine::RefPtr<zerv::Object> makePhaseObject(SceneLayer* layer, zerv::data::ScenePartObjectData* part, int) {
    auto object = engine::makeRef<PhaseObject>();
    zerv::data::ObjectData* definition = GameManager::getInstance()->getProjectData()->getObjectData(
        static_cast<uint32_t>(part->getObjectId()));
    object->setObjectData(definition);
    object->setSceneLayer(layer);
    object->setScenePartObjectData(part);
    object->setPlayObjectData(zerv::data::PlayObjectData::create(definition).get());
    appeared = object.get();
    return object;
}

TEST_F(LayerUpdateTest, ObjectAppearingThisFrameIsUpdatedThisFrame) {
    zerv::Object::setCreateWithSceneDataAndScenePartObjectData(&makePhaseObject);
    appeared = nullptr;
    layer->setUncreateObjectList({sceneData(1)->getScenePartObjectData(layertest::PART_ALWAYS)});
    frames(1);
    EXPECT_TRUE(layer->getUncreateObjectList().empty());
    ASSERT_NE(appeared, nullptr);
    EXPECT_EQ(appeared->befores, 1);
    EXPECT_EQ(appeared->walls, 1);
}

}  // namespace
