// A layer's tile, slope and loop-course queries: the cells they visit, the
// limit tiles, the tile-map offsets and the slope margin.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TileTestSupport.h"
#include "collision/LimitTile.h"
#include "collision/Slope.h"
#include "data/OthersSlopeData.h"
#include "scene/Scene.h"

namespace {

using engine::Rect;
using engine::Vec2;
using tiletest::placed;
using tiletest::TestLayer;
using zerv::Tile;
using zerv::TileMap;
using zerv::Vertex4;

constexpr int WALL_X = 2;  // tileset 5 cell (2, 0) is a wall; (0, 0) is not
constexpr int OPEN = 3;    // scene 3: like scene 2 (16 x 12 cells) without a limit area

struct Cell {
    int column, row;
    bool wall = true;
};

// The test project with scene 3.
std::string openProject() {
    return tiletest::project(R"({"id": 3, "name": "Open", "folder": false, "horzScreenCount": 4,
        "vertScreenCount": 4, "disableLimitArea": true, "limitAreaX": 32, "limitAreaY": 64,
        "limitAreaWidth": 256, "limitAreaHeight": 128, "layer1": {"name": "front", "tile": {}}},)");
}

class LayerTileQueryTest : public tiletest::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        loadProject(openProject());
    }

    // A layer of the scene with one map of the cells (under parent when
    // given).
    engine::RefPtr<TestLayer> layerWith(int sceneId, const std::vector<Cell>& cells,
                                        engine::Node* parent = nullptr) {
        auto layer = engine::makeRef<TestLayer>(sceneData(sceneId), 1);
        TileMap::TileList tiles;
        for (const Cell& c : cells)
            tiles.push_back(placed(tiletest::PLAIN, c.wall ? WALL_X : 0, 0, c.column, c.row));
        engine::RefPtr<TileMap> map = TileMap::create(tiles, layer.get());
        // The grids of a 512 x 384 scene, as the layer sizes them.
        map->initTileMap(512 / projectData->getTileWidth(), 384 / projectData->getTileHeight());
        if (parent) parent->addChild(map.get());
        layer->setTileMapList({map});
        return layer;
    }

    // "c,r" for grid tiles (rows from the top), "limit" for limit tiles.
    static std::vector<std::string> names(const zerv::SceneLayer::TileList& tiles, float sceneHeight,
                                          float th = 32, float tw = 32) {
        std::vector<std::string> out;
        for (const Tile* tile : tiles) {
            if (dynamic_cast<const zerv::LimitTile*>(tile)) {
                out.push_back("limit");
                continue;
            }
            const Vec2 p = tile->getPosition();
            out.push_back(std::to_string(static_cast<int>(p.x / tw)) + "," +
                          std::to_string(static_cast<int>((sceneHeight - p.y) / th) - 1));
        }
        return out;
    }

    static Vertex4 quadOf(const Rect& r) {
        return Vertex4(Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY()),
                       Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMinX(), r.getMinY()));
    }
};

// Scene 2 and 3 are 512 x 384: row r lies at y 352 - 32 r.
TEST_F(LayerTileQueryTest, SweptTileQueryVisitsTheCellsInsideTheGrid) {
    const std::vector<Cell> cells = {{0, 0}, {1, 0}, {2, 0, false}, {15, 11}, {3, 5}};
    auto layer = layerWith(OPEN, cells);
    struct Case {
        const char* what;
        Vec2 from, to, move;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"one cell", {10, 360}, {20, 370}, {0, 0}, {"0,0"}},
        {"swept back over the next cell", {10, 360}, {20, 370}, {-40, 0}, {"0,0", "1,0"}},
        {"past the grid on every side", {-100, -100}, {700, 500}, {0, 0}, {"0,0", "1,0", "3,5", "15,11"}},
        {"wholly outside", {600, 10}, {700, 20}, {0, 0}, {}},
        {"a non-wall tile is no wall tile", {70, 360}, {80, 370}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(layer->getCollisionTileList(c.from, c.to, c.move), 384), c.expected) << c.what;
    }
    // The quad form tests each visited tile's rectangle against the quad.
    EXPECT_EQ(names(layer->getCollisionTileList(quadOf(Rect(10, 340, 40, 20))), 384),
              (std::vector<std::string>{"0,0", "1,0"}));
    EXPECT_EQ(names(layer->getCollisionTileList(quadOf(Rect(-50, -50, 10, 10))), 384),
              std::vector<std::string>{});
}

