/*
 * Drops a physics disk made in code onto a row of wall tiles and checks that it falls, comes to
 * rest on them and is drawn where the physics puts it. The project supplies only the scene, its
 * gravity and the wall; the test builds the disk from a JSON record and adds it to the running
 * layer by hand. It then compares the disk's position and speed with values worked out from the
 * tile size, and afterwards scans the window's pixels for the same outline. The wall picture must
 * be written before the launch, and the disk can be added only once the scene is current.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PhysicsPartData.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "scene/PhysicsDisk.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PngFile.h"

namespace {

// The screen size is written out again as 320, 180 in the projectOpening call; the two must agree,
// as the wall's width and the pixel scan depend on these constants.
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 180;
constexpr int TILE = 32;
constexpr int WALL_ROW = 4;  // scene y 128 to 160
// Half of the width and height of 20 in diskRecord.
constexpr float DISK_RADIUS = 10.0f;
const engine::Color4B WALL_GREY{90, 90, 90, 255};

// The start screen leads at once to scene 20, one screen falling at
// strength 10, whose layer 1 has a row of full-wall tiles (tileset 5, a grey
// picture) across the screen at row 4.
std::string projectJson() {
    // Builds the tile map's entries with "column,row" keys, from "0,4" to "9,4", as 320 / 32 gives
    // ten columns. The comma goes before each entry but the first, which keeps the JSON valid.
    std::string tiles;
    for (int column = 0; column < SCREEN_WIDTH / TILE; ++column) {
        tiles += (column ? ", " : "") + std::string(R"(")") + std::to_string(column) + "," +
                 std::to_string(WALL_ROW) + R"(": {"tilesetId": 5, "x": 0, "y": 0})";
    }
    // projectOpening leaves its outermost JSON object open: the text goes on with a comma, and the
    // last brace below closes it.
    return e2etest::projectOpening("Disk", 320, 180) + R"(,
      "imageList": [{"id": 1, "name": "wall", "folder": false, "filename": "img/wall.png"}],
      "tilesetList": [{"id": 5, "name": "walls", "folder": false, "tilesetType": 3, "imageId": 1,
                       "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [15]}],
      "sceneList": [
        {"id": 20, "name": "Floor", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "gravityAccel": 10, "gravityDirection": 180,
         "layer1": {"name": "front", "tile": {)" +
           tiles + R"(}}}]})";
}

// A red disk 20 pixels across, its centre at scene (x, 40).
engine::RefPtr<zerv::data::PhysicsPartData> diskRecord(int x) {
    // Only x varies. The disk has a colour and no picture (imageId -1), which lets the pixel scan
    // find it by its red.
    const std::string text =
        R"({"id": 3, "partType": 1, "layerIndex": 0, "name": "ball", "priority": 0, "type": 0,
        "disk": {"coloring": true, "a": 255, "r": 220, "g": 30, "b": 30, "imageId": -1, "placementType": 0,
                 "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "x": )" +
        std::to_string(x) + R"(, "y": 40, "width": 20, "height": 20, "rotation": 0,
                 "density": 1, "mass": 1, "friction": 0.8, "repulsion": 0.1}})";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return zerv::data::PhysicsPartData::create(doc);
}

class PhysicsDiskRestTest : public e2etest::PlayerFixture {
protected:
    PhysicsDiskRestTest() : PlayerFixture("Disk", projectJson()) {}

    // This name hides the fixture's readWindow, so the call inside must name PlayerFixture to
    // reach the version that takes a size.
    static std::vector<engine::Color4B> readWindow() { return PlayerFixture::readWindow(SCREEN_WIDTH, SCREEN_HEIGHT); }

    void writeWallPicture() {
        std::filesystem::create_directories(dir.path() + "Disk/img");
        const std::vector<engine::Color4B> grey(TILE * TILE, WALL_GREY);
        ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Disk/img/wall.png", TILE, TILE, grey));
    }
};

TEST_F(PhysicsDiskRestTest, AHandMadeDiskFallsAndComesToRestOnARowOfWallTiles) {
    writeWallPicture();
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    // Makes sure the layer has its tile map before the disk is dropped; without the wall there
    // would be nothing to land on.
    ASSERT_EQ(layer->getTileMapList().size(), 1u);

    engine::RefPtr<zerv::data::PhysicsPartData> record = diskRecord(240);
    ASSERT_TRUE(record);
    engine::RefPtr<zerv::PhysicsDisk> disk =
        zerv::PhysicsDisk::create(record.get(), layer->getSceneData(), layer->getLayerId(), -1);
    ASSERT_TRUE(disk);
    layer->getObjectSetNode()->addChild(disk.get());
    // auto makes a copy of the list, so the disk joins the layer's own list only when the copy is
    // set back. This comes on top of addChild, which puts it under the layer's node.
    auto parts = layer->getPhysicsObjectList();
    parts.push_back(disk);
    layer->setPhysicsObjectList(parts);
    // Scene y 40 is engine y 140; the wall's top, scene y 128, is engine y 52.
    const float wallTop = static_cast<float>(SCREEN_HEIGHT - WALL_ROW * TILE);
    EXPECT_EQ(disk->getPosition(), engine::Vec2(240.0f, 140.0f));

    // A first short run shows movement: the centre must have dropped by more than 10 pixels, to
    // below 130.
    runFrames(20);
    EXPECT_LT(disk->getPosition().y, 140.0f - 10.0f) << "it falls";
    runFrames(160);
    engine::PhysicsBody* body = disk->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    // At rest the centre lies one radius above the wall's top: 52 + 10 = 62.
    EXPECT_NEAR(disk->getPosition().y, wallTop + DISK_RADIUS, 1.0f) << "resting on the wall";
    EXPECT_NEAR(disk->getPosition().x, 240.0f, 2.0f);
    // The height alone could also fit a disk caught in passing; a low speed shows that it has
    // settled.
    EXPECT_LT(body->getVelocity().length(), 1.0f);

    // In the window the red disk, 20 pixels across, stands on the grey wall
    // where the scene puts it: the layer does not move with the view (its
    // move speed is 0), so scene and window pixels match.
    const std::vector<engine::Color4B> window = readWindow();
    // The box starts inside out, so the first red pixel sets all four sides. If none is found,
    // right stays -1, which the assertion after the loops catches.
    int left = SCREEN_WIDTH, bottom = SCREEN_HEIGHT, right = -1, top = -1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const engine::Color4B& c = window[static_cast<size_t>(y) * SCREEN_WIDTH + x];
            // Skips whatever is not clearly red. The disk's (220, 30, 30) passes, while the wall's
            // grey fails with its red of 90.
            if (c.r < 180 || c.g > 80 || c.b > 80) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    ASSERT_GE(right, 0) << "no red disk in the window";
    // right and top are the last red pixels, so 1 is added to get the outer edge. A disk resting
    // at x 240 fills columns 230 to 249 and rows 52 to 71, with edges at 250 and 72.
    EXPECT_NEAR(left, 240.0f - DISK_RADIUS, 2);
    EXPECT_NEAR(right + 1, 240.0f + DISK_RADIUS, 2);
    EXPECT_NEAR(bottom, wallTop, 2);
    EXPECT_NEAR(top + 1, wallTop + 2 * DISK_RADIUS, 2);
    // Keeps bottom - 3 from going negative below, where the cast to size_t would turn it into a
    // huge index.
    ASSERT_GE(bottom, 3);
    // Three rows under the disk's lowest red row, in its middle column. With bottom at 52 that is
    // row 49, inside the wall's rows 20 to 51.
    const engine::Color4B under = window[static_cast<size_t>(bottom - 3) * SCREEN_WIDTH + (left + right) / 2];
    EXPECT_NEAR(under.r, WALL_GREY.r, 3) << "the wall right under the disk";
    EXPECT_NEAR(under.g, WALL_GREY.g, 3);
    EXPECT_NEAR(under.b, WALL_GREY.b, 3);
    disk->clear();
}

}  // namespace
