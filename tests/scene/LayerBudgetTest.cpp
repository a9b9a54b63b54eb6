// What a scene's layers take, as the scene plans them before it builds
// them: the cost a layer is planned with is what it then makes (its tile
// grids, loop copies included, and its detections), a layer past the
// textures' budget is built and drawn without them, and a scene whose grids
// alone pass the budget builds none of its layers, with one line naming it. A layer's placed tiles are those of its grid, and
// count against the room the layers leave.

#include <gtest/gtest.h>

#include <string>

#include "SceneTestSupport.h"
#include "collision/CollisionDetaction.h"
#include "collision/Tile.h"
#include "scene/SceneBudget.h"
#include "scene/ViewportLightSceneLayer.h"

namespace {

using scenetest::SceneFixture;
using zerv::SceneBudget;
using zerv::SceneLayer;

class LayerBudgetTest : public SceneFixture {
protected:
    // The bytes of the layer's tile grids as made: a wall and a tile grid of
    // pointers per map.
    static int64_t gridBytes(const SceneLayer& layer) {
        int64_t bytes = 0;
        for (const auto& map : layer.getTileMapList())
            bytes += int64_t{map->getTileMapWidth()} * map->getTileMapHeiht() * 2 * sizeof(void*);
        return bytes;
    }
    int64_t detectionBytes() const {
        const auto groups = static_cast<int64_t>(project->getObjectGroup().size());
        return (1 + 3 * groups) * zerv::CollisionDetaction::bytesOfLevel(SceneLayer::DETECTION_LEVEL);
    }
};

TEST_F(LayerBudgetTest, ALayerMakesTheGridsItIsPlannedWith) {
    struct Case {
        const char* name;
        bool vertical;
        bool horizontal;
        size_t maps;
    } const cases[] = {
        {"no loop", false, false, 1},
        {"vertical loop", true, false, 3},
        {"horizontal loop", false, true, 3},
        {"both loops", true, true, 9},
    };
    zerv::data::SceneData* field = sceneData(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setVerticalLoop(c.vertical);
        field->setHorizontalLoop(c.horizontal);
        engine::RefPtr<zerv::Scene> scene = makeScene(1);
        ASSERT_TRUE(scene);
        const engine::Vec2 size = scene->getSceneSize();
        const SceneBudget::LayerCost cost =
            SceneLayer::constructionCost(*field, engine::Size(size.x, size.y), false);
        for (int id = 1; id <= 3; ++id) {
            const SceneLayer* layer = scene->getSceneLayer(id);
            ASSERT_NE(layer, nullptr) << id;
            ASSERT_EQ(layer->getTileMapList().size(), c.maps);
            // 2 x 2 screens of 640 x 480 in tiles of 32: 40 x 30 cells a map.
            EXPECT_EQ(gridBytes(*layer), int64_t(c.maps) * 40 * 30 * 16);
            EXPECT_EQ(cost.buildBytes, gridBytes(*layer) + detectionBytes() + SceneLayer::NODE_BYTES);
        }
        EXPECT_EQ(scene->getBudget()->getBuiltLayerCount(), 3);
        EXPECT_EQ(scene->getBudget()->getTexturedLayerCount(), 3);
    }
}

TEST_F(LayerBudgetTest, AMenuLayerHasNoLoopCopiesNorRenderTextures) {
    zerv::data::SceneData* menu = sceneData(zerv::data::SceneData::MENU_SCENE_ID);
    menu->setVerticalLoop(true);
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    ASSERT_TRUE(scene);
    const SceneLayer* layer = scene->getMenuLayer(1);
    ASSERT_NE(layer, nullptr);
    const SceneBudget::LayerCost cost = SceneLayer::constructionCost(*menu, engine::Size(640, 480), true);
    EXPECT_EQ(layer->getTileMapList().size(), 1u);
    EXPECT_EQ(cost.buildBytes, gridBytes(*layer) + detectionBytes() + SceneLayer::NODE_BYTES);
    EXPECT_EQ(layer->getRenderTexture(), nullptr);
    EXPECT_FALSE(layer->mayHaveRenderTexture());
}

TEST_F(LayerBudgetTest, ALayerPastTheTexturesBudgetIsBuiltAndDrawnStraight) {
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    ASSERT_TRUE(scene);
    const bool texturesMade = scene->getSceneLayer(1)->getRenderTexture() != nullptr;
    // Room for one layer's textures: layer 1 keeps them, layer 2 goes
    // without.
    {
        testsupport::WarningCapture log;
        scene->getBudget()->planRenderTextures({1, {{1, 1}, {2, 1}, {3, 1}}, {}});
        EXPECT_EQ(log.count("scene 1: layers 2 to 3 are drawn without render textures"), 1) << log.all();
    }
    engine::RefPtr<SceneLayer> front = SceneLayer::create(scene.get(), sceneData(1), 1, false, false, -1);
    engine::RefPtr<SceneLayer> middle = SceneLayer::create(scene.get(), sceneData(1), 2, false, false, -1);
    ASSERT_TRUE(front);
    ASSERT_TRUE(middle);
    EXPECT_EQ(front->getRenderTexture() != nullptr, texturesMade);
    EXPECT_EQ(middle->getRenderTexture(), nullptr);
    // Built in full otherwise, and shown by the frame's render step.
    EXPECT_EQ(middle->getTileMapList().size(), 1u);
    EXPECT_NE(middle->getCommonCollisionDetection(), nullptr);
    zerv::SceneLayer::ObjectList renderList;
    middle->updateRenderer(1.0f / 60.0f, nullptr, renderList, false);
    EXPECT_TRUE(middle->isVisible());
    EXPECT_TRUE(middle->getTileMapNode()->isVisible());
    // Darkness has no pass to go on: the viewport light makes no picture
    // for the layer.
    middle->setIsShaderColorDarkMask(true);
    engine::RefPtr<zerv::ViewportLightSceneLayer> lights = zerv::ViewportLightSceneLayer::create(middle.get(), nullptr);
    ASSERT_TRUE(lights);
    EXPECT_FALSE(lights->isSwitch());
}

// Screens of 640 x 480 in tiles of 32 hold 300 cells; 128 x 100 screens
// hold 3840000, inside the project's bound for one map, but 9 maps of a
// scene that loops both ways take 553 MB.
TEST_F(LayerBudgetTest, ASceneWhoseGridsPassTheBudgetBuildsNoneOfItsLayers) {
    std::string text = scenetest::kProject;
    const std::string screens = R"("horzScreenCount": 1, "vertScreenCount": 3)";
    text.replace(text.find(screens), screens.size(), R"("horzScreenCount": 128, "vertScreenCount": 100,
        "layer1": {"name": "a", "tile": {}}, "layer2": {"name": "b", "tile": {}})");
    project = scenetest::makeProject(text);
    ASSERT_TRUE(project);
    manager->setProjectData(project);
    manager->setPlayData(zerv::data::PlayData::create(project.get()));
    zerv::data::SceneData* wide = sceneData(2);
    ASSERT_NE(wide, nullptr);
    wide->setVerticalLoop(true);
    wide->setHorizontalLoop(true);

    testsupport::WarningCapture log;
    engine::RefPtr<zerv::Scene> scene = makeScene(2);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->getSceneLayerList().empty());
    EXPECT_EQ(scene->getBudget()->getBuiltLayerCount(), 0);
    ASSERT_EQ(log.count("scene 2: "), 1) << log.all();
    EXPECT_EQ(log.count("scene 2: layers 1 to 2 are not made: a layer takes "), 1) << log.all();
    EXPECT_EQ(log.count("and the layers of a scene may take 512 MiB"), 1) << log.all();
}

