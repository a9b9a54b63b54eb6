// Objects falling through the layer's real update onto a floor in the lower
// half of the scene, for square and non-square tiles, and objects of groups
// no group mask can name (-1 and 40) beside one that collides with every
// group: they land side by side, none meeting another's walls.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/Vertex4.h"
#include "engine/base/Color.h"
#include "object/ObjectTestSupport.h"
#include "platform/TestEnvironment.h"
#include "scene/SceneGravity.h"
#include "support/PngFile.h"

namespace {

using objecttest::kFrame;

enum Ids : int {
    FALLER = 1,  // group 0, collides with every object group
    STRAY = 2,   // group -1, likewise
    FAR = 3,     // group 40, likewise
};

// The screen is 640 x 480; the floor's top stands at scene y 384, 96 above
// the bottom, in every tile shape.
constexpr float kFloorTop = 384.0f;
constexpr float kFloorHeight = 480.0f - kFloorTop;

struct Shape {
    int width, height;
};

std::string floorTiles(const Shape& shape) {
    const int row = static_cast<int>(kFloorTop) / shape.height;
    std::string tiles;
    for (int column = 0; column < 640 / shape.width; ++column) {
        tiles += (tiles.empty() ? "\"" : ", \"") + std::to_string(column) + "," + std::to_string(row) +
                 R"(": {"tilesetId": 5, "x": 0, "y": 0})";
    }
    return tiles;
}

// More group names than group masks can name, so that group 40 has a
// detection of its own.
std::string groupNames() {
    std::string names;
    for (int group = 0; group <= 40; ++group) names += (group ? ", \"g" : "\"g") + std::to_string(group) + "\"";
    return names;
}

std::string object(int id, int group) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "o)" + std::to_string(id) +
           R"(", "folder": false, "group": )" + std::to_string(group) +
           R"(, "appearCondition": 1, "animationId": 10, "initialActionId": 1, "gravity": 100,
     "collideWithTileGroupBit": 255, "collideWithObjectGroupBit": -1, "hitObjectGroupBit": -1,
     "actionList": [{"id": 1, "name": "Fall", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100}]})";
}

std::string shapeProject(const Shape& shape) {
    return R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": )" +
           std::to_string(shape.width) + R"(, "tileHeight": )" + std::to_string(shape.height) + R"(,
  "objectGroup": [)" + groupNames() +
           R"(],
  "imageList": [{"id": 1, "name": "wall", "folder": false, "filename": "img/wall.png"}],
  "tilesetList": [{"id": 5, "name": "walls", "folder": false, "tilesetType": 3, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [15]}],
  "animationList": [
    {"id": 10, "name": "box", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "fall", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [
         {"id": 1, "name": "wall", "timelineType": 0, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]},
         {"id": 2, "name": "hit", "timelineType": 1, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]},
         {"id": 3, "name": "attack", "timelineType": 2, "areaList": [
           {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]}]}]}]}],
  "objectList": [)" + object(FALLER, 0) +
           ", " + object(STRAY, -1) + ", " + object(FAR, 40) + R"(],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "disableLimitArea": true, "layer1": {"name": "front", "tile": {)" +
           floorTiles(shape) + R"(}}, "scenePartList": []}
  ]
})";
}

class TileShapeLandingTest : public objecttest::ObjectFixture, public ::testing::WithParamInterface<Shape> {
protected:
    const char* projectText() const override { return text.c_str(); }
    std::string projectFolder() const override { return folder.path() + "/"; }

    void SetUp() override {
        std::filesystem::create_directories(folder / "img");
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/wall.png", 32, 32,
                                              std::vector<engine::Color4B>(32 * 32, engine::Color4B(90, 90, 90, 255))));
        ObjectFixture::SetUp();
        if (HasFatalFailure()) return;
        scene->getGravity()->setGravity(engine::Vec2(0, -1));
    }

    static engine::Rect wallBox(const zerv::Object* object) {
        std::vector<zerv::Vertex4> areas;
        object->getTimelineList(0, areas);
        return areas.empty() ? engine::Rect() : areas.front().getRect();
    }

    platform_test::TempFolder folder;
    const std::string text = shapeProject(GetParam());
    // Catches the load's warnings too.
    objecttest::LogCapture log;
};

TEST_P(TileShapeLandingTest, ObjectsOfEveryGroupLandOnAFloorInTheLowerHalf) {
    // The groups without a bit are named at load.
    EXPECT_TRUE(log.contains(R"("objectGroup" lists 41 groups)")) << log.all();
    EXPECT_TRUE(log.contains(R"(object 2 "o2": "group" -1 is outside 0 to 31)")) << log.all();
    EXPECT_TRUE(log.contains(R"(object 3 "o3": "group" 40 is outside 0 to 31)")) << log.all();

    // All three start in one spot: only walls of objects that name each
    // other's group could keep them apart.
    std::vector<zerv::Object*> objects;
    for (int id : {FALLER, STRAY, FAR}) {
        zerv::Object* made = make(id, engine::Vec2(200, 100));
        ASSERT_TRUE(made && made->getPlayer()) << id;
        objects.push_back(made);
    }
    for (int frame = 0; frame < 240; ++frame) layer->update(kFrame);
    for (const zerv::Object* landed : objects) {
        SCOPED_TRACE(static_cast<int>(landed->getObjectData()->getGroup()));
        const engine::Rect box = wallBox(landed);
        EXPECT_NEAR(box.getMinY(), kFloorHeight, 0.01f) << "the floor holds it";
        EXPECT_NEAR(box.getMinX(), wallBox(objects.front()).getMinX(), 0.01f) << "no object pushed it aside";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TileShapeLandingTest,
                         ::testing::Values(Shape{32, 32}, Shape{32, 16}, Shape{16, 32}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
