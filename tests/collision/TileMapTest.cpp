// Tile maps: tileset nodes, tile placement and clipping, merged full-wall
// bodies, the grids, the scene's limit tiles and the per-frame updates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TileTestSupport.h"
#include "collision/LimitTile.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using tiletest::placed;
using tiletest::TestLayer;
using zerv::Tile;
using zerv::TileMap;

// One tile to place: the map cell first, then the tileset piece, with the plain tileset unless
// another is given. Being an aggregate, it lets {3, 0, 2, 1} read as column 3, row 0, piece (2,
// 1).
struct Placed {
    int column, row, x, y;
    int tileset = tiletest::PLAIN;
};

// Keeps the list order, which matters: tags count along it, and merging depends on which tiles
// follow each other. The argument order turns round here, since placed() takes the piece before
// the cell.
TileMap::TileList tilesOf(const std::vector<Placed>& list) {
    TileMap::TileList tiles;
    for (const Placed& p : list) tiles.push_back(placed(p.tileset, p.x, p.y, p.column, p.row));
    return tiles;
}

// The map's list holds tileset nodes as well as tiles, so the cast picks out the tiles in the
// order they were made. While no tile is skipped, index i here is entry i of the placed list. The
// pointers are borrowed and last only as long as the map keeps its nodes.
std::vector<Tile*> madeTiles(const TileMap& map) {
    std::vector<Tile*> tiles;
    for (const auto& node : map.getChildrenList())
        if (auto* tile = dynamic_cast<Tile*>(node.get())) tiles.push_back(tile);
    return tiles;
}

// Builds maps straight from a cell list, without a scene around them, so a test controls the tile
// order and the layer type exactly.
class TileMapTest : public tiletest::TileFixture {
protected:
    // Puts the new layer in the fixture first, so that it outlives this call along with the map
    // made for it. A further call replaces that layer. The check is an EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value.
    engine::RefPtr<TileMap> build(const std::vector<Placed>& list, int sceneId = tiletest::BIG,
                                  zerv::SceneLayer::EnumType type = zerv::SceneLayer::EnumType::Scene) {
        layer = engine::makeRef<TestLayer>(sceneData(sceneId), 1, type);
        engine::RefPtr<TileMap> map = TileMap::create(tilesOf(list), layer.get());
        EXPECT_TRUE(map);
        return map;
    }
    engine::RefPtr<TestLayer> layer;
};

TEST_F(TileMapTest, TilesArePlacedByCellAndClippedAtTheScenesRightAndBottom) {
    // A scene of 112 x 80: the last column and row show half a tile.
    std::string text = tiletest::project();
    // The count 38 is the length of the searched text and must change with it. If the project text
    // no longer contains it, find gives npos and replace throws, so the test cannot run on with
    // the wrong scene size.
    text.replace(text.find(R"("screenWidth": 128, "screenHeight": 96)"), 38,
                 R"("screenWidth": 112, "screenHeight": 80)");
    loadProject(text);
    engine::RefPtr<TileMap> map =
        build({{0, 0, 0, 0}, {3, 0, 2, 1}, {0, 2, 1, 1}, {3, 2, 0, 1}, {4, 3, 0, 0}}, tiletest::SCENE);
    const std::vector<Tile*> tiles = madeTiles(*map);
    ASSERT_EQ(tiles.size(), 5u);
    struct Expect {
        Vec2 position;
        Size size;
    };
    // Rows count down from the scene's top while positions count up from its bottom. Row 0 starts
    // at 80 - 32 = 48. Row 2 would span -16 to 16, so it is cut to y 0 and height 16. Column 3
    // starts at 96 and keeps 112 - 96 = 16 of its width. Column 4 starts at 128, past the edge:
    // the tile is still made, with no size.
    const Expect expected[] = {
        {{0, 48}, {32, 32}}, {{96, 48}, {16, 32}}, {{0, 0}, {32, 16}}, {{96, 0}, {16, 16}}, {{128, 0}, {0, 0}},
    };
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->getPosition(), expected[i].position) << i;
        EXPECT_EQ(tiles[i]->getContentSize(), expected[i].size) << i;
        EXPECT_EQ(tiles[i]->getTag(), static_cast<int>(i));
        // The tiles hang under their tileset's node, yet the map's own list names them too, beside
        // that node. That is why the list has 1 + 5 = 6 entries below.
        EXPECT_EQ(tiles[i]->getParent(), map->getChildByName("tileset5"));
    }
    // The tileset node came first.
    ASSERT_EQ(map->getChildrenList().size(), 6u);
    EXPECT_EQ(map->getChildrenList()[0].get(), map->getChildByName("tileset5"));
}

