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
