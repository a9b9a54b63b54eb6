// What the wall code asks of the current scene's layers (tiles, limit
// tiles, slopes, loop courses, the overlap mark) and the bounds and side
// contact of area lists.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CollisionTestSupport.h"
#include "TileTestSupport.h"
#include "collision/CollisionQuery.h"
#include "collision/LimitTileSet.h"
#include "collision/LimitTileSetList.h"
#include "collision/WallHitInfo.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

using collisiontest::quadOf;
using engine::Rect;
using engine::Vec2;
using tiletest::placed;
using tiletest::TestLayer;
using zerv::Tile;
using zerv::TileMap;
using zerv::Vertex4;

constexpr int WALL_X = 2;  // tileset 5 cell (2, 0) is a wall
constexpr int ONE = 3;     // one screen (128 x 96) without a limit area

class LayerQueryTest : public tiletest::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        loadProject(tiletest::project(R"({"id": 3, "name": "One", "folder": false, "horzScreenCount": 1,
            "vertScreenCount": 1, "disableLimitArea": true, "layer1": {"name": "a", "tile": {}},
            "layer2": {"name": "b", "tile": {}}, "layer3": {"name": "c", "tile": {}}},)"));
        // The project must be loaded first, since the scene is created from its data.
        scene = zerv::Scene::create(sceneData(ONE), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        // The camera on the screen's centre: limit tiles stay where made.
        auto camera = zerv::Camera::create(scene.get());
        camera->setScreenSize(engine::Size(128, 96));
        // The update() after the new value puts the camera at (64, 48), half of 128 x 96, before
        // any query runs.
        camera->getCameraPosition2()->setValue(Vec2(64, 48), 0.0f);
        camera->getCameraPosition2()->update(1.0f);
        scene->setCamera(camera.get());
        // An empty menu list lets the tests ask for menu layers, kind 1, and expect nothing.
        scene->setMenuLayerList({});
        // The queries take no scene as an argument; they find it through the manager, so it must
        // be set before the first one.
        GameManager::getInstance()->setCurrentScene(scene.get());
        object = collisiontest::TestObject::create(false);
        // The object stands on layer 2, between the layers 1 and 3 some tests add, which matters
        // for the overlap mark.
        object->setLayerId(2);
    }
    void TearDown() override {
        // The manager is detached before the fixture gives up its own reference to the scene.
        GameManager::getInstance()->setCurrentScene(nullptr);
        object = nullptr;
        scene = nullptr;
        TileFixture::TearDown();
    }

    // Scene layers 1 to count, each with one wall tile at each cell (column,
    // row from the top; rows lie at y 64, 32, 0).
    void addLayers(int count, const std::vector<std::pair<int, int>>& cells) {
        zerv::Scene::LayerList layers;
        for (int id = 1; id <= count; ++id) {
            auto layer = engine::makeRef<TestLayer>(sceneData(ONE), id);
            TileMap::TileList tiles;
            for (const auto& [column, row] : cells) tiles.push_back(placed(tiletest::PLAIN, WALL_X, 0, column, row));
            engine::RefPtr<TileMap> map = TileMap::create(tiles, layer.get());
            map->initTileMap(4, 3);
            layer->setTileMapList({map});
            layers.set(id, layer);
        }
        scene->setSceneLayerList(std::move(layers));
    }
    // The tile at the cell of layer layerId.
    Tile* tileOf(int layerId, int column = -1, int row = 0) const {
        // A column of -1 stands for cellColumn, because a default argument can't read a member.
        // The plain pointer is enough, as the tests compare tiles by identity.
        const TileMap* map = scene->getSceneLayer(layerId)->getTileMapList()[0].get();
        return map->getTile(column < 0 ? cellColumn : column, row);
    }
    int cellColumn = 0;
    // The object's limit tiles around the scene rect (scene coordinates).
    zerv::LimitTile* limitAround(const Rect& rect) {
        auto list = zerv::LimitTileSetList::create();
        auto set = zerv::LimitTileSet::create(object->getLayerId(), rect, engine::Size(32, 32), sceneData(ONE));
        // Fetched before the set is moved into the list; the tile is held by pointer, so its
        // address stays the same.
        zerv::LimitTile* left = set->getLimitTileList()[0].get();
        list->add(std::move(set));
        object->setLimitTileSetList(std::move(list));
        return left;
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<collisiontest::TestObject> object;
};

