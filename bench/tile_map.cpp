// The tile map of a 4 x 4-screen layer (80 x 60 cells of 32): building it
// with its grids, full-wall floors merged into boxes and 200 animated
// tiles, then one frame of its update and a wall-grid sweep of a screen.
//
// Targets: the build stays well under a scene change's budget (50 ms); a
// frame's update and sweep take a small part of a 1/60 s frame (< 0.5 ms).
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

#include "app/GameManager.h"
#include "collision/TileMap.h"
#include "data/ProjectData.h"
#include "data/Tile.h"
#include "engine/base/Log.h"
#include "scene/SceneLayer.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 60;

const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "imageList": [{"id": 1, "name": "tiles", "folder": false, "filename": "img/none.png"}],
  "tilesetList": [{"id": 1, "name": "field", "folder": false, "tilesetType": 3, "imageId": 1,
    "horzTileCount": 4, "vertTileCount": 1, "wallSetting": [0, 15, 1, 0],
    "tileData": {"3": {"playerMoveType": 0, "changeTileType": 1,
                       "tileAnimation": [[3, 0, 30], [0, 0, 30]]}}}],
  "sceneList": [{"id": 1, "name": "Field", "folder": false, "horzScreenCount": 4, "vertScreenCount": 4,
    "layer1": {"name": "front", "tile": {}}}]
})";

class BenchLayer : public zerv::SceneLayer {
public:
    explicit BenchLayer(zerv::data::SceneData* sceneData) {
        engine::Node::init();
        setSceneData(sceneData);
        setLayerId(1);
    }
};

// Ground rows of full walls at the bottom, platforms of one-way tiles, a
// scattering of animated tiles, the rest plain.
zerv::TileMap::TileList makeTiles() {
    zerv::TileMap::TileList tiles;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            int cell = 0;
            if (row >= kRows - 4) cell = 1;
            else if (row % 8 == 4 && column % 10 < 6) cell = 2;
            else if ((column * 7 + row * 13) % 24 == 0) cell = 3;
            rapidjson::Document doc;
            const std::string text = R"({"tilesetId": 1, "x": )" + std::to_string(cell) + R"(, "y": 0})";
            doc.Parse(text.c_str());
            tiles.push_back(zerv::data::Tile::create(doc, std::to_string(column) + "," + std::to_string(row)));
        }
    }
    return tiles;
}

struct World {
    World() {
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        rapidjson::Document doc;
        doc.Parse(kProject);
        project = zerv::data::ProjectData::create(doc, "");
        GameManager::getInstance()->setProjectData(project);
        layer = engine::makeRef<BenchLayer>(project->getSceneData(1));
        tiles = makeTiles();
    }
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<BenchLayer> layer;
    zerv::TileMap::TileList tiles;
};

World& world() {
    static World instance;
    return instance;
}

void BM_BuildTileMap(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        engine::RefPtr<zerv::TileMap> map = zerv::TileMap::create(w.tiles, w.layer.get());
        map->initTileMap(kColumns, kRows);
        benchmark::DoNotOptimize(map.get());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.tiles.size()));
}
BENCHMARK(BM_BuildTileMap)->Unit(benchmark::kMillisecond);

void BM_TileMapFrame(benchmark::State& state) {
    World& w = world();
    engine::RefPtr<zerv::TileMap> map = zerv::TileMap::create(w.tiles, w.layer.get());
    map->initTileMap(kColumns, kRows);
    state.counters["updatedTiles"] = static_cast<double>(map->getUpdatedTileList().size());
    for (auto _ : state) {
        map->update(1.0f / 60.0f);
        int walls = 0;
        for (int row = 0; row < 15; ++row)
            for (int column = 0; column < 20; ++column) walls += map->getTile(column, kRows - 15 + row) != nullptr;
        benchmark::DoNotOptimize(walls);
    }
}
BENCHMARK(BM_TileMapFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
