// Rope segments and explosion rays meeting a layer's wall tiles.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "../collision/TileTestSupport.h"
#include "app/GameManager.h"
#include "collision/Tile.h"
#include "collision/TileMap.h"
#include "data/PhysicsPartData.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "scene/PhysicsDisk.h"
#include "scene/PhysicsExprosion.h"
#include "scene/PhysicsRopeParts.h"

namespace {

using engine::RefPtr;
using engine::Vec2;

constexpr int FULL = 2;  // tileset 5 cell (2, 0): walls on every side
constexpr int UP = 1;    // cell (1, 0): a wall on its upper side only

// Wraps one part-specific object in a minimal part record and parses it. The members text is
// pasted between braces as it stands, so it must be comma-separated JSON without outer braces. The
// key and the type number have to agree: this file pairs rope with 3, disk with 0 and explosion
// with 6.
RefPtr<zerv::data::PhysicsPartData> record(const std::string& key, const std::string& members, int type) {
    const std::string text = R"({"id": 5, "partType": 1, "layerIndex": 0, "name": "p", "priority": 0, "type": )" +
                             std::to_string(type) + R"(, ")" + key + R"(": {)" + members + "}}";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return zerv::data::PhysicsPartData::create(doc);
}

// Has no comma at either end, so text appended to it must start with one, as the rope and disk
// records do.
const std::string kLook = R"("coloring": true, "a": 255, "r": 1, "g": 1, "b": 1, "imageId": -1,
    "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false,
    "nonCollisionGroup": [])";

class PhysicsRopeTilesTest : public tiletest::TileFixture {
protected:
    void SetUp() override {
        TileFixture::SetUp();
        canvas = GameManager::getInstance()->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        canvas->onEnter();
    }
    // Also runs after a fatal failure in SetUp, hence the check on canvas. Parts are cleared and
    // released while the canvas is still entered, and the base fixture goes last.
    void TearDown() override {
        for (auto& p : parts) p->clear();
        parts.clear();
        if (canvas) canvas->onExit();
        canvas = nullptr;
        TileFixture::TearDown();
    }

    // Layer 1 of scene 1 (4 x 3 cells of 32; row r lies at y 64 - 32 r)
    // with the cells of row 1, in the running canvas.
    RefPtr<tiletest::TestLayer> layerWith(int cell, std::initializer_list<int> columns) {
        // Column c starts at x 32 c, so a tile in column 1 covers x 32 to 64 and y 32 to 64, with
        // its centre at (48, 48).
        auto layer = engine::makeRef<tiletest::TestLayer>(sceneData(tiletest::SCENE), 1);
        zerv::TileMap::TileList tiles;
        for (int column : columns) tiles.push_back(tiletest::placed(tiletest::PLAIN, cell, 0, column, 1));
        RefPtr<zerv::TileMap> map = zerv::TileMap::create(tiles, layer.get());
        map->initTileMap(4, 3);
        layer->addChild(map.get());
        // Being a child of the layer is separate from being in its tile map list; the rope test
        // reads the map back from this list.
        layer->setTileMapList({map});
        canvas->addChild(layer.get());
        return layer;
    }

    RefPtr<engine::Scene> canvas;
    std::vector<RefPtr<zerv::PhysicsBase>> parts;
};