TEST_F(LayerQueryTest, EveryLayerGivesItsTilesFollowedByTheLimitTiles) {
    addLayers(3, {{1, 0}});
    cellColumn = 1;
    // The left limit tile spans x -1 to 31: it only touches the box.
    zerv::LimitTile* limit = limitAround(Rect(31, 0, 97, 96));
    // The box spans x 31 to 51 and y 70 to 90. It overlaps the wall tile, which starts at x 32,
    // and shares just the line x 31 with the limit tile.
    const Vec2 min(31, 70), max(51, 90);
    // The limit tile appears once per layer, behind that layer's own tile, so the result may name
    // the same tile several times.
    const zerv::TileList expected{tileOf(1), limit, tileOf(2), limit, tileOf(3), limit};
    EXPECT_EQ(zerv::getLayerWallTileList(0, 0, object.get(), min, max, Vec2::ZERO), expected);
    // Both 0 and -1 ask for all layers; a positive id asks for that layer alone.
    EXPECT_EQ(zerv::getLayerWallTileList(0, -1, object.get(), min, max, Vec2::ZERO), expected);
    EXPECT_EQ(zerv::getLayerWallTileList(0, 2, object.get(), min, max, Vec2::ZERO),
              (zerv::TileList{tileOf(2), limit}));
    // The same box as a quad, so the attack query has to find the same tiles in the same order.
    const Vertex4 quad = quadOf(Rect(min, engine::Size(20, 20)));
    EXPECT_EQ(zerv::getLayerAttackTileList(0, 0, quad, object.get()), expected);

    // No such layer, no menu layers, another kind: nothing, not even limit
    // tiles; without limit tiles only the layers' own.
    for (const auto& [kind, id] : {std::pair{0, 4}, {1, 1}, {1, 0}, {5, 0}, {5, 1}}) {
        EXPECT_TRUE(zerv::getLayerWallTileList(kind, id, object.get(), min, max, Vec2::ZERO).empty()) << kind << id;
        EXPECT_TRUE(zerv::getLayerAttackTileList(kind, id, quad, object.get()).empty()) << kind << id;
    }
    object->setLimitTileSetList(nullptr);
    EXPECT_EQ(zerv::getLayerWallTileList(0, 0, object.get(), min, max, Vec2::ZERO),
              (zerv::TileList{tileOf(1), tileOf(2), tileOf(3)}));
    // A null object is allowed and simply brings no limit tiles.
    EXPECT_EQ(zerv::getLayerWallTileList(0, 1, nullptr, min, max, Vec2::ZERO), zerv::TileList{tileOf(1)});
}

TEST_F(LayerQueryTest, TheMoveWidensOneLayersTilesButOnlyTheLimitTilesOfAllLayers) {
    addLayers(1, {{0, 0}});
    zerv::LimitTile* limit = limitAround(Rect(31, 0, 97, 96));  // left tile: x -1 to 31
    // The box 34-54 moved back by 5 reaches 29: the tile (0-32) and the
    // limit tile lie in the widened area only.
    const Vec2 min(34, 70), max(54, 90), move(5, 0);
    EXPECT_EQ(zerv::getLayerWallTileList(0, 1, object.get(), min, max, move), (zerv::TileList{tileOf(1), limit}));
    // Asked for all layers, the wall tile is tested against the box where it stands, from x 34,
    // and that is past the tile's right edge at 32. Only the limit tile is tested against the area
    // reaching back to 29.
    EXPECT_EQ(zerv::getLayerWallTileList(0, 0, object.get(), min, max, move), zerv::TileList{limit});
    // Without a move the box starts at 34, beyond both the wall tile's edge at 32 and the limit
    // tile's at 31.
    EXPECT_TRUE(zerv::getLayerWallTileList(0, 1, object.get(), min, max, Vec2::ZERO).empty());
}

