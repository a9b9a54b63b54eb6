#pragma once

// A small project written by the test: screens of 128 x 96 (4 x 3 tiles of
// 32), a tileset picture whose half-tile pieces each have their own colour,
// a two-frame GIF tileset and a tileset whose picture is missing; a layer
// that only knows its scene, id and type.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "collision/Tile.h"
#include "collision/TileMap.h"
#include "collision/Tileset.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/Tile.h"
#include "engine/base/Color.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "platform/TestEnvironment.h"
#include "scene/SceneLayer.h"
#include "support/GifFile.h"
#include "support/PngFile.h"

namespace tiletest {

constexpr int TILE = 32;
constexpr int PLAIN = 5;    // tileset of img/tiles.png, 4 x 2 cells
constexpr int GIF = 6;      // tileset of img/anim.gif
constexpr int MISSING = 7;  // tileset of a missing picture
constexpr int SCENE = 1;    // one screen: 4 x 3 cells
constexpr int BIG = 2;      // 4 x 4 screens: 16 x 12 cells

// The colour of the half-tile piece (hx, hy) of img/tiles.png.
inline engine::Color4B pieceColour(int hx, int hy) {
    return engine::Color4B(static_cast<uint8_t>(20 + hx * 30), static_cast<uint8_t>(40 + hy * 50), 200, 255);
}

// Members a tile setting always carries, with the given ones in front: no
// gimmick, no cell change, restitution 0.5 and friction 0.25 unless given.
inline std::string tileData(const std::string& members) {
    return "{" + members + (members.empty() ? "" : ",") +
           R"("conditionType": 2, "a": 255, "r": 255, "g": 255, "b": 255, "physicsRepulsion": 0.5,
              "physicsFriction": 0.25, "playerMoveType": 0, "changeTileType": 1})";
}

// Wall settings of tileset 5 by index: 0 none, 1 up, 2 15, 3 5, 4 15 with
// other material, 5 15 changing cell, 6 15; indices 7 and beyond: none.
inline std::string project(const std::string& scenes = "") {
    return R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 128, "screenHeight": 96, "tileWidth": 32, "tileHeight": 32,
  "switchList": [
    {"id": 50, "name": "Off", "folder": false, "initialValue": false, "toBeSaved": true, "memo": ""},
    {"id": 51, "name": "On", "folder": false, "initialValue": true, "toBeSaved": true, "memo": ""}],
  "objectList": [{"id": 1, "name": "Hero", "folder": false, "group": 0,
                  "switchList": [{"id": 3000, "name": "Guard", "folder": false, "initialValue": true,
                                  "toBeSaved": true, "memo": ""}]},
                 {"id": 2, "name": "Slime", "folder": false, "group": 1}],
  "imageList": [{"id": 1, "name": "tiles", "folder": false, "filename": "img/tiles.png"},
                {"id": 2, "name": "anim", "folder": false, "filename": "img/anim.gif"},
                {"id": 3, "name": "gone", "folder": false, "filename": "img/gone.png"}],
  "tilesetList": [
    {"id": 5, "name": "field", "folder": false, "tilesetType": 3, "imageId": 1, "horzTileCount": 4,
     "vertTileCount": 2, "wallSetting": [0, 1, 15, 5, 15, 15, 15],
     "tileData": {"1": )" +
           tileData(R"("tileGroup": 3, "a": 128, "r": 10, "g": 20, "b": 30)") + R"(,
                  "4": )" +
           tileData(R"("physicsRepulsion": 0.9)") + R"(,
                  "5": )" +
           tileData(R"("changeTileType": 2)") + R"(,
                  "7": )" +
           tileData(R"("tileAnimation": [[3, 1, 30], [1, 0, 60], [2, 1, 30]])") + R"(,
                  "6": )" +
           tileData(R"("tileAnimation": [[2, 1, 0], [1, 1, 0]])") + R"(}},
    {"id": 6, "name": "moving", "folder": false, "tilesetType": 3, "imageId": 2, "horzTileCount": 1,
     "vertTileCount": 1, "wallSetting": [15]},
    {"id": 7, "name": "lost", "folder": false, "tilesetType": 3, "imageId": 3, "horzTileCount": 1,
     "vertTileCount": 1, "wallSetting": [15]}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "limitAreaX": 0, "limitAreaY": 0, "limitAreaWidth": 128, "limitAreaHeight": 96,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}}},
    {"id": 2, "name": "Big", "folder": false, "horzScreenCount": 4, "vertScreenCount": 4,
     "limitAreaX": 32, "limitAreaY": 64, "limitAreaWidth": 256, "limitAreaHeight": 128,
     "layer1": {"name": "front", "tile": {}}}, )" +
           scenes + R"(
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 2,
     "layer1": {"name": "menu", "tile": {}}}]
})";
}

inline engine::RefPtr<zerv::data::Tile> placed(int tileset, int x, int y, int column, int row,
                                               const std::string& quarters = "") {
    rapidjson::Document doc;
    const std::string text = R"({"tilesetId": )" + std::to_string(tileset) + R"(, "x": )" + std::to_string(x) +
                             R"(, "y": )" + std::to_string(y) +
                             (quarters.empty() ? "" : R"(, "subtileInfo": )" + quarters) + "}";
    doc.Parse(text.c_str());
    return zerv::data::Tile::create(doc, std::to_string(column) + "," + std::to_string(row));
}

// A layer of a scene of the project: its scene data, id and type only.
class TestLayer : public zerv::SceneLayer {
public:
    TestLayer(zerv::data::SceneData* sceneData, int layerId, EnumType type = EnumType::Scene) {
        engine::Node::init();
        setSceneData(sceneData);
        setLayerId(layerId);
        setType(type);
    }
};

// The project on disk and in the game manager.
class TileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::purge();
        engine::Director::purge();
        engine::TextureCache::getInstance()->removeAllTextures();
        std::filesystem::create_directories(folder / "img");
        writePictures();
        loadProject(project());
    }
    void TearDown() override {
        engine::TextureCache::getInstance()->removeAllTextures();
        GameManager::purge();
        engine::Director::purge();
    }

    void loadProject(const std::string& text) {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError());
        projectData = zerv::data::ProjectData::create(doc, folder.path() + "/");
        ASSERT_TRUE(projectData);
        GameManager::getInstance()->setProjectData(projectData);
        GameManager::getInstance()->setPlayData(zerv::data::PlayData::create(projectData.get()));
    }

    void writePictures() {
        std::vector<engine::Color4B> pixels(128 * 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) pixels[static_cast<size_t>(y) * 128 + x] = pieceColour(x / 16, y / 16);
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/tiles.png", 128, 64, pixels));
        // Two frames of 32 x 32: red for 0.1 s, then blue for 0.1 s.
        testsupport::GifImage red;
        red.width = red.height = 32;
        red.indices.assign(32 * 32, 1);
        red.delay = 10;
        testsupport::GifImage blue = red;
        blue.indices.assign(32 * 32, 2);
        ASSERT_TRUE(testsupport::writeGifFile(folder / "img/anim.gif", 32, 32,
                                              {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}}, {red, blue}));
    }

    zerv::data::SceneData* sceneData(int id) const { return projectData->getSceneData(id); }
    zerv::data::TilesetData* tileset(int id) const { return projectData->getTilesetData(id); }

    platform_test::TempFolder folder;
    engine::RefPtr<zerv::data::ProjectData> projectData;
};

}  // namespace tiletest