TEST_F(PhysicsRopeTilesTest, ASegmentIgnoresTheLastWallTileUnderItThroughItsMergedBox) {
    auto layer = layerWith(FULL, {0, 1, 2});
    const zerv::TileMap& map = *layer->getTileMapList()[0];
    // Which tile carries the row's merged box.
    engine::PhysicsBody* box = nullptr;
    // Keeps the last body found. Cells without a tile, or whose tile has no body of its own, are
    // passed over.
    for (int column = 0; column < 3; ++column) {
        if (zerv::Tile* tile = map.getTile(column, 1); tile && tile->getPhysicsBody()) box = tile->getPhysicsBody();
    }
    ASSERT_NE(box, nullptr);
    // Without this the first case would prove little: the expected body has to be reached from a
    // tile that holds none itself.
    ASSERT_EQ(map.getTile(1, 1)->getPhysicsBody(), nullptr) << "the middle tile stands for the box";

    auto rope = record("rope", kLook + R"(, "length": 2, "width": 4, "pointList": [], "connectId1": 0,
        "connectSubId1": -1, "connectX1": 0, "connectY1": 0, "connectId2": 0, "connectSubId2": -1, "connectX2": 0,
        "connectY2": 0)",
                       3);
    ASSERT_TRUE(rope);
    auto segment = zerv::PhysicsRopeParts::create(rope.get(), sceneData(tiletest::SCENE), 1, 0, -1);
    ASSERT_TRUE(segment);
    parts.push_back(segment);
    segment->addContentSizeH(4);
    // The check takes links, not segments, so the segment is handed over as a link's target.
    auto link = zerv::SceneLayer::ConnectRope::create();
    link->setTarget(segment.get());
    // A body the rope is fastened to, overlapping the segment.
    auto fastened = engine::Node::create();
    fastened->setContentSize(engine::Size(10, 10));
    auto fastenedBody = engine::PhysicsBody::createBox(engine::Size(10, 10));
    fastened->setPhysicsBody(fastenedBody.get());

    struct Case {
        const char* name;
        Vec2 place;
        engine::PhysicsBody* want;
    };
    // In the first case the tile and the fastened body both lie under the segment, and the tile's
    // box must win. The second point is in column 3 (x 96 to 128) of row 0 (y 64 to 96), where no
    // tile was placed, so the fastened body is left.
    const Case cases[] = {
        {"over the middle tile of the merged row", Vec2(48, 48), box},
        {"off the tiles: the fastened body", Vec2(112, 80), fastenedBody.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The segment is shared by both cases; the reset keeps a result of the first from passing
        // as the second's.
        segment->setIgnoreBody(nullptr);
        segment->setPosition(c.place);
        // Takes off half of the 10 x 10 size, so place (48, 48) puts the node at (43, 43).
        fastened->setPosition(c.place - Vec2(5, 5));
        layer->checkIgnoreRopeCollision({link}, {fastened});
        EXPECT_EQ(segment->getIgnoreBody(), c.want);
    }
}

TEST_F(PhysicsRopeTilesTest, ATileEdgeStopsAnExplosionRayOnlyFromItsOuterSide) {
    // A wall on the upper side of cell (1, 1): its edge near y 63. A disk
    // behind the edge, pushed by a ray from the other side when it passes.
    struct Case {
        const char* name;
        float from, disk;  // y of the explosion and of the disk, x 48
        int direction;     // 0 up, 180 down
        bool pushed;
    };
    // Explosion and disk are 70 apart in both cases, well within the effective distance of 200, so
    // the range cannot explain a disk that stays still.
    const Case cases[] = {
        {"from above: stopped", 90, 20, 180, false},
        {"from below: passes", 20, 90, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = layerWith(UP, {1});
        auto diskRecord = record("disk", kLook + R"(, "x": 0, "y": 0, "width": 10, "height": 10, "rotation": 0,
            "density": 1, "mass": 1, "friction": 0.5, "repulsion": 0)",
                                 0);
        auto disk = zerv::PhysicsDisk::create(diskRecord.get(), sceneData(tiletest::SCENE), 1, -1);
        ASSERT_TRUE(disk);
        parts.push_back(disk);
        disk->setPosition(48, c.disk);
        layer->addChild(disk.get());
        auto blast = record("explosion", R"("rotateAccordingToConnectedObject": false,
            "limitDirectionRange": true, "enableBySwitch": false, "strength": 50, "direction": )" +
                                             std::to_string(c.direction) + R"(, "rangeType": 1,
            "fanAngle": 0, "bandWidth": 0, "connectId": 0, "connectSubId": -1, "connectX": 0, "connectY": 0,
            "useVerificationKey": false, "duration300": 0, "effectiveDistance": 200, "effectiveInfinite": false,
            "switchId": 0, "switchObjectId": 0, "switchQualifierId": 0, "keyId": 0)",
                            6);
        auto explosion = zerv::PhysicsExprosion::create(
            blast->getPhysicsDataAs<zerv::data::PhysicsExplosionData>(), sceneData(tiletest::SCENE), 1, -1);
        ASSERT_TRUE(explosion);
        parts.push_back(explosion);
        explosion->setPosition(48, c.from);
        layer->addChild(explosion.get());
        // A zero step runs the physics update without letting simulated time pass before the
        // explosion acts.
        GameManager::getInstance()->updatePhysics(0.0f);
        explosion->update(1.0f / 60.0f);
        // Length ignores the direction of the push, and the threshold of 1 keeps a tiny residual
        // speed from counting as one.
        EXPECT_EQ(disk->getPhysicsBody()->getVelocity().length() > 1.0f, c.pushed);
        // Takes this case's wall, disk and explosion out of the canvas, so the next ray meets only
        // its own. The parts list still holds the disk and explosion until TearDown.
        layer->removeFromParent();
    }
}

}  // namespace