TEST_F(TileMapTest, ATilesetNodeHoldsAt16384TilesThenTheNextStarts) {
    std::vector<Placed> list;
    // Sixteen tiles to a row gives 1250 rows, far more than fit in the scene; tiles outside it
    // still count towards the node's limit.
    for (int i = 0; i < 20000; ++i) list.push_back({i % 16, i / 16, 0, 0});
    engine::RefPtr<TileMap> map = build(list);
    // The full node carries the numbered name and the one still being filled has the plain name,
    // so a lookup of "tileset5" finds the latest node.
    auto* first = map->getChildByName("tileset5-0");
    auto* second = map->getChildByName("tileset5");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getChildrenCount(), 16384u);
    // 20000 - 16384 = 3616 tiles are left for the second node, and the map's list has the 20000
    // tiles plus two tileset nodes.
    EXPECT_EQ(second->getChildrenCount(), 3616u);
    EXPECT_EQ(map->getChildrenList().size(), 20002u);
}

TEST_F(TileMapTest, FullWallTilesMergeIntoBoxesColumnByColumn) {
    struct Body {
        Vec2 anchor;  // map cell of the tile carrying it
        Size box;
        // From the centre of the carrying tile to the centre of the box. For 96 x 64 the box
        // centre is 48 right of and 32 below the top-left corner, the tile's own is 16 and 16,
        // which leaves (32, -16).
        Vec2 offset;
    };
    struct Case {
        const char* name;
        std::vector<Placed> tiles;  // cell (2, 0): full wall, no tile data
        std::vector<Body> merged;
        std::vector<Vec2> single;  // cells with a body of their own
        // A merged tile is marked with the cell of the tile that carries the body, and the carrier
        // is marked with its own cell.
        std::vector<Vec2> marks;   // per tile, in list order; (-1, -1) unmarked
    };
    // Tiles join downwards into a column first, then columns of equal height join to the right.
    // Both steps follow the list order. The 3 x 2 block listed by columns becomes one box, but
    // listed by rows each column is one tile high when the next begins, so two 96 x 32 strips
    // result. In the short last column, height 1 does not match height 2 and that tile keeps its
    // own body.
    const Case cases[] = {
        {"vertical pair, carried by the upper tile",
         {{4, 1, 2, 0}, {4, 2, 2, 0}},
         {{{4, 1}, {32, 64}, {0, -16}}},
         {},
         {{4, 1}, {4, 1}}},
        {"3 x 2 block",
         {{0, 0, 2, 0}, {0, 1, 2, 0}, {1, 0, 2, 0}, {1, 1, 2, 0}, {2, 0, 2, 0}, {2, 1, 2, 0}},
         {{{0, 0}, {96, 64}, {32, -16}}},
         {},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"short last column",
         {{0, 0, 2, 0}, {0, 1, 2, 0}, {1, 0, 2, 0}, {1, 1, 2, 0}, {2, 0, 2, 0}},
         {{{0, 0}, {64, 64}, {16, -16}}},
         {{2, 0}},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {-1, -1}}},
        {"listed row by row",
         {{0, 0, 2, 0}, {1, 0, 2, 0}, {2, 0, 2, 0}, {0, 1, 2, 0}, {1, 1, 2, 0}, {2, 1, 2, 0}},
         {{{0, 0}, {96, 32}, {32, 0}}, {{0, 1}, {96, 32}, {32, 0}}},
         {},
         {{0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 1}}},
        {"different material", {{0, 0, 2, 0}, {0, 1, 0, 1}}, {}, {{0, 0}, {0, 1}}, {{-1, -1}, {-1, -1}}},
        {"a tile that changes cell is never merged",
         {{0, 0, 1, 1}, {0, 1, 1, 1}},
         {},
         {{0, 0}, {0, 1}},
         {{-1, -1}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<TileMap> map = build(c.tiles);
        const std::vector<Tile*> tiles = madeTiles(*map);
        ASSERT_EQ(tiles.size(), c.tiles.size());
        // These count the bodies met so far, and each body takes the next expected entry, so the
        // expected lists must follow tile order.
        size_t merged = 0;
        size_t single = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            const Tile* tile = tiles[i];
            const Vec2 cell(static_cast<float>(tile->getTileX()), static_cast<float>(tile->getTileY()));
            EXPECT_EQ(Vec2(static_cast<float>(tile->getPhysicsMargedTileX()),
                           static_cast<float>(tile->getPhysicsMargedTileY())),
                      c.marks[i])
                << i;
            auto* body = tile->getPhysicsBody();
            // A tile merged into another has no body. The totals after the loop catch a body that
            // is missing, and the ASSERT_LT checks catch one too many before the expected list is
            // read past its end.
            if (!body) continue;
            EXPECT_EQ(body->getGroup(), -2);
            EXPECT_FALSE(body->isDynamic());
            if (body->getName() == "MergeTile") {
                ASSERT_LT(merged, c.merged.size());
                const Body& want = c.merged[merged++];
                EXPECT_EQ(cell, want.anchor);
                ASSERT_EQ(body->getShapes().size(), 1u);
                auto* box = dynamic_cast<engine::PhysicsShapeBox*>(body->getFirstShape());
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->getSize(), want.box);
                EXPECT_EQ(box->getOffset(), want.offset);
                EXPECT_FLOAT_EQ(box->getMaterial().restitution, 1.0f);
            } else {
                ASSERT_LT(single, c.single.size());
                EXPECT_EQ(cell, c.single[single++]);
                EXPECT_EQ(body->getShapes().size(), 5u);  // four edges and a box
            }
        }
        EXPECT_EQ(merged, c.merged.size());
        EXPECT_EQ(single, c.single.size());
    }
}