// The tiles a map made (not its tileset nodes).
size_t tilesOf(const zerv::TileMap& map) {
    size_t count = 0;
    for (const auto& node : map.getChildrenList()) count += dynamic_cast<zerv::Tile*>(node.get()) ? 1 : 0;
    return count;
}

// Scene 1 (40 x 30 cells of 32) with a tileset and the placed tiles of its
// front layer.
std::string projectWithTiles(const std::string& tiles) {
    std::string text = scenetest::kProject;
    const std::string front = R"("layer1": {"name": "front", "tile": {}})";
    text.replace(text.find(front), front.size(), R"("layer1": {"name": "front", "tile": {)" + tiles + "}}");
    const std::string flow = R"("transitionFlow": {},)";
    text.replace(text.find(flow), flow.size(), R"("transitionFlow": {}, "tilesetList": [{"id": 5, "name": "t",
        "folder": false, "tilesetType": 0, "imageId": 99, "horzTileCount": 2, "vertTileCount": 1,
        "wallSetting": [0, 0]}],)");
    return text;
}

// The lines but those of the test tileset, which has no picture.
size_t budgetLines(const testsupport::LogCapture& log) {
    size_t count = 0;
    for (const std::string& line : log.snapshot())
        count += line.find("its picture") == std::string::npos ? 1 : 0;
    return count;
}

