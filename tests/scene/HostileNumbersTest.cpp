// Numbers in project.json that no game can mean, each through the project
// readers and then through scene 1 built from the project, its layers run
// for some frames: a value outside what the runtime can hold is refused at
// read with one warning naming project.json, the record and the member,
// and nothing done with what is kept is undefined (the sanitizer build
// runs this table too).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/SceneResourceList.h"
#include "data/MemberRange.h"
#include "data/ScenePartObjectData.h"
#include "object/ObjectTestSupport.h"

namespace {

using objecttest::kFrame;

struct Hostile {
    const char* name;
    // Replacements in the object tests' project, in order.
    std::vector<std::pair<std::string, std::string>> edits;
    // A line the load logs; empty: no project.json line at all.
    const char* warning;
};

const std::string kHero = R"("objectId": 1, "x": 300, "y": 100, "scalingX": 100, "scalingY": 100)";
const std::string kCrate = R"("objectId": 3, "x": 100, "y": 200)";
const std::string kSize = R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16)";
const std::string kFlow = R"("transitionFlow": {},)";
const std::string kScene = R"("initialMenuLayerId": 1,)";
const std::string kTiles = R"("layer1": {"name": "front", "tile": {}})";
const std::string kObjects = R"("objectList": [)";

const Hostile kCases[] = {
    {"FarOutside",
     {{kHero, R"("objectId": 1, "x": 1e30, "y": -1e30, "scalingX": 100, "scalingY": 100)"}},
     R"(project.json: scene part 21: "x" 1e+30 is outside)"},
    {"ScaleZero", {{kHero, R"("objectId": 1, "x": 300, "y": 100, "scalingX": 0, "scalingY": 0)"}}, ""},
    {"ScaleHuge",
     {{kHero, R"("objectId": 1, "x": 300, "y": 100, "scalingX": 1e30, "scalingY": -1e30)"}},
     R"(project.json: scene part 21: "scalingY" -1e+30 is outside)"},
    {"GravityHuge", {{kScene, R"("initialMenuLayerId": 1, "gravityAccel": 1e308,)"}},
     R"(project.json: scene 1: "gravityAccel" 1e+308 is outside)"},
    {"TileWidthIntMax",
     {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 2147483647, "tileHeight": 16)"}},
     R"(project.json: project: "tileWidth" 2147483647 is outside 1 to 4096; read as 0)"},
    {"TileWidthHuge", {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 1e308, "tileHeight": 16)"}},
     R"(project.json: project: "tileWidth" 1e+308 is outside)"},
    {"TileHeightNegative",
     {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": -16)"}},
     R"(project.json: project: "tileHeight" -16 is outside)"},
    {"TileHeightZero", {{kSize, R"("screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 0)"}},
     R"(project.json: project: "tileHeight" 0 is outside)"},
    {"PlayerCountZero", {{kFlow, R"("transitionFlow": {}, "playerCount": 0,)"}},
     R"(project.json: project: "playerCount" 0 is outside 1 to 4; read as 1)"},
    {"PlayerCountIntMin", {{kFlow, R"("transitionFlow": {}, "playerCount": -2147483648,)"}},
     R"(project.json: project: "playerCount" -2147483648 is outside)"},
    {"ObjectIdIntMax", {{kCrate, R"("objectId": 2147483647, "x": 100, "y": 200)"}}, ""},
    {"ObjectIdIntMin", {{kCrate, R"("objectId": -2147483648, "x": 100, "y": 200)"}}, ""},
    {"GroupAndIdsAtTheLimits",
     {{kObjects, R"("objectList": [{"id": 2147483647, "name": "Edge", "folder": false, "group": 0,
        "animationId": -2147483648, "initialActionId": 2147483647, "hitObjectGroupBit": -2147483648},)"}},
     ""},
    {"TileKeyRowHuge",
     {{kFlow, R"("transitionFlow": {}, "tilesetList": [{"id": 5, "name": "t", "folder": false,
        "tilesetType": 3, "imageId": 99, "horzTileCount": 12, "vertTileCount": 1, "wallSetting": [15]}],)"},
      {kTiles, R"("layer1": {"name": "front", "tile": {"0,10000000000000000000":
        {"tilesetId": 5, "x": 0, "y": 10000000000000000000}}})"}},
     ""},
    {"AreaWidthHuge", {{R"("width": 16, "height": 8)", R"("width": 1e30, "height": 8)"}},
     R"(project.json: animation area of frame 0: "width" 1e+30 is outside -1048576 to 1048576; read as 0)"},
    {"AnimationOriginIntMax", {{R"("type": 0,)", R"("type": 0, "originX": 2147483647,)"}},
     R"(project.json: animation 10: "originX" 2147483647 is outside -16777216 to 16777216; read as 0)"},
    {"FrameScaleHuge", {{R"("alpha": 255, "scalingX": 100)", R"("alpha": 255, "scalingX": 1e30)"}},
     R"(project.json: animation frame 1: "scalingX" 1e+30 is outside -100000 to 100000; read as 0)"},
    {"FrameCentreNegativeHuge", {{R"("alpha": 255,)", R"("alpha": 255, "centerY": -1e30,)"}},
     R"(project.json: animation frame 1: "centerY" -1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"MoveRestrictionIntMin", {{R"("left": 10)", R"("left": -2147483648)"}},
     R"(project.json: move restriction 1: "left" -2147483648 is outside -16777216 to 16777216; read as 0)"},
    {"LimitAreaNegativeWidth", {{kScene, R"("initialMenuLayerId": 1, "limitAreaWidth": -1,)"}},
     R"(project.json: scene 1: "limitAreaWidth" -1 is outside 0 to 16777216; read as 0)"},
    {"LimitCameraFarOutside", {{kScene, R"("initialMenuLayerId": 1, "limitCameraY": 2147483647,)"}},
     R"(project.json: scene 1: "limitCameraY" 2147483647 is outside -16777216 to 16777216; read as 0)"},
    {"LayerSpeedHuge", {{kScene, R"("initialMenuLayerId": 1, "layerMoveSpeed": [100, -1e30],)"}},
     R"(project.json: scene 1: "layerMoveSpeed"[1] -1e+30 is outside -100000 to 100000; read as 0)"},
    {"AutoScrollSpeedHuge", {{kScene, R"("initialMenuLayerId": 1, "screenAutoScrollSpeed": 1e20,)"}},
     R"(project.json: scene 1: "screenAutoScrollSpeed" 1e+20 is outside -1000000 to 1000000; read as 0)"},
    {"BulletCountIntMax",
     {{R"("name": "Crate", "folder": false,)", R"("name": "Crate", "folder": false, "fireBulletSettingFlag": true,
        "fireBulletSettingList": [{"id": 7, "name": "b", "fireBulletCount": 2147483647, "dispBulletCount": 5}],)"}},
     R"(project.json: bullet setting 7: "fireBulletCount" 2147483647 is outside 0 to 10000; read as 0)"},
    {"BulletDisplayCountNegative",
     {{R"("name": "Crate", "folder": false,)", R"("name": "Crate", "folder": false, "fireBulletSettingFlag": true,
        "fireBulletSettingList": [{"id": 7, "name": "b", "fireBulletCount": 3, "dispBulletCount": -1}],)"}},
     R"(project.json: bullet setting 7: "dispBulletCount" -1 is outside 0 to 10000; read as 0)"},
    {"PhysicsDiskNegativeHeight",
     {{R"("scenePartList": [)", R"("scenePartList": [
       {"id": 31, "partType": 1, "layerIndex": 0, "name": "ball", "priority": 2, "type": 0,
        "disk": {"coloring": true, "a": 255, "r": 220, "g": 30, "b": 30, "imageId": -1, "placementType": 0,
                 "placementX": 0, "placementY": 0, "scaling": 1, "invisible": false, "x": 60, "y": 40,
                 "width": 20, "height": -1e30, "rotation": 0, "density": 1, "mass": 1, "friction": 0.8,
                 "repulsion": 0.1}},)"}},
     R"(project.json: physics body: "height" -1e+30 is outside 0 to 1048576; record not read)"},
    {"SlopeEndFarOutside",
     {{R"("scenePartList": [)", R"("scenePartList": [
       {"id": 32, "name": "ramp", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 4,
        "slope": {"startX": 0, "startY": 300, "endX": 1e30, "endY": 200}},)"}},
     R"(project.json: slope: "endX" 1e+30 is outside -16777216 to 16777216; read as 0)"},
    {"CameraWidthNegative",
     {{R"("scenePartList": [)", R"("scenePartList": [
       {"id": 33, "name": "view", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 0, "y": 0, "width": -640, "height": 480, "followTargetType": 3, "switchObjectId": -1}},)"}},
     R"(project.json: camera: "width" -640 is outside 0 to 1048576; read as 0)"},
};

std::string projectWith(const Hostile& c) {
    std::string text = objecttest::kProject;
    for (const auto& [from, to] : c.edits) {
        const size_t at = text.find(from);
        if (at == std::string::npos) return "the test's edit does not apply: " + from;
        text.replace(at, from.size(), to);
    }
    return text;
}

class HostileNumbersTest : public objecttest::ObjectFixture, public ::testing::WithParamInterface<Hostile> {
protected:
    const char* projectText() const override { return text.c_str(); }

    const std::string text = projectWith(GetParam());
    // Catches the load's warnings too.
    objecttest::LogCapture log{objecttest::LogCapture::Filter::WarningsAndErrors};
};

TEST_P(HostileNumbersTest, IsRefusedAtReadAndRunsWithoutFault) {
    const Hostile& c = GetParam();
    if (*c.warning)
        EXPECT_EQ(log.count(c.warning), 1) << log.all();
    else
        EXPECT_FALSE(log.contains("project.json:")) << log.all();

    // What a refused placement keeps is a place a float holds exactly.
    for (const auto& entry : project->getSceneData(1)->getScenePartObjectList()) {
        EXPECT_LE(std::abs(entry.second->getX()), zerv::data::COORDINATE_LIMIT);
        EXPECT_LE(std::abs(entry.second->getY()), zerv::data::COORDINATE_LIMIT);
    }
    SceneResourceList(*project, *project->getSceneData(1)).collectSoundEffects();
    for (int frame = 0; frame < 10; ++frame) {
        for (const auto& entry : scene->getSceneLayerList()) entry.second->update(kFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, HostileNumbersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

}  // namespace