TEST_F(TileMapTest, GridsFindTilesByMapCell) {
    // (1, 1) has walls; (2, 1) has none; (5, 1) lies outside a 4 x 3 grid.
    engine::RefPtr<TileMap> map = build({{1, 1, 3, 0}, {2, 1, 0, 0}, {5, 1, 2, 0}}, tiletest::SCENE);
    // A 4 x 3 grid has columns 0 to 3 and rows 0 to 2, so column 4 and row 3 are the first cells
    // outside. The tile in column 5 is still made but enters neither grid.
    map->initTileMap(4, 3);
    const std::vector<Tile*> tiles = madeTiles(*map);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(map->getTile(1, 1), tiles[0]);
    EXPECT_EQ(map->getTile2(1, 1), tiles[0]);
    // The first grid takes just tiles with walls; the second also takes those without. A wall-less
    // tile is therefore null in one and found in the other.
    EXPECT_EQ(map->getTile(2, 1), nullptr);
    EXPECT_EQ(map->getTile2(2, 1), tiles[1]);
    for (int column : {-1, 4, 5}) {
        EXPECT_EQ(map->getTile(column, 1), nullptr) << column;
        EXPECT_EQ(map->getTile2(column, 1), nullptr) << column;
    }
    EXPECT_EQ(map->getTile2(0, 3), nullptr);

    // The two grids are cleared separately: after this call tile (1, 1) is gone from the first and
    // still in the second. A cell outside the grid is ignored.
    map->removeTileReference(1, 1, nullptr);
    map->removeTile2Reference(2, 1, nullptr);
    map->removeTileReference(-1, 7, nullptr);
    EXPECT_EQ(map->getTile(1, 1), nullptr);
    EXPECT_EQ(map->getTile2(1, 1), tiles[0]);
    EXPECT_EQ(map->getTile2(2, 1), nullptr);
    // Adding sorts a tile again by the same rule, so the wall-less one returns to the second grid
    // alone.
    map->addTileReference(tiles[0]);
    map->addTileReference(tiles[1]);
    map->addTileReference(tiles[2]);  // outside: nothing
    EXPECT_EQ(map->getTile(1, 1), tiles[0]);
    EXPECT_EQ(map->getTile(2, 1), nullptr);
    EXPECT_EQ(map->getTile2(2, 1), tiles[1]);
}