TEST_F(LayerQueryTest, WallWorkersMayAskForOneObjectsTilesAtOnce) {
    addLayers(2, {{1, 0}});
    cellColumn = 1;
    zerv::LimitTile* limit = limitAround(Rect(31, 0, 97, 96));
    const zerv::TileList expected{tileOf(1), limit, tileOf(2), limit};
    // Placed somewhere else since the last frame: the first query moves it.
    limit->setPosition(Vec2(500, 500));
    // Sized before the threads start, because each one writes through a reference to its own
    // element and the vector must not reallocate.
    std::vector<zerv::TileList> results(4);
    std::vector<std::thread> workers;
    for (auto& result : results) {
        workers.emplace_back([&] {
            // The repeats make it likelier that the queries overlap in time; only the last result
            // of each worker is kept.
            for (int i = 0; i < 50; ++i)
                result = zerv::getLayerWallTileList(0, 0, object.get(), Vec2(31, 70), Vec2(51, 90), Vec2(1, 0));
        });
    }
    // The results may only be read once all workers have ended.
    for (std::thread& worker : workers) worker.join();
    for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST_F(LayerQueryTest, SlopesAndLoopCoursesNeedOneExistingLayer) {
    addLayers(1, {});
    // Unlike the tile queries, 0 and -1 don't mean all layers here; they give no list, just as the
    // id 2 of a layer that doesn't exist.
    for (const int id : {0, -1, 2}) {
        EXPECT_EQ(zerv::getLayerCollisionSlopeList(0, id, Vec2(), Vec2(10, 10), Vec2()), nullptr) << id;
        EXPECT_FALSE(zerv::getLayerCollisionLoopCourseList(0, id, Vec2(), Vec2(10, 10))) << id;
    }
    EXPECT_EQ(zerv::getLayerCollisionSlopeList(1, 1, Vec2(), Vec2(10, 10), Vec2()), nullptr);
    auto slopes = zerv::getLayerCollisionSlopeList(0, 1, Vec2(), Vec2(10, 10), Vec2());
    // No list and an empty list are different answers: a layer without slopes gives an empty list,
    // a layer that can't be found gives null.
    ASSERT_NE(slopes, nullptr);
    EXPECT_TRUE(slopes->empty());
    const auto courses = zerv::getLayerCollisionLoopCourseList(0, 1, Vec2(), Vec2(10, 10));
    ASSERT_TRUE(courses);
    EXPECT_TRUE(courses->empty());

    // Without a current scene, the layer that just answered can no longer be found.
    GameManager::getInstance()->setCurrentScene(nullptr);
    EXPECT_EQ(zerv::getLayerCollisionSlopeList(0, 1, Vec2(), Vec2(10, 10), Vec2()), nullptr);
    EXPECT_TRUE(zerv::getLayerWallTileList(0, 1, object.get(), Vec2(), Vec2(10, 10), Vec2()).empty());
}

TEST_F(LayerQueryTest, OverlapMaskTilesOfEveryLayerAndTheMarkOfALayerInFront) {
    addLayers(3, {{0, 0}});
    // Top-left and bottom-right corners of the box.
    const zerv::TileList tiles = zerv::getLayerOverlapMaskTileList(0, Vec2(4, 90), Vec2(20, 70));
    EXPECT_EQ(tiles, (zerv::TileList{tileOf(1), tileOf(2), tileOf(3)}));
    EXPECT_TRUE(zerv::getLayerOverlapMaskTileList(1, Vec2(4, 90), Vec2(20, 70)).empty());

    struct Case {
        zerv::TileList tiles;
        int mode;
        int flag;
    };
    // With the object on layer 2, only the tile of layer 1 counts as in front. Tiles of layers 2
    // and 3 leave the flag at 0, and so does mode 0 with any of the tiles.
    const Case cases[] = {
        {tiles, 1, 1},
        {{tileOf(2), tileOf(3)}, 1, 0},
        {tiles, 0, 0},
        {{nullptr, tileOf(1)}, 1, 0},  // an empty entry ends the list
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The object is shared by the cases, so a mark left by the one before has to be cleared
        // first.
        object->setOverlapFlag(false, 3);
        zerv::markTileOverlapFlag(object.get(), cases[i].tiles, cases[i].mode);
        EXPECT_EQ(object->getOverlapFlag(), cases[i].flag) << i;
    }
}

TEST(ListBoundsTest, BoundsOfQuadLists) {
    const Vertex4 first(Vec2(10.7f, 20.2f), Vec2(42.7f, 20.2f), Vec2(42.7f, 36.2f), Vec2(10.7f, 36.2f));
    const Vertex4 farther = quadOf(Rect(50, 40, 10, 10));
    using Bounds = void (*)(const std::vector<Vertex4>&, Vec2&, Vec2&, Vec2&);
    struct Case {
        const char* name;
        Bounds bounds;
        std::vector<Vertex4> quads;
        Vec2 centre, min, max;
    };
    // For the first quad, x 10.7 to 42.7 is cut to 10 and 42; the inclusive form takes one off the
    // upper end, 41, and its centre is 51 / 2 = 25 in whole numbers. The float form keeps the
    // bounds but still cuts the centre, 26.7 to 26. With both quads it is 70.7 / 2, cut to 35. An
    // empty list gives bounds that span everything.
    const Case cases[] = {
        {"inclusive", zerv::calcVertex4ListBoundsInclusive, {first}, {25, 27}, {10, 20}, {41, 35}},
        {"int", zerv::calcVertex4ListBoundsInt, {first}, {26, 28}, {10, 20}, {42, 36}},
        {"float", zerv::calcVertex4ListBounds, {first}, {26, 28}, {10.7f, 20.2f}, {42.7f, 36.2f}},
        {"two quads", zerv::calcVertex4ListBounds, {first, farther}, {35, 35}, {10.7f, 20.2f}, {60, 50}},
        {"none", zerv::calcVertex4ListBoundsInt, {}, {0, 0}, {-FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 1 shows whether each output was really written, the zero centre of the
        // empty list included.
        Vec2 centre(1, 1), min(1, 1), max(1, 1);
        c.bounds(c.quads, centre, min, max);
        EXPECT_EQ(centre, c.centre);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

TEST(ListBoundsTest, NodeBoundsPassOverNodesWithoutArea) {
    auto flat = engine::Node::create();
    flat->setContentSize(engine::Size(0, 10));
    auto valid = engine::Node::create();
    valid->setPosition(Vec2(10.7f, 20.2f));
    valid->setContentSize(engine::Size(32, 16));
    auto empty = engine::Node::create();
    Vec2 centre(1, 1), min(1, 1), max(1, 1);
    // The node of width 0 comes first and must neither add to the bounds nor end the list. The
    // other covers the same area as the first quad above, so the inclusive result is the same.
    const std::vector<engine::Node*> nodes{flat.get(), valid.get()};
    ASSERT_TRUE(zerv::calcNodeArrayBoundsInclusive(&nodes, centre, min, max));
    EXPECT_EQ(min, Vec2(10, 20));
    EXPECT_EQ(max, Vec2(41, 35));
    EXPECT_EQ(centre, Vec2(25, 27));

    const std::vector<engine::Node*> none{flat.get(), empty.get()};
    // A null entry ends the list, so the valid node behind it is never reached and the call
    // reports no bounds.
    const std::vector<engine::Node*> cut{nullptr, valid.get()};
    // The cast gives the null pointer the same type as the other two entries, which the braced
    // list needs to deduce its element type.
    for (const auto* list : {&none, &cut, static_cast<const std::vector<engine::Node*>*>(nullptr)}) {
        Vec2 c(1, 1), lo(1, 1), hi(1, 1);
        EXPECT_FALSE(zerv::calcNodeArrayBoundsInclusive(list, c, lo, hi));
        // When there are no bounds, the outputs keep the values they came in with.
        EXPECT_EQ(lo, Vec2(1, 1));
    }
}

TEST(SideTouchTest, ObjectsWhoseWallsTouchARecord) {
    // The record: 20 x 20 at (100, 100).
    zerv::WallHitInfo record;
    record.boundMin = Vec2(100, 100);
    record.boundMax = Vec2(120, 120);
    record.centre = Vec2(110, 110);
    struct Case {
        const char* name;
        Rect wall;
        bool touches;
    };
    // A gap of 0.5 still touches and one of 0.7 doesn't: a wall from x 70 with width 29.5 ends at
    // 99.5, half a unit before the record's side at 100, and with 29.3 it ends at 99.3. Being
    // close isn't enough, though. The wall starting at y 119.5 shares only 0.5 of the record's
    // height, up to 120, and isn't counted.
    const Case cases[] = {
        {"0.5 to the left", {70, 90, 29.5f, 40}, true},
        {"0.7 to the left", {70, 90, 29.3f, 40}, false},
        {"0.5 to the right", {120.5f, 90, 30, 40}, true},
        {"0.5 below", {90, 70, 40, 29.5f}, true},
        {"0.7 above", {90, 120.7f, 40, 30}, false},
        {"beside, reaching only 0.5 into the record's height", {70, 119.5f, 29.5f, 20}, false},
        {"far away", {300, 300, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto other = collisiontest::TestObject::create();
        other->areas()->setArea(0, c.wall);
        std::vector<engine::RefPtr<zerv::Object>> result;
        zerv::collectSideTouchingWallObjects(record, {other.get()}, result);
        EXPECT_EQ(result.size(), c.touches ? 1u : 0u);
    }

    // Listed once, however many of its quads or calls touch; an empty entry
    // ends the candidates.
    auto twice = collisiontest::TestObject::create();
    // One quad ends at x 99.5 and the other starts at 120.5, so the object touches the record on
    // two sides at once.
    twice->areas()->setAreas(0, {quadOf(Rect(70, 90, 29.5f, 40)), quadOf(Rect(120.5f, 90, 30, 40))});
    auto after = collisiontest::TestObject::create();
    after->areas()->setArea(0, Rect(70, 90, 29.5f, 40));
    std::vector<engine::RefPtr<zerv::Object>> result;
    // The object after the null entry would touch on its own, so its absence from the result shows
    // that the search stopped there.
    zerv::collectSideTouchingWallObjects(record, {twice.get(), twice.get(), nullptr, after.get()}, result);
    // The second call adds to the list of the first, so objects already in it must be recognised
    // and not entered again.
    zerv::collectSideTouchingWallObjects(record, {twice.get()}, result);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].get(), twice.get());
}

}  // namespace