std::string tile(const std::string& key) {
    return "\"" + key + R"(": {"tilesetId": 5, "x": 0, "y": 0})";
}

// The grid's last cell holds a tile; one past it on either side, before
// it, and a second tile on one cell are left out, with one line.
TEST_F(LayerBudgetTest, ALayerHoldsTheTilesOfItsGridOneACell) {
    std::string tiles;
    for (const char* key : {"0,0", "39,29", "40,29", "39,30", "-1,0", "0,-1", "2,1", "02,1", "2147483647,0"})
        tiles += (tiles.empty() ? "" : ", ") + tile(key);
    project = scenetest::makeProject(projectWithTiles(tiles));
    ASSERT_TRUE(project);
    manager->setProjectData(project);
    manager->setPlayData(zerv::data::PlayData::create(project.get()));
    ASSERT_EQ(project->getSceneData(1)->getLayer(1)->getTileList().size(), 9u);

    testsupport::WarningCapture log;
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    ASSERT_TRUE(scene);
    const SceneLayer* front = scene->getSceneLayer(1);
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->getTileMapList().size(), 1u);
    const zerv::TileMap& map = *front->getTileMapList().front();
    EXPECT_EQ(tilesOf(map), 3u);
    EXPECT_NE(map.getTile2(0, 0), nullptr);
    EXPECT_NE(map.getTile2(39, 29), nullptr);
    EXPECT_NE(map.getTile2(2, 1), nullptr);
    EXPECT_EQ(
        log.count("SceneLayer 1: 6 placed tiles lie outside its 40 x 30 tile grid or on a cell another tile "
                  "takes; they are left out"),
        1)
        << log.all();
    EXPECT_EQ(budgetLines(log), 1u) << log.all();
}

// The tiles fill the room the layers leave exactly: all are made. One more
// than fits: the layer keeps its first ones, and of a looping scene the
// hidden copies go without tiles first; one line each time.
TEST_F(LayerBudgetTest, PlacedTilesPastTheLayersRoomAreTheFirstOnesAndNotTheCopies) {
    project = scenetest::makeProject(projectWithTiles(tile("0,0") + ", " + tile("1,0") + ", " + tile("2,0")));
    ASSERT_TRUE(project);
    manager->setProjectData(project);
    manager->setPlayData(zerv::data::PlayData::create(project.get()));
    struct Case {
        const char* name;
        bool loops;
        int64_t roomTiles;  // the room the layers leave, in tiles
        size_t made;        // in the layer's own map
        size_t copies;      // in each hidden copy
        const char* line;
    } const cases[] = {
        {"the room filled exactly", false, 3, 3, 0, nullptr},
        {"one tile past", false, 2, 2, 0,
         "scene 1: its 3 placed tiles would take 6 KiB, more than the 4 KiB its "
         "layers have left: layers 1 (3 tiles) keep only their first 2 tiles each"},
        {"looping, filled exactly", true, 27, 3, 3, nullptr},
        {"looping, one tile past", true, 26, 3, 0,
         "scene 1: its 3 placed tiles would take 54 KiB in 9 tile maps, "
         "more than the 52 KiB its layers have left: the hidden copies "
         "around the looping scene show no tiles"},
    };
    zerv::data::SceneData* field = sceneData(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setVerticalLoop(c.loops);
        field->setHorizontalLoop(c.loops);
        engine::RefPtr<zerv::Scene> scene = makeScene(1);
        ASSERT_TRUE(scene);
        SceneBudget* budget = scene->getBudget();
        testsupport::WarningCapture log;
        budget->planLayers(1, {SceneBudget::LAYER_BYTES - c.roomTiles * SceneBudget::TILE_BYTES}, 0);
        budget->planTiles({{1, 3}}, SceneLayer::tileMapCountOf(*field, false));
        engine::RefPtr<SceneLayer> front = SceneLayer::create(scene.get(), field, 1, false, false, -1);
        ASSERT_TRUE(front);
        const auto& maps = front->getTileMapList();
        ASSERT_EQ(maps.size(), c.loops ? 9u : 1u);
        EXPECT_EQ(tilesOf(*maps[0]), c.made);
        for (size_t i = 1; i < maps.size(); ++i) EXPECT_EQ(tilesOf(*maps[i]), c.copies) << "copy " << i;
        if (c.line) {
            EXPECT_EQ(log.count(c.line), 1) << log.all();
            EXPECT_EQ(budgetLines(log), 1u) << log.all();
        } else {
            EXPECT_EQ(budgetLines(log), 0u) << log.all();
        }
        front->end();
    }
}

}  // namespace