TEST_F(TileMapTest, TheSceneLimitTilesWallInTheLimitAreaOrTheMenuScreen) {
    struct Case {
        int sceneId;
        Rect left;  // the other sides follow from the same rect
        Rect down;
    };
    // Each limit tile lies just outside the area, one tile thick. In the second case the area
    // starts at x 32 and y 192, so the left tile covers x 0 to 32 and the lower one y 160 to 192.
    const Case cases[] = {
        {tiletest::SCENE, {-32, 0, 32, 96}, {0, -32, 128, 32}},
        {tiletest::BIG, {0, 192, 32, 128}, {32, 160, 256, 32}},
        {zerv::data::SceneData::MENU_SCENE_ID, {-32, 0, 32, 192}, {0, -32, 128, 32}},
    };
    for (const Case& c : cases) {
        engine::RefPtr<TileMap> map = build({}, c.sceneId);
        const auto& limits = map->getLimitTileList();
        ASSERT_EQ(limits.size(), 4u);
        // The list order is fixed: the left tile comes first and the lower one last.
        EXPECT_EQ(limits[0]->convertToLayerSpaceRect(), c.left) << c.sceneId;
        EXPECT_EQ(limits[3]->convertToLayerSpaceRect(), c.down) << c.sceneId;
        for (const auto& tile : limits) {
            EXPECT_EQ(tile->getParent(), map.get());
            EXPECT_EQ(tile->getObject(), nullptr);
        }
        // Limit tiles are neither made tiles nor in the grids.
        EXPECT_TRUE(map->getChildrenList().empty());
    }
}

// Tiles at double speed, menu tiles at triple speed.
class FastSpeed : public zerv::SceneGameSpeed {
public:
    explicit FastSpeed(zerv::data::SceneData* sceneData) { init(sceneData); }
    // Gives tiles and menu tiles different factors, so the delta a tile receives shows which type
    // the map asked for.
    float getTimeScale(Type type, const zerv::Object*) const override {
        return type == Type::Tile ? 2.0f : type == Type::Menu ? 3.0f : 1.0f;
    }
};

TEST_F(TileMapTest, OnlyTilesAndTilesetsThatNeedItAreUpdatedAtTheTileSpeed) {
    // An animated tile, a plain one, a tile of a GIF tileset.
    engine::RefPtr<TileMap> map = build({{0, 0, 3, 1}, {1, 0, 0, 0}, {2, 0, 0, 0, tiletest::GIF}});
    const std::vector<Tile*> tiles = madeTiles(*map);
    // Just the animated tile is listed for updates. The GIF tile is not: its tileset node is
    // updated once in its place.
    ASSERT_EQ(map->getUpdatedTileList().size(), 1u);
    EXPECT_EQ(map->getUpdatedTileList()[0].get(), tiles[0]);
    ASSERT_EQ(map->getUpdatedTilesetList().size(), 1u);
    EXPECT_EQ(map->getUpdatedTilesetList()[0]->getName(), "tileset6");

    engine::RefPtr<zerv::Scene> scene =
        zerv::Scene::create(sceneData(tiletest::BIG), -1, zerv::Scene::EnumCreateType::Transition);
    ASSERT_TRUE(scene);
    scene->setGameSpeed(engine::makeRef<FastSpeed>(sceneData(tiletest::BIG)).get());
    // The map takes its speed from the current scene, so this must come before the first update.
    GameManager::getInstance()->setCurrentScene(scene.get());
    map->update(0.1f);
    // 0.1 s at double speed arrives as 0.2. The plain tile is never updated and keeps a delta of
    // 0.
    EXPECT_FLOAT_EQ(tiles[0]->getDelta(), 0.2f);
    EXPECT_EQ(tiles[1]->getDelta(), 0.0f);
    EXPECT_FLOAT_EQ(map->getUpdatedTilesetList()[0]->getGifAnimation()->getElapsedTime(), 0.2f);

    // A removed tile leaves the list at its next update.
    tiles[0]->setRemoveFlag(true);
    map->update(0.1f);
    EXPECT_TRUE(map->getUpdatedTileList().empty());

    // The scene and its speeds stay the same; the layer's Menu type alone turns 0.1 into 0.3.
    engine::RefPtr<TileMap> menu = build({{0, 0, 3, 1}}, tiletest::SCENE, zerv::SceneLayer::EnumType::Menu);
    menu->update(0.1f);
    EXPECT_FLOAT_EQ(madeTiles(*menu)[0]->getDelta(), 0.3f);
    // The manager is shared between tests, so the scene is taken out before its last reference
    // here ends.
    GameManager::getInstance()->setCurrentScene(nullptr);
}

