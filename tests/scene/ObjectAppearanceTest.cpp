/*
 * Checks how a scene layer makes, removes and brings back the objects its scene parts place. A
 * test sets the camera view, removes objects or changes manager state, then looks at the layer's
 * object lists and the game manager's lists. A removal can leave a record on the layer's delete
 * list or on the manager's scene change, command or not-reappear list; a later reappear pass,
 * command or build of the same scene then uses that record or keeps it. Nothing runs by itself
 * between these calls, so the order of view change, removal and build is what each test is about.
 * The later tests cover disappearing, what a removal cleans up, objects carried over from another
 * layer, enabling by command and take-over states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "collision/CollisionDetaction.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/PlaySwitchData.h"
#include "engine/core/Component.h"
#include "object/ObjectAfterImage.h"
#include "object/ObjectMovement.h"
#include "object/ObjectVisible.h"
#include "scene/SceneGameSpeed.h"

namespace {

using namespace layertest;
using zerv::SceneLayer;
using zerv::data::EnumObjectSystemSwitch;
using zerv::data::EnumObjectSystemVariable;

// The scene whose data the parts are looked up in, and the scene id that removal records are
// expected to carry. Scene data 2 serves as the other scene.
constexpr int SCENE = 1;

// Holds one scene and one layer built from it. A test that calls buildLayer again with the same
// scene gets a second layer beside the first, which plays the part of the next visit: what passes
// between the two goes through the game manager.
class ObjectAppearanceTest : public LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        scene = currentScene();
        layer = buildLayer(scene.get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // layer without a check of their own.
        ASSERT_TRUE(layer);
    }

    // Deletes the object placed by the part, as the game does.
    void remove(uint32_t partId) {
        LayerObject* object = placedBy(*layer, partId);
        // A missing part ends this helper but not the test that called it; the printed part id
        // tells which removal failed.
        ASSERT_NE(object, nullptr) << partId;
        // False lets the removal leave a reappearance record. Passing true removes the object
        // without one, as the test of removals without reappearance shows.
        layer->removeObject(object, false);
    }

    // Moves the view without telling the layer. The new view counts from the next condition check,
    // reappear pass or build.
    void look(const engine::Rect& view) { camera->view = view; }

    // Keeps the order of the list, so comparing the result also catches extra, missing or
    // reordered entries.
    static std::vector<uint32_t> partsOf(const GameManager::ObjectReappearDataList& list) {
        std::vector<uint32_t> ids;
        for (const auto& entry : list) ids.push_back(entry->getScenePartsId());
        return ids;
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<SceneLayer> layer;
};

// Watcher at x 800 is outside this view even with its margin: 640 + 32 is 672.
const engine::Rect FIRST_SCREEN(0, 0, 640, 480);
const engine::Rect FAR_AWAY(5000, 5000, 640, 480);

// Without a current scene a part that waits for the view does not appear even when the view would
// hold it, while a part without a condition appears either way.
TEST_F(ObjectAppearanceTest, AppearConditionsByTheCurrentCamera) {
    // Watcher stands at (800, 300); its margin is one tile (32 x 16).
    struct Case {
        uint32_t part;
        engine::Rect view;
        bool current;
        bool appears;
    };
    // The edges count as inside. A view 768 wide plus the 32 margin just touches 800, and one
    // pixel less gives 799 and fails. The row at y 316 tests the vertical margin in the same way,
    // with x already inside.
    const Case cases[] = {
        {PART_ALWAYS, FAR_AWAY, true, true},
        {PART_ALWAYS, FIRST_SCREEN, false, true},
        {PART_WATCHER, FIRST_SCREEN, true, false},
        {PART_WATCHER, engine::Rect(0, 0, 768, 480), true, true},  // 768 + 32 reaches 800
        {PART_WATCHER, engine::Rect(0, 0, 767, 480), true, false},
        {PART_WATCHER, engine::Rect(800, 316, 10, 10), true, true},   // 316 - 16 reaches 300
        {PART_WATCHER, engine::Rect(0, 0, 1280, 480), false, false},  // no current scene
        {PART_NEVER, engine::Rect(0, 0, 1280, 480), true, false},
    };
    for (const Case& c : cases) {
        look(c.view);
        // Set again for each row, so a row without a current scene does not affect the rows after
        // it.
        manager->setCurrentScene(c.current ? scene.get() : nullptr);
        EXPECT_EQ(layer->checkObjectAppearCondition(sceneData(SCENE)->getScenePartObjectData(c.part)),
                  c.appears)
            << c.part << " " << c.view.origin.x << "," << c.view.origin.y << " " << c.view.size.width;
    }
}

TEST_F(ObjectAppearanceTest, AWaitingPartAppearsWhenItsConditionHolds) {
    ASSERT_EQ(placedBy(*layer, PART_WATCHER), nullptr);
    look(engine::Rect(0, 0, 1280, 480));
    zerv::data::ScenePartObjectData* part = sceneData(SCENE)->getScenePartObjectData(PART_WATCHER);
    ASSERT_TRUE(layer->checkObjectAppearCondition(part));
    // Read before the object is made, because the new object must take exactly this id.
    const int nextId = layer->getObjectId();
    layer->appearObject(part);
    LayerObject* watcher = placedBy(*layer, PART_WATCHER);
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->getId(), nextId);
    EXPECT_EQ(watcher->getLayerId(), 1);
    EXPECT_EQ(watcher->getParent(), layer->getObjectSetNode());
    // A new object goes to the end of the create list.
    EXPECT_EQ(layer->getCreateObjectList().back().get(), watcher);
    // A test-play-only part never appears.
    const size_t count = layer->getObjectList().size();
    // The part is handed over directly, without asking its condition first, so it is appearObject
    // itself that must refuse it.
    layer->appearObject(sceneData(SCENE)->getScenePartObjectData(PART_TEST_ONLY));
    EXPECT_EQ(layer->getObjectList().size(), count);
}

// Coming back takes two passes after the removal: one that finds the start position out of view
// and sets the flag, and a later one that finds it in view again. The first pass below runs with
// the view unchanged and must do neither.
TEST_F(ObjectAppearanceTest, ReappearInViewNeedsTheStartPositionToLeaveTheViewAndComeBack) {
    remove(PART_ALWAYS);
    EXPECT_EQ(placedBy(*layer, PART_ALWAYS), nullptr);
    ASSERT_EQ(layer->getDeleteObjectList().size(), 1u);
    EXPECT_FALSE(layer->getDeleteObjectList()[0]->getReappearFlag());

    layer->createReappearObject();  // still in view since the deletion
    EXPECT_EQ(placedBy(*layer, PART_ALWAYS), nullptr);
    look(FAR_AWAY);
    layer->createReappearObject();  // out of view: marked, not back
    EXPECT_EQ(placedBy(*layer, PART_ALWAYS), nullptr);
    EXPECT_TRUE(layer->getDeleteObjectList()[0]->getReappearFlag());
    look(FIRST_SCREEN);
    layer->createReappearObject();
    EXPECT_NE(placedBy(*layer, PART_ALWAYS), nullptr);
    // The record goes once the object is back, so it does not bring the object back a second time.
    EXPECT_TRUE(layer->getDeleteObjectList().empty());
}

TEST_F(ObjectAppearanceTest, ReappearOnSceneChangeComesBackWithTheNextBuildOfTheScene) {
    remove(PART_RETURNER);
    // This kind leaves its record with the manager instead of the layer, where a layer built later
    // can find it.
    EXPECT_TRUE(layer->getDeleteObjectList().empty());
    ASSERT_EQ(partsOf(manager->getSceneChangeReappearObjectList()), (std::vector<uint32_t>{PART_RETURNER}));
    EXPECT_EQ(manager->getSceneChangeReappearObjectList()[0]->getSceneId(), SCENE);

    // The next build does not make it from its part but lists it to
    // reappear; the game manager keeps the entry until it does.
    engine::RefPtr<SceneLayer> next = buildLayer(scene.get());
    EXPECT_EQ(placedBy(*next, PART_RETURNER), nullptr);
    EXPECT_EQ(partsOf(next->getDeleteObjectList()), (std::vector<uint32_t>{PART_RETURNER}));
    EXPECT_EQ(manager->getSceneChangeReappearObjectList().size(), 1u);
    // This pass makes the object without any change of view, and clears both the new layer's entry
    // and the manager's.
    next->createReappearObject();
    EXPECT_NE(placedBy(*next, PART_RETURNER), nullptr);
    EXPECT_TRUE(next->getDeleteObjectList().empty());
    EXPECT_TRUE(manager->getSceneChangeReappearObjectList().empty());
}

// Unlike the plain scene change case, the build uses up the manager's record at once and puts the
// part among those not created yet, so from then on its view condition decides.
TEST_F(ObjectAppearanceTest, ASceneChangeReappearanceThatAppearsInViewWaitsLikeAPartNotMadeYet) {
    // Must come before the build: the part is made during the build only when it is in view at
    // that moment, and the test needs an object to remove.
    look(engine::Rect(0, 0, 1280, 480));
    engine::RefPtr<SceneLayer> seen = buildLayer(scene.get());
    LayerObject* object = placedBy(*seen, PART_VIEW_RETURNER);
    ASSERT_NE(object, nullptr);
    seen->removeObject(object, false);
    ASSERT_EQ(manager->getSceneChangeReappearObjectList().size(), 1u);

    // Back to the narrow view before the next build, or the part would be made straight away
    // instead of waiting.
    look(FIRST_SCREEN);
    engine::RefPtr<SceneLayer> next = buildLayer(scene.get());
    EXPECT_EQ(placedBy(*next, PART_VIEW_RETURNER), nullptr);
    // The returning part comes after the two parts that were already waiting.
    EXPECT_EQ(uncreatedParts(*next), (std::vector<uint32_t>{PART_WATCHER, PART_NEVER, PART_VIEW_RETURNER}));
    EXPECT_TRUE(next->getDeleteObjectList().empty());
    EXPECT_TRUE(manager->getSceneChangeReappearObjectList().empty());
}

TEST_F(ObjectAppearanceTest, ReappearByCommandOnlyOutsideSceneChanges) {
    remove(PART_SUMMONED);
    ASSERT_EQ(partsOf(manager->getCommandReappearObjectList()), (std::vector<uint32_t>{PART_SUMMONED}));
    EXPECT_EQ(manager->getCommandReappearObjectList()[0]->getSceneId(), SCENE);

    // Neither built again nor waiting: only the command brings it back.
    engine::RefPtr<SceneLayer> next = buildLayer(scene.get());
    EXPECT_EQ(placedBy(*next, PART_SUMMONED), nullptr);
    EXPECT_EQ(uncreatedParts(*next), (std::vector<uint32_t>{PART_WATCHER, PART_NEVER, PART_VIEW_RETURNER}));
    // A reappear pass alone must leave the record with the manager untouched.
    next->createReappearObject();
    EXPECT_EQ(placedBy(*next, PART_SUMMONED), nullptr);
    // The command takes the object's id, SUMMONED, and not the id of the part that placed it.
    next->reappearObjectByAction(SUMMONED);
    EXPECT_NE(placedBy(*next, PART_SUMMONED), nullptr);
    EXPECT_TRUE(manager->getCommandReappearObjectList().empty());

    // Deleted while a scene move runs: the object goes with its scene.
    manager->setIsSceneMoving(true);
    next->removeObject(placedBy(*next, PART_SUMMONED), false);
    EXPECT_TRUE(manager->getCommandReappearObjectList().empty());
}

// One record waits on the layer and the other with the manager. The command has to find both, with
// no change of view and no second build, and has to remove each record it used.
TEST_F(ObjectAppearanceTest, TheCommandAlsoBringsBackObjectsWaitingForTheirOwnCondition) {
    remove(PART_ALWAYS);  // still in view: would wait for the view to change
    remove(PART_RETURNER);
    layer->reappearObjectByAction(ALWAYS);
    layer->reappearObjectByAction(RETURNER);
    EXPECT_NE(placedBy(*layer, PART_ALWAYS), nullptr);
    EXPECT_NE(placedBy(*layer, PART_RETURNER), nullptr);
    EXPECT_TRUE(layer->getDeleteObjectList().empty());
    EXPECT_TRUE(manager->getSceneChangeReappearObjectList().empty());
}

// The record makes the next build leave the part out altogether: it is neither made nor listed as
// waiting, and the command does not bring it back either.
TEST_F(ObjectAppearanceTest, NeverReappearKeepsThePartFromBeingBuiltAgain) {
    remove(PART_GONE);
    ASSERT_EQ(partsOf(manager->getNotReappearObjectList()), (std::vector<uint32_t>{PART_GONE}));
    engine::RefPtr<SceneLayer> next = buildLayer(scene.get());
    EXPECT_EQ(placedBy(*next, PART_GONE), nullptr);
    EXPECT_EQ(uncreatedParts(*next), (std::vector<uint32_t>{PART_WATCHER, PART_NEVER, PART_VIEW_RETURNER}));
    next->reappearObjectByAction(GONE);
    EXPECT_EQ(placedBy(*next, PART_GONE), nullptr);

    // Objects that end with their scene are not recorded.
    scene->setScenePhase(zerv::Scene::EnumPhase::Ended);
    // Cleared before the build, because the old record would keep the part from being made and
    // there would be no object to remove.
    manager->getNotReappearObjectList().clear();
    next = buildLayer(scene.get());
    next->removeObject(placedBy(*next, PART_GONE), false);
    EXPECT_TRUE(manager->getNotReappearObjectList().empty());
}

TEST_F(ObjectAppearanceTest, ConnectedObjectsAndRemovalsWithoutReappearanceRecordNothing) {
    auto connected = engine::makeRef<LayerConnectObject>();
    connected->setObjectData(project->getObjectData(ALWAYS));
    connected->setPlayObjectData(zerv::data::PlayObjectData::create(project->getObjectData(ALWAYS)).get());
    // The connected object gets a reappear record, object data and a part id like a placed one, so
    // the empty delete list comes from its being a connected object and not from missing data.
    connected->setObjectReappearData(zerv::data::ObjectReappearData::create().get());
    connected->setScenePartsId(PART_ALWAYS);
    layer->addObject(connected.get());
    layer->removeObject(connected.get(), false);
    EXPECT_TRUE(layer->getDeleteObjectList().empty());

    // One part for each way of reappearing: in view, on scene change, by command and never. Each
    // would leave its record in a different list, so all four lists are checked.
    for (const uint32_t part : {PART_ALWAYS, PART_RETURNER, PART_SUMMONED, PART_GONE})
        layer->removeObject(placedBy(*layer, part), true);
    EXPECT_TRUE(layer->getDeleteObjectList().empty());
    EXPECT_TRUE(manager->getSceneChangeReappearObjectList().empty());
    EXPECT_TRUE(manager->getCommandReappearObjectList().empty());
    EXPECT_TRUE(manager->getNotReappearObjectList().empty());
}

TEST_F(ObjectAppearanceTest, AnObjectWithoutAPlacedPartIsMadeAgainFromWhatItLeft) {
    // A kind made at run time on this layer and deleted.
    auto entry = zerv::data::ObjectReappearData::create();
    entry->setObjectId(ALWAYS);
    entry->setSceneId(SCENE);
    entry->setSceneLayerId(1);
    // Zero means no placed part, so the object has to be made from the object id in the entry.
    entry->setScenePartsId(0);
    layer->setDeleteObjectList({entry});
    zerv::data::PlayVariableData* count =
        playData->getVariableData(ALWAYS, static_cast<int>(EnumObjectSystemVariable::InstanceCount));
    // Starting from 3, the one object made below must bring the count to 4, both in this variable
    // and in the new object's own play data.
    count->setValue(3);
    // Read before the object is made, which must take the number after it.
    const int lastInstance = scene->getObjectInstanceId(false);

    layer->reappearObjectByAction(ALWAYS);
    ASSERT_FALSE(made().empty());
    // The test factory notes the way each object was made; an object carried from another scene
    // shows up as "create" instead.
    EXPECT_EQ(made().back().how, "reappear");
    LayerObject* object = made().back().object;
    EXPECT_EQ(object->getParent(), layer->getObjectSetNode());
    EXPECT_EQ(object->getInstanceId(), lastInstance + 1);
    EXPECT_DOUBLE_EQ(count->getValue(), 4);
    EXPECT_EQ(object->getPlayObjectData()->getInstanceCount(), 4);
    EXPECT_TRUE(layer->getDeleteObjectList().empty());
}

// The first rows keep hit points at 5 so that the position alone decides, and the last two keep
// the object in view so that hit points alone decide.
TEST_F(ObjectAppearanceTest, DisappearConditionsOutOfViewAndOutOfHp) {
    // The view is the first screen; Fleeting's margin is one tile (32 x 16).
    struct Case {
        engine::Vec2 leftDown;
        float size;
        double hp;
        bool disappears;
    };
    // Below, the limit is 480 + 16 = 496: an object at 496 stays and one at 497 goes. On the left
    // the right edge counts, so at x -50 a width of 10 ends at -40, beyond -32, while a width of
    // 20 ends at -30 and stays. Hit points of zero or less make it disappear even in view.
    const Case cases[] = {
        {{100, 100}, 10, 5, false}, {{100, 497}, 0, 5, true},  // past the 16 margin below
        {{-50, 100}, 10, 5, true},                             // its right edge at -40, past the 32 margin
        {{-50, 100}, 20, 5, false},                            // its right edge at -30
        {{100, 496}, 0, 5, false},                             // within the 16 margin below
        {{100, 496}, 0, 0, true},                              // out of hit points
        {{100, 100}, 10, -2, true},
    };
    // Not added to the layer: the check works from the object's data, position, size and hit
    // points.
    auto object = engine::makeRef<LayerObject>();
    object->setObjectData(project->getObjectData(FLEETING));
    object->setPlayObjectData(zerv::data::PlayObjectData::create(project->getObjectData(FLEETING)).get());
    for (const Case& c : cases) {
        object->leftDown = c.leftDown;
        object->setContentSize(engine::Size(c.size, c.size));
        object->getPlayObjectData()->setHp(c.hp);
        EXPECT_EQ(layer->checkObjectDisappearCondition(object.get()), c.disappears)
            << c.leftDown.x << "," << c.leftDown.y << " size " << c.size << " hp " << c.hp;
    }
    // An object that does not ask for it stays.
    EXPECT_FALSE(layer->checkObjectDisappearCondition(placedBy(*layer, PART_ALWAYS)));
}

// Takes the place of a group's wall detection and counts how often the layer has it register its
// nodes again.
class CountingDetection : public zerv::CollisionDetaction {
public:
    void registerAllNodesIfPairs() override {
        // The caller holds the lock.
        EXPECT_FALSE(getMutex().try_lock());
        ++registered;
    }
    int registered = 0;
};

// Counts the stops without running the real one.
class CountingAfterImage : public zerv::ObjectAfterImage {
public:
    void stop() override { ++stopped; }
    int stopped = 0;
};

// Notes the objects it is told to drop, in order. The pointers do not own the objects, so the test
// must hold them while it compares.
class RecordingGameSpeed : public zerv::SceneGameSpeed {
public:
    explicit RecordingGameSpeed(zerv::data::SceneData* sceneData) { init(sceneData); }
    void removeObject(zerv::Object* object) override { removed.push_back(object); }
    std::vector<zerv::Object*> removed;
};

TEST_F(ObjectAppearanceTest, RemovalTakesTheObjectOffTheLayerAndEverythingThatFollowsIt) {
    auto group0 = engine::makeRef<CountingDetection>();
    auto group1 = engine::makeRef<CountingDetection>();
    // The place in the list is the group number, so removing an object of group 1 must touch the
    // second detection and leave the first alone.
    layer->setGroupWallCollisionDetections({group0, group1});
    auto speed = engine::makeRef<RecordingGameSpeed>(sceneData(SCENE));
    scene->setGameSpeed(speed.get());

    // A reference of the test's own keeps the object alive after the layer lets go of it; the
    // checks below still read it.
    const engine::RefPtr<LayerObject> always = placedBy(*layer, PART_ALWAYS);
    auto afterImage = engine::makeRef<CountingAfterImage>();
    always->setObjectAfterImage(afterImage.get());
    always->addComponent(engine::Component::create().get());
    layer->removeObject(always.get(), false);
    EXPECT_EQ(always->finalized, 1);
    EXPECT_EQ(always->unconnected, 1);
    EXPECT_EQ(afterImage->stopped, 1);
    EXPECT_EQ(always->getParent(), nullptr);
    for (const auto* list : {&layer->getObjectList(), &layer->getCreateObjectList()})
        EXPECT_EQ(std::find(list->begin(), list->end(), always.get()), list->end());
    EXPECT_EQ(group0->registered, 0);
    EXPECT_EQ(group1->registered, 1);  // Always is of group 1
    EXPECT_EQ(speed->removed, (std::vector<zerv::Object*>{always.get()}));

    // Moving to another layer keeps the connections; only their drawing
    // records go.
    const engine::RefPtr<LayerObject> gone = placedBy(*layer, PART_GONE);
    LayerObject* partner = placedBy(*layer, PART_SUMMONED);
    // Set before the removal, which reads it to choose between ending the connections, as for the
    // object above, and dropping the drawing records of the connected objects.
    gone->setRemoveLayerMoveFlag(true);
    gone->setConnectObjectList({partner});
    layer->removeObject(gone.get(), false);
    EXPECT_EQ(gone->unconnected, 0);
    EXPECT_EQ(gone->droppedRecords, (std::vector<zerv::Object*>{partner}));
}

TEST_F(ObjectAppearanceTest, AnObjectFromAnotherSceneArrivesWithItsStateAtThePosition) {
    // Player 2 in another scene, carried here.
    engine::RefPtr<SceneLayer> other =
        zerv::SceneLayer::create(scene.get(), sceneData(2), 1, false, false, 0);
    auto source = newObject(other.get(), HEROINE, sceneData(SCENE)->getScenePartObjectData(START_B));
    source->setScenePartsId(START_B);
    source->setSceneIdOfFirstCreated(SCENE);
    source->setIsPortalWarped(true);
    source->setJumpActionFlag(true);
    source->setScale(engine::Vec2(2.0f, 3.0f));
    source->getPlayObjectData()->setPlayerId(2);
    source->getPlayObjectData()->setHp(7);
    source->getPlayObjectData()->setSystemSwitchData(EnumObjectSystemSwitch::Disabled, true);
    // True selects a different instance counter from the false used for the object made again
    // above. It is read before the arrival so that the copy can be compared with the next number.
    const int lastInstance = scene->getObjectInstanceId(true);

    engine::RefPtr<zerv::Object> arrived = layer->addOtherSceneObject(source.get(), engine::Vec2(320, 200));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(made().back().how, "create");
    auto* copy = asLayerObject(arrived.get());
    EXPECT_EQ(copy->getParent(), layer->getObjectSetNode());
    EXPECT_EQ(copy->getLayerId(), 1);
    EXPECT_EQ(copy->getScenePartsId(), START_B);
    // The same part data object, not an equal one.
    EXPECT_EQ(copy->getScenePartObjectData(), source->getScenePartObjectData());
    EXPECT_EQ(copy->getSceneIdOfFirstCreated(), SCENE);
    EXPECT_TRUE(copy->getIsPortalWarped());
    EXPECT_TRUE(copy->getJumpActionFlag());
    zerv::data::PlayObjectData* play = copy->getPlayObjectData();
    EXPECT_DOUBLE_EQ(play->getHp(), 7);
    EXPECT_TRUE(play->getSwitchData(static_cast<int>(EnumObjectSystemSwitch::Disabled))->getValue());
    // The position given to the call ends up in the copy's system variables for X and Y.
    EXPECT_DOUBLE_EQ(play->getVariableData(static_cast<int>(EnumObjectSystemVariable::X))->getValue(), 320);
    EXPECT_DOUBLE_EQ(play->getVariableData(static_cast<int>(EnumObjectSystemVariable::Y))->getValue(), 200);
    // A player placed at a start point counts on the menu scene's counter;
    // player 2's instance variable follows it.
    EXPECT_EQ(copy->getInstanceId(), lastInstance + 1);
    EXPECT_DOUBLE_EQ(commonVariable(EnumProjectSystemVariable::_2PInstance)->getValue(), lastInstance + 1);

    // A player number outside 1 to 4 writes no player variable.
    for (const int playerId : {0, 5}) {
        source->getPlayObjectData()->setPlayerId(playerId);
        // The sum gives 14 to 17 for players 1 to 4. Numbers 0 and 5 give 13 and 18, the variables
        // on either side, which must keep their values.
        const double before = playData->getCommonVariableData(13 + playerId)->getValue();
        // The source can be carried again; each call makes another copy from its present state.
        ASSERT_TRUE(layer->addOtherSceneObject(source.get(), engine::Vec2(0, 0)));
        EXPECT_DOUBLE_EQ(playData->getCommonVariableData(13 + playerId)->getValue(), before) << playerId;
    }

    // A test-play-only object is refused here too, and the result is null.
    auto testOnly = newObject(other.get(), TEST_ONLY, nullptr);
    EXPECT_EQ(layer->addOtherSceneObject(testOnly.get(), engine::Vec2(0, 0)), nullptr);
}

// The visibility and movement parts a real object is made with.
void giveParts(zerv::Object& object) {
    object.setObjectVisible(zerv::ObjectVisible::create(true, &object).get());
    object.setObjectMovement(zerv::ObjectMovement::create(&object).get());
}

// The factory for the carrying test: the same object as makeFromArguments gives, with the two
// parts added. A null object is passed on as it is.
engine::RefPtr<zerv::Object> makeWithParts(SceneLayer* layer, int objectId, int actionId,
                                           const engine::Vec2& position, const engine::Vec2& scale, float rotation,
                                           int direction, int course, int point, int motionId) {
    engine::RefPtr<zerv::Object> object =
        makeFromArguments(layer, objectId, actionId, position, scale, rotation, direction, course, point, motionId);
    if (object) giveParts(*object);
    return object;
}

TEST_F(ObjectAppearanceTest, ACarriedObjectGoesOnBlinkingHiddenAndMovingAsItWas) {
    constexpr float FRAME = 1.0f / 60.0f;
    // Installed before the arrival, so that the copy has visibility and movement parts to take the
    // state over.
    zerv::Object::setCreate(&makeWithParts);
    engine::RefPtr<SceneLayer> other = zerv::SceneLayer::create(scene.get(), sceneData(2), 1, false, false, 0);
    auto source = newObject(other.get(), HEROINE, nullptr);
    giveParts(*source);

    // Damaged a third of a second ago (blinking every 30 / 300 s), and hidden
    // by a command for a second.
    zerv::ObjectVisible* shown = source->getObjectVisible();
    // Two reasons to be hidden overlap: the blinking after damage and the command, which lasts
    // longer than the frames run before the arrival.
    shown->getObjectDamageInvincible()->start(false);
    shown->start(false, 1.0f);
    // Twenty frames are a third of a second, which leaves 40 frames of the hiding and 100 of the
    // two seconds after the damage to be carried over.
    for (int i = 0; i < 20; ++i) shown->update(FRAME);
    // In the middle of a jump to the right, a speed change easing.
    zerv::ObjectMovement* moving = source->getObjectMovement();
    moving->setMoveVelocity(engine::Vec2(3, 0));
    moving->setVertVelocity(engine::Vec2(0, 5));
    moving->setDirection(engine::Vec2(1, 0));
    moving->setJumpDuration(0.25f);
    moving->setKeepJumping(true);
    moving->setMoveVelocityList({zerv::ObjectMovement::MoveElement::create(engine::Vec2(0, 2), 0.5f)});
    // The zero duration and one update put the speed at 100 first, so the change to 50 starts from
    // a known value. A quarter of its one second has passed when the object is carried.
    moving->getMoveSpeed()->setValue(100.0f, 0.0f);
    moving->getMoveSpeed()->update(FRAME);
    moving->getMoveSpeed()->setValue(50.0f, 1.0f);
    moving->getMoveSpeed()->update(0.25f);

    engine::RefPtr<zerv::Object> arrived = layer->addOtherSceneObject(source.get(), engine::Vec2(320, 200));
    ASSERT_TRUE(arrived);
    zerv::ObjectVisible* carried = arrived->getObjectVisible();
    ASSERT_TRUE(carried);
    EXPECT_NE(carried, shown) << "a part of its own";
    EXPECT_TRUE(carried->isInvincible());
    EXPECT_FALSE(carried->getVisible());
    // Frame by frame as the source would have gone on: hidden until the
    // second has passed, then blinking until two seconds after the damage.
    std::vector<bool> wanted;
    std::vector<bool> got;
    // Both parts take the same steps, so a timer restarted or lost on the way would make the two
    // lists differ. Entry i is the state 21 + i frames after the damage, and the last one is at
    // 140 frames, past the 120 of the two seconds.
    for (int i = 0; i < 120; ++i) {
        shown->update(FRAME);
        carried->update(FRAME);
        wanted.push_back(shown->getVisible());
        got.push_back(carried->getVisible());
    }
    EXPECT_EQ(got, wanted);
    // Entry 20 is 41 frames in, before the 60 of the hiding are over. The search from entry 50
    // starts at 71 frames, when blinking alone can hide the object.
    EXPECT_FALSE(got[20]) << "still hidden";
    EXPECT_NE(std::find(got.begin() + 50, got.end(), true), got.end()) << "shown again";
    EXPECT_NE(std::find(got.begin() + 50, got.end(), false), got.end()) << "and blinking";
    // The two seconds after the damage are over on both, not restarted.
    EXPECT_FALSE(shown->isInvincible());
    EXPECT_FALSE(carried->isInvincible());
    EXPECT_TRUE(got.back());

    const zerv::ObjectMovement* movement = arrived->getObjectMovement();
    ASSERT_TRUE(movement);
    EXPECT_NE(movement, moving);
    EXPECT_EQ(movement->getMoveVelocity(), engine::Vec2(3, 0));
    EXPECT_EQ(movement->getVertVelocity(), engine::Vec2(0, 5));
    EXPECT_EQ(movement->getDirection(), engine::Vec2(1, 0));
    EXPECT_FLOAT_EQ(movement->getJumpDuration(), 0.25f);
    EXPECT_TRUE(movement->getKeepJumping());
    ASSERT_EQ(movement->getMoveVelocityList().size(), 1u);
    // The list holds elements of its own with equal values, so the two objects do not share one.
    EXPECT_NE(movement->getMoveVelocityList()[0], moving->getMoveVelocityList()[0]);
    EXPECT_EQ(movement->getMoveVelocityList()[0]->getVector(), engine::Vec2(0, 2));
    EXPECT_FLOAT_EQ(movement->getMoveVelocityList()[0]->getAngle(), 0.5f);
    // The speed change eases on to its end on the carried object.
    EXPECT_FLOAT_EQ(movement->getMoveSpeed()->getValue(), moving->getMoveSpeed()->getValue());
    // Four quarter seconds on top of the one already run pass the end of the one second change, so
    // both must rest at 50.
    for (int i = 0; i < 4; ++i) {
        moving->getMoveSpeed()->update(0.25f);
        movement->getMoveSpeed()->update(0.25f);
        EXPECT_FLOAT_EQ(movement->getMoveSpeed()->getValue(), moving->getMoveSpeed()->getValue()) << i;
    }
    EXPECT_FLOAT_EQ(movement->getMoveSpeed()->getValue(), 50.0f);
}

TEST_F(ObjectAppearanceTest, EnablingByCommandEnablesAndShowsEveryObjectOfTheKind) {
    LayerObject* always = placedBy(*layer, PART_ALWAYS);
    LayerObject* gone = placedBy(*layer, PART_GONE);
    // Both objects are disabled and hidden alike; the one of another kind shows that the command
    // reaches its own kind and nothing else.
    for (LayerObject* object : {always, gone}) {
        object->setDisabled(true);
        object->setVisible(false);
    }
    layer->enableObjectByAction(ALWAYS);
    EXPECT_FALSE(always->getDisabled());
    EXPECT_TRUE(always->isVisible());
    EXPECT_TRUE(gone->getDisabled());
    EXPECT_FALSE(gone->isVisible());
}

TEST_F(ObjectAppearanceTest, APlacedObjectWithATakeOverStateIsMadeFromIt) {
    // Adds a take-over state to the manager's list under the given scene layer, part and object,
    // and returns it so that the test can later tell whether this very state was used or kept.
    const auto stateFor = [&](int layerId, uint32_t part, int objectId) {
        auto play = zerv::data::PlayObjectData::create(project->getObjectData(objectId));
        auto state = zerv::ObjectTakeoverStatesData::create(play.get());
        state->setSceneId(SCENE);
        state->setSceneLayerId(layerId);
        state->setScenePartsId(part);
        state->setObjectId(objectId);
        state->setTakeOverAnimMotionId(6);
        manager->getSceneEndTakeoverStatesObjectList().push_back(state);
        return state;
    };
    auto kept = stateFor(1, PART_ALWAYS, ALWAYS);
    stateFor(1, PART_NEVER, NEVER);  // its part does not appear: dropped with the layer's others
    // Belongs to layer 2, so building layer 1 must neither use it nor drop it.
    auto elsewhere = stateFor(2, 30, ALWAYS);

    // The states are in the manager's list before this build, which is when the layer looks for
    // them.
    engine::RefPtr<SceneLayer> next = buildLayer(scene.get());
    LayerObject* always = placedBy(*next, PART_ALWAYS);
    ASSERT_NE(always, nullptr);
    // The object goes on with the play data of the state itself, not with a new one made from the
    // project, while its part data still comes from the scene.
    EXPECT_EQ(always->getPlayObjectData(), kept->getPlayObjectData());
    EXPECT_EQ(always->getScenePartObjectData(), sceneData(SCENE)->getScenePartObjectData(PART_ALWAYS));
    EXPECT_EQ(always->getTakeOverAnimMotionId(), 6);
    // The layer used its scene's and layer's states; the others stay.
    ASSERT_EQ(manager->getSceneEndTakeoverStatesObjectList().size(), 1u);
    EXPECT_EQ(manager->getSceneEndTakeoverStatesObjectList()[0], elsewhere);
}

}  // namespace
