// How many layers a scene reads, and the scene sizes the project keeps by
// the cells its layers' tile grids hold: columns in tile widths, rows in
// tile heights, as the layers make them. Each at its edge: just inside is
// read as before, just past is left out with one line.

#include <gtest/gtest.h>

#include <string>

#include "DataTestSupport.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

std::string layers(int count) {
    std::string members;
    for (int n = 1; n <= count; ++n) {
        if (n > 1) members += ", ";
        members += "\"layer" + std::to_string(n) + "\": {}";
    }
    return members;
}

TEST(SceneLayerBounds, AtMostAHundredLayersAreRead) {
    ASSERT_EQ(SceneData::MAX_LAYERS, 100);
    struct Case {
        int written;
        size_t read;
        const char* line;  // empty: no line
    } const cases[] = {
        {99, 99, ""},
        {100, 100, ""},
        {101, 100, "project.json: scene 3: \"layer101\" and the layers after it are not read: a scene has at most "
                   "100 layers"},
        {3000, 100, "project.json: scene 3: \"layer101\" and the layers after it are not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string json =
            R"({"id": 3, "name": "deep", "folder": false, "memo": "", )" + layers(c.written) + "}";
        LogCapture log;
        const auto scene = SceneData::create(parseJson(json), engine::Size(32, 32));
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getLayerList().size(), c.read);
        EXPECT_NE(scene->getLayer(static_cast<int>(c.read)), nullptr);
        EXPECT_EQ(scene->getLayer(static_cast<int>(c.read) + 1), nullptr);
        if (*c.line) {
            ASSERT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_NE(log.lines.front().find(c.line), std::string::npos) << log.lines.front();
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.all();
        }
    }
}

// Screens of 512 x 512; the grids of a layer hold at most 2^22 cells.
TEST(SceneLayerBounds, TheSceneSizeCountsTheCellsTheGridsHold) {
    struct Case {
        const char* name;
        int tileWidth;
        int tileHeight;
        int horz;
        int vert;
        const char* line;  // null: the scene is kept
    } const cases[] = {
        // 16384 x 1048576 pixels: 4 columns of 4096 by 1048576 rows of 1 are
        // 2^22 cells, just inside.
        {"wide tiles, just inside", 4096, 1, 32, 2048, nullptr},
        // 16896 pixels across need a fifth column: 5242880 cells (rows
        // counted in tile widths would have made them 1280).
        {"wide tiles, just past", 4096, 1, 33, 2048,
         "scene 7: \"horzScreenCount\" 33 and \"vertScreenCount\" 2048 make 5242880 tile cells a layer, more than "
         "4194304; the scene is refused"},
        {"tall tiles, just inside", 1, 4096, 2048, 32, nullptr},
        {"tall tiles, just past", 1, 4096, 2048, 33,
         "scene 7: \"horzScreenCount\" 2048 and \"vertScreenCount\" 33 make 5242880 tile cells a layer"},
        {"square tiles", 32, 32, 128, 256, "make 8388608 tile cells a layer"},
        {"square tiles inside", 32, 32, 64, 64, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = R"({"screenWidth": 512, "screenHeight": 512, "tileWidth": )" +
                                 std::to_string(c.tileWidth) + R"(, "tileHeight": )" + std::to_string(c.tileHeight) +
                                 R"(, "sceneList": [{"id": 7, "name": "big", "folder": false, "memo": "",
            "horzScreenCount": )" + std::to_string(c.horz) +
                                 R"(, "vertScreenCount": )" + std::to_string(c.vert) +
                                 R"(, "layer1": {"name": "a", "tile": {}}}],
            "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})";
        LogCapture log;
        const auto project = ProjectData::create(parseJson(json), "");
        ASSERT_NE(project, nullptr);
        if (!c.line) {
            EXPECT_NE(project->getSceneData(7), nullptr) << log.all();
            EXPECT_EQ(log.count("project.json:"), 0) << log.all();
            continue;
        }
        EXPECT_EQ(project->getSceneData(7), nullptr);
        EXPECT_EQ(log.count("project.json:"), 1) << log.all();
        EXPECT_EQ(log.count(c.line), 1) << log.all();
    }
}

}  // namespace
}  // namespace zerv::data
