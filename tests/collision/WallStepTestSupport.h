#pragma once

// A scene of 512 x 384 (16 x 12 cells of 32) made current, with one scene
// layer whose tile map holds the cells a test places, and objects of a
// definition written by the test with a player reporting the wall areas it
// is given. Tileset cells by wall bits: full, top only (tile group 3), left
// only, right only, bottom only.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "CollisionTestSupport.h"
#include "TileTestSupport.h"
#include "collision/LimitTile.h"
#include "collision/ObjectCollision.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace wallstep {

using engine::Rect;
using engine::Vec2;

constexpr int SCENE = 3;
constexpr float SCENE_HEIGHT = 384;

// A tileset cell of tileset 5.
struct Kind {
    int x, y;
};
constexpr Kind FULL{2, 0};
constexpr Kind TOP_ONLY{1, 0};
constexpr Kind LEFT_ONLY{0, 1};
constexpr Kind RIGHT_ONLY{1, 1};
constexpr Kind BOTTOM_ONLY{2, 1};

struct Cell {
    int column, row;  // row 0 at the top: row r lies at y 352 - 32 r
    Kind kind = FULL;
};

inline Rect cellRect(int column, int row) {
    return Rect(32.0f * column, SCENE_HEIGHT - 32.0f * (row + 1), 32, 32);
}

inline std::string project() {
    std::string json = tiletest::project(R"({"id": 3, "name": "Wide", "folder": false, "horzScreenCount": 4,
        "vertScreenCount": 4, "disableLimitArea": true, "layer1": {"name": "a", "tile": {}}},)");
    const std::string walls = R"("wallSetting": [0, 1, 15, 5, 15, 15, 15])";
    json.replace(json.find(walls), walls.size(), R"("wallSetting": [0, 1, 15, 5, 2, 4, 8])");
    return json;
}

inline engine::RefPtr<zerv::data::ObjectData> definition(const std::string& members) {
    rapidjson::Document doc;
    doc.Parse((R"({"id": 1, "name": "o", "folder": false)" + (members.empty() ? "" : ", " + members) + "}")
                  .c_str());
    return zerv::data::ObjectData::create(doc);
}

// An object of its own definition on layer 1 of the scene, with both
// collision records and wall areas a test sets.
class Actor : public zerv::Object {
public:
    Actor(zerv::data::ObjectData* data, zerv::data::SceneData* sceneData, zerv::SceneLayer* layer) {
        engine::Node::init();
        _definition = data;
        setObjectData(data);
        setPlayObjectData(zerv::data::PlayObjectData::create(data).get());
        setSceneData(sceneData);
        setLayerId(1);
        setSceneLayer(layer);
        setPlayer(collisiontest::AreaPlayer::create().get());
        setObjectCollision(zerv::ObjectCollision::create(this).get());
        setObjectWallCollision(zerv::ObjectCollision::create(this).get());
        setSlopeTouchedList(new SlopePointerList());
        setPassableSlopeTouchedList(new SlopePointerList());
    }
    void setWall(const Rect& rect) { static_cast<collisiontest::AreaPlayer*>(getPlayer())->setArea(0, rect); }

private:
    engine::RefPtr<zerv::data::ObjectData> _definition;
};

// A record of the box, ready for the steps.
inline zerv::WallHitInfo recordOf(const Rect& box, zerv::Object* owner = nullptr, int id = 0) {
    zerv::WallHitInfo record;
    record.id = id;
    record.boundMin = box.origin;
    record.boundMax = Vec2(box.getMaxX(), box.getMaxY());
    record.centre = Vec2(box.getMidX(), box.getMidY());
    record.initHit(owner);
    return record;
}

class ResolveFixture : public tiletest::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        loadProject(projectText());
        scene = zerv::Scene::create(sceneData(SCENE), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        auto camera = zerv::Camera::create(scene.get());
        camera->setScreenSize(engine::Size(128, 96));
        // On the first screen's centre: limit tiles stay where made.
        camera->getCameraPosition2()->setValue(Vec2(64, SCENE_HEIGHT - 48), 0.0f);
        camera->getCameraPosition2()->update(1.0f);
        scene->setCamera(camera.get());
        scene->setMenuLayerList({});
        GameManager::getInstance()->setCurrentScene(scene.get());
        place({});
    }
    void TearDown() override {
        GameManager::getInstance()->setCurrentScene(nullptr);
        layer = nullptr;
        scene = nullptr;
        TileFixture::TearDown();
    }

    // The project the fixture loads.
    virtual std::string projectText() const { return project(); }

    // Layer 1 with a tile map of the cells.
    void place(const std::vector<Cell>& cells) {
        layer = engine::makeRef<tiletest::TestLayer>(sceneData(SCENE), 1);
        zerv::TileMap::TileList tiles;
        for (const Cell& c : cells) tiles.push_back(tiletest::placed(tiletest::PLAIN, c.kind.x, c.kind.y, c.column, c.row));
        map = zerv::TileMap::create(tiles, layer.get());
        map->initTileMap(16, 12);
        layer->setTileMapList({map});
        zerv::Scene::LayerList layers;
        layers.set(1, layer);
        scene->setSceneLayerList(std::move(layers));
    }
    zerv::Tile* tile(int column, int row) const { return map->getTile(column, row); }
    // Every wall tile of the layer.
    zerv::ObjectCollision::TileList allTiles() const {
        return layer->getCollisionTileList(Vec2(0, 0), Vec2(512, 384), Vec2::ZERO);
    }

    // An object whose definition has the members (every tile group unless
    // given).
    engine::RefPtr<Actor> actor(const std::string& members = R"("group": 0, "collideWithTileGroupBit": 255)") {
        return engine::makeRef<Actor>(definition(members).get(), sceneData(SCENE), layer.get());
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<tiletest::TestLayer> layer;
    engine::RefPtr<zerv::TileMap> map;
};

}  // namespace wallstep
