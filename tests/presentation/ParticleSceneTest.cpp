// A particle effect in a scene built from a project: the effect follows the
// hero while its particles fall onto a row of wall tiles and bounce off it;
// positions are read back every frame, then the particles are drawn.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/render/RenderTestUtil.h"
#include "../object/ObjectTestSupport.h"
#include "../platform/TestEnvironment.h"
#include "collision/Tile.h"
#include "collision/TileMap.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "presentation/ParticleGroup.h"
#include "support/GLTestWindow.h"
#include "support/PngFile.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;
using objecttest::kFrame;
using objecttest::kSceneHeight;
using zerv::ParticleGroup;

constexpr int kTile = 32;
constexpr int kRow = 10;  // the tile row: scene y 320 to 352, engine y 128 to 160
constexpr float kTileTop = kSceneHeight - kRow * kTile;
constexpr float kRadius = 4.0f;

// The object tests' project with square tiles of 32, a ground tileset, a
// row of ground tiles from x 160 to 480 on scene 1's front layer, and
// particle image 1.
std::string tiledProjectText() {
    std::string tiles;
    for (int column = 5; column < 15; ++column) {
        tiles += (tiles.empty() ? "" : ", ") + std::string("\"") + std::to_string(column) + "," +
                 std::to_string(kRow) + R"(": {"tilesetId": 1, "x": 0, "y": 0})";
    }
    std::string text = std::string("{") + R"(
  "imageList": [{"id": 9, "name": "ground", "folder": false, "filename": "img/ground.png"}],
  "animParticleImageList": [{"id": 1, "name": "dot", "folder": false}],
  "tilesetList": [{"id": 1, "name": "ground", "folder": false, "tilesetType": 3, "imageId": 9,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [15]}],)" +
                       std::string(objecttest::kProject + 1);
    const std::string height = R"("tileHeight": 16)";
    text.replace(text.find(height), height.size(), R"("tileHeight": 32)");
    const std::string empty = R"("layer1": {"name": "front", "tile": {}})";
    text.replace(text.find(empty), empty.size(), R"("layer1": {"name": "front", "tile": {)" + tiles + "}}");
    return text;
}

// Falls under strong gravity from 40 pixels below the hero, two particles
// a second of 5 s each, bouncing back at 0.75 of their speed.
const char* const kFalling = R"({"id": 1, "emitVolume": 10, "lifetime300": 1500, "loop": true, "check": true,
    "touchBound": true, "repulsion": 0.5, "gravity": 600, "gravityDirection": 180, "startSize": 8,
    "endSize": 8, "templateId": 1, "startR": 255, "startG": 255, "startB": 255, "startAlpha": 255,
    "endR": 255, "endG": 255, "endB": 255, "endAlpha": 255})";

class ParticleSceneTest : public objecttest::ObjectFixture {
protected:
    void SetUp() override {
        purgeAll();
        engine::TextureCache::destroyInstance();
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directories(folder / "img");
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/ground.png", kTile, kTile,
                                              std::vector<Color4B>(kTile * kTile, {0, 0, 255, 255})));
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/particle001.png", 8, 8,
                                              std::vector<Color4B>(8 * 8, {0, 255, 0, 255})));
        manager = GameManager::getInstance();
        rapidjson::Document doc;
        const std::string text = tiledProjectText();
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError());
        {
            objecttest::LogCapture quiet;
            project = zerv::data::ProjectData::create(doc, folder.path() + "/");
        }
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
        layer = scene->getSceneLayer(1);
        ASSERT_NE(layer, nullptr);
        hero = placedBy(*layer, objecttest::PART_HERO);
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override {
        group = nullptr;
        ObjectFixture::TearDown();
        engine::TextureCache::destroyInstance();
    }

    // Runs the group for frames and checks that no particle over the tiles
    // ever lies below their top.
    void run(int frames) {
        const zerv::Particle& emitter = *group->getLayerList()[0];
        for (int f = 0; f < frames; ++f) {
            group->update(kFrame);
            const auto& d = emitter.getParticleData();
            for (size_t i = 0; i < static_cast<size_t>(emitter.getParticleCount()); ++i) {
                const Vec2 at(d.posx[i] + d.startPosX[i], d.posy[i] + d.startPosY[i]);
                ASSERT_GE(at.y, kTileTop + kRadius - 0.05f) << "particle " << i << " at frame " << f;
                touched = touched || d.touchCount[i] < 0;
            }
        }
    }

    platform_test::TempFolder folder;
    zerv::Object* hero = nullptr;
    RefPtr<ParticleGroup> group;
    bool touched = false;
};

TEST_F(ParticleSceneTest, AnEffectFollowsTheHeroAndItsParticlesBounceOffTheTiles) {
    ASSERT_EQ(layer->getTileMapList().size(), 1u);
    ASSERT_NE(layer->getTileMapList()[0]->getTile(9, kRow), nullptr);

    ParticleGroup::DefinitionList definitions;
    rapidjson::Document doc;
    doc.Parse(kFalling);
    definitions.set(1, zerv::data::AnimeParticleData::create(doc));
    group = ParticleGroup::create(hero, 1, 1, 0, Vec2(0, 40), 0, 300, true, definitions, false, nullptr);
    ASSERT_TRUE(group);
    zerv::Particle& emitter = *group->getLayerList()[0];
    EXPECT_EQ(emitter.getParent(), hero);
    EXPECT_EQ(emitter.getTextureId(), 1);

    run(90);  // 1.5 s: the first particles have reached the tiles and bounced
    EXPECT_TRUE(touched);
    EXPECT_EQ(emitter.getPosition(), Vec2(300, kSceneHeight - 140));

    hero->setPosition(200, 100);
    run(90);
    EXPECT_EQ(emitter.getPosition(), Vec2(200, kSceneHeight - 140));
    // Particles from both places, all above the tiles.
    const auto& d = emitter.getParticleData();
    int left = 0, right = 0;
    size_t shown = 0;
    for (size_t i = 0; i < static_cast<size_t>(emitter.getParticleCount()); ++i) {
        const float x = d.posx[i] + d.startPosX[i];
        if (std::abs(x - 200.0f) < 0.01f) {
            ++left;
            shown = i;
        }
        if (std::abs(x - 300.0f) < 0.01f) ++right;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);

    // The particles as drawn: the emitter on a plain scene of the window's
    // size (the hero stands at the origin, so the places are the same).
    if (!testsupport::GLTestWindow::attach(640, 480, 640, 480)) GTEST_SKIP() << "no display for GL tests";
    const Vec2 at(d.posx[shown] + d.startPosX[shown], d.posy[shown] + d.startPosY[shown]);
    RefPtr<zerv::Particle> keep(&emitter);
    emitter.removeFromParentAndCleanup(false);
    RefPtr<engine::Scene> root = engine::Scene::create();
    root->addChild(&emitter);
    engine::Director::getInstance()->runWithScene(root.get());
    engine::Director::getInstance()->mainLoop();
    const Color4B green{0, 255, 0, 255}, black{0, 0, 0, 255};
    const Color4B pixel = testsupport::GLTestWindow::readPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_PRED2(rendertest::same, pixel, green) << rendertest::str(pixel) << " at " << at.x << ", " << at.y;
    const Color4B beside =
        testsupport::GLTestWindow::readPixel(static_cast<int>(at.x) + 50, static_cast<int>(at.y));
    EXPECT_PRED2(rendertest::same, beside, black) << rendertest::str(beside);
    root->removeAllChildren();
    engine::Director::purge();
}

}  // namespace