TEST_F(TileMapTest, BadTileDataIsSkippedOrHiddenWithALogLine) {
    std::vector<std::string> lines;
    // The sink writes into the local list by reference, so the previous one has to be back in
    // place before the list goes.
    auto previous = engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    const auto logged = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    // Tileset 9 does not exist; tileset 7's picture is missing.
    engine::RefPtr<TileMap> map = build({{0, 0, 0, 0, 9}, {1, 0, 0, 0, 9}, {2, 0, 0, 0, tiletest::MISSING}});
    EXPECT_TRUE(logged("tileset 9 is not in the project"));
    EXPECT_TRUE(logged("\"gone\""));
    std::vector<Tile*> tiles = madeTiles(*map);
    // Both tiles of the unknown tileset are skipped, leaving the third. With its picture missing,
    // the tileset node is hidden rather than the tile dropped, so collision still works.
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_FALSE(tiles[0]->getParent()->isVisible());
    EXPECT_NE(tiles[0]->getPhysicsBody(), nullptr);  // its wall stays

    // No tile size: no tiles, no division by it.
    std::string text = tiletest::project();
    text.replace(text.find(R"("tileWidth": 32)"), 15, R"("tileWidth": 0)");
    loadProject(text);
    // Emptied so that the message looked for below can only come from the new build.
    lines.clear();
    map = build({{0, 0, 0, 0}});
    EXPECT_TRUE(madeTiles(*map).empty());
    EXPECT_TRUE(logged("no tiles are made"));
    engine::Log::setSink(previous);
}

TEST_F(TileMapTest, ABuiltSceneLayerHoldsItsMapsGridsBodiesAndLimitTiles) {
    // Takes the whole way from project text through scene and layer to map, where the other tests
    // build the map directly. The tile keys are "column,row".
    loadProject(tiletest::project(R"(
    {"id": 3, "name": "Tiled", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "limitAreaX": 0, "limitAreaY": 0, "limitAreaWidth": 128, "limitAreaHeight": 96,
     "layer1": {"name": "front", "tile": {"1,1": {"tilesetId": 5, "x": 2, "y": 0},
                                          "1,2": {"tilesetId": 5, "x": 2, "y": 0},
                                          "3,0": {"tilesetId": 5, "x": 0, "y": 0}}}},)"));
    engine::RefPtr<zerv::Scene> scene =
        zerv::Scene::create(sceneData(3), -1, zerv::Scene::EnumCreateType::Transition);
    ASSERT_TRUE(scene);
    zerv::SceneLayer* built = scene->getSceneLayer(1);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->getTileMapList().size(), 1u);
    const TileMap* map = built->getTileMapList()[0].get();
    EXPECT_EQ(map->getParent(), built->getTileMapNode());
    // The grid size comes from the scene: 128 / 32 = 4 columns and 96 / 32 = 3 rows.
    EXPECT_EQ(map->getTileMapWidth(), 4);
    EXPECT_EQ(map->getTileMapHeiht(), 3);
    Tile* upper = map->getTile(1, 1);
    ASSERT_NE(upper, nullptr);
    // The lower tile is marked with row 1, the row of the tile above it that carries their shared
    // body.
    EXPECT_EQ(map->getTile(1, 2)->getPhysicsMargedTileY(), 1);
    ASSERT_NE(upper->getPhysicsBody(), nullptr);
    EXPECT_EQ(upper->getPhysicsBody()->getName(), "MergeTile");
    EXPECT_EQ(map->getTile(3, 0), nullptr);
    ASSERT_NE(map->getTile2(3, 0), nullptr);
    EXPECT_EQ(map->getLimitTileList().size(), 4u);
    // The made nodes are one tileset node and three tiles. The four limit tiles are not in this
    // count.
    EXPECT_EQ(built->getInitChildrenCount(), 4 + 1 + 4);  // layer nodes, the map, its made nodes
}

}  // namespace