TEST_F(LayerTileQueryTest, LimitTilesComeAfterTheGridUnlessTheLimitAreaIsOff) {
    const std::vector<Cell> cells = {{0, 0}};
    auto limited = layerWith(tiletest::BIG, cells);
    auto open = layerWith(OPEN, cells);
    const auto& limits = limited->getTileMapList()[0]->getLimitTileList();
    ASSERT_FALSE(limits.empty());
    // A box on the first limit tile, away from the grid tile.
    const Rect first = limits[0]->convertToLayerSpaceRect();
    const Vec2 from(first.getMidX(), first.getMidY());
    const Vec2 to = from + Vec2(1, 1);
    const auto found = names(limited->getCollisionTileList(from, to, Vec2::ZERO), 384);
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(found.back(), "limit");
    EXPECT_EQ(names(open->getCollisionTileList(from, to, Vec2::ZERO), 384).size(),
              found.size() - static_cast<size_t>(std::count(found.begin(), found.end(), "limit")));
    // Wholly outside the grid only limit tiles can answer.
    const auto outside =
        names(limited->getCollisionTileList(Vec2(-900, -900), Vec2(-890, -890), Vec2::ZERO), 384);
    EXPECT_EQ(std::count(outside.begin(), outside.end(), "limit"), static_cast<long>(outside.size()));
}

// Columns are tile widths across and rows tile heights down in every query,
// as the tiles are placed: a box inside a tile of the lower half finds that
// tile and no neighbour.
TEST_F(LayerTileQueryTest, EveryQueryFindsTheRowOfABoxWhateverTheTileShape) {
    struct Shape {
        int tw, th;
    };
    for (const Shape s : {Shape{32, 32}, Shape{32, 16}, Shape{16, 32}}) {
        SCOPED_TRACE(std::to_string(s.tw) + " x " + std::to_string(s.th));
        std::string text = openProject();
        const std::string size = R"("tileWidth": 32, "tileHeight": 32)";
        text.replace(text.find(size), size.size(),
                     R"("tileWidth": )" + std::to_string(s.tw) + R"(, "tileHeight": )" + std::to_string(s.th));
        loadProject(text);
        // Scene 3 is 512 x 384; the tile and its neighbours above and below,
        // two rows from the bottom.
        const int column = 3;
        const int row = 384 / s.th - 2;
        auto layer = layerWith(OPEN, {{column, row - 1}, {column, row}, {column, row + 1}});
        const float tw = static_cast<float>(s.tw);
        const float th = static_cast<float>(s.th);
        const Rect box(column * tw + tw / 4, 384 - th * (row + 1) + th / 4, tw / 2, th / 2);
        const Vec2 min = box.origin;
        const Vec2 max(box.getMaxX(), box.getMaxY());
        const std::vector<std::string> expected{std::to_string(column) + "," + std::to_string(row)};
        EXPECT_EQ(names(layer->getCollisionTileList(min, max, Vec2::ZERO), 384, th, tw), expected);
        EXPECT_EQ(names(layer->getCollisionTileList(quadOf(box)), 384, th, tw), expected);
        EXPECT_EQ(names(layer->getCollisionTile2List(quadOf(box)), 384, th, tw), expected);
        EXPECT_EQ(names(layer->getCollisionTileOverlapList(min, max), 384, th, tw), expected);
        EXPECT_EQ(names(layer->getCollisionTileOverlapMaskList(Vec2(min.x, max.y), Vec2(max.x, min.y)), 384, th,
                        tw),
                  expected);
    }
}

TEST_F(LayerTileQueryTest, MapOffsetsShiftTheWindowByWholeCellsRoundedAway) {
    struct Case {
        float offset;
        int column;    // of the one tile
        float queryX;  // left edge of a 5-wide box in row 0
    };
    // Each box meets the moved tile only when the window moved as many
    // cells as the offset rounds to (40 -> 2, 64 -> 2, -40 -> -2, 0 -> 0).
    for (const Case c : {Case{0, 3, 100}, Case{40, 3, 160}, Case{64, 3, 165}, Case{-40, 3, 57}}) {
        SCOPED_TRACE(c.offset);
        auto parent = engine::Node::create();
        parent->setPosition(Vec2(c.offset, 0));
        auto layer = layerWith(OPEN, {{c.column, 0, false}}, parent.get());
        const Rect box(c.queryX, 360, 5, 5);
        const std::vector<std::string> expected{std::to_string(c.column) + ",0"};
        // The tile's own position is unmoved: its name is its cell.
        EXPECT_EQ(names(layer->getCollisionTile2List(quadOf(box)), 384), expected);
        EXPECT_EQ(
            names(layer->getCollisionTileOverlapList(box.origin, Vec2(box.getMaxX(), box.getMaxY())), 384),
            expected);
    }
}

TEST_F(LayerTileQueryTest, NoTileMapsNoTiles) {
    auto layer = engine::makeRef<TestLayer>(sceneData(tiletest::BIG), 1);
    const Vertex4 quad = quadOf(Rect(0, 0, 500, 500));
    EXPECT_TRUE(layer->getCollisionTileList(Vec2(0, 0), Vec2(500, 500), Vec2::ZERO).empty());
    EXPECT_TRUE(layer->getCollisionTileOverlapList(Vec2(0, 0), Vec2(500, 500)).empty());
    EXPECT_TRUE(layer->getCollisionTileOverlapMaskList(Vec2(0, 500), Vec2(500, 0)).empty());
    EXPECT_TRUE(layer->getCollisionTileList(quad).empty());
    EXPECT_TRUE(layer->getCollisionTile2List(quad).empty());
}

TEST_F(LayerTileQueryTest, SlopesWithinHalfAPixelOfTheSweptBoxAreCandidates) {
    // A flat slope from (100, 200) to (200, 200) in scene space: engine y 184.
    rapidjson::Document doc;
    doc.Parse(R"({"startX": 100, "startY": 200, "endX": 200, "endY": 200})");
    auto record = zerv::data::OthersSlopeData::create(doc);
    ASSERT_TRUE(record);
    auto slope = zerv::Slope::create(record.get(), 1, sceneData(OPEN));
    ASSERT_TRUE(slope);
    auto layer = engine::makeRef<TestLayer>(sceneData(OPEN), 1);
    layer->setSlopeList({slope});
    // Slopes place themselves in the current scene.
    auto scene = zerv::Scene::create(sceneData(OPEN), -1, zerv::Scene::EnumCreateType::Transition);
    ASSERT_TRUE(scene);
    GameManager::getInstance()->setCurrentScene(scene.get());
    for (const auto& [gap, found] : {std::pair{0.4f, true}, std::pair{0.6f, false}}) {
        SCOPED_TRACE(gap);
        // A box above the slope, gap pixels clear of it, swept down by 0.
        const Vec2 from(150, 184 + gap), to(160, 190);
        const auto slopes = layer->getCollisionSlopeList(from, to, Vec2::ZERO);
        EXPECT_EQ(slopes->getCount(), found ? 1 : 0);
        // Swept back from below, it always meets.
        EXPECT_EQ(layer->getCollisionSlopeList(from, to, Vec2(0, 10))->getCount(), 1);
    }
    GameManager::getInstance()->setCurrentScene(nullptr);
}

}  // namespace
