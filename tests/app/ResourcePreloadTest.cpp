// Scene resources loaded ahead of time: the textures of a scene in the
// background through the texture cache, and its sound effects through the
// audio manager.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../scene/SceneTestSupport.h"
#include "AppTestSupport.h"
#include "RecordingAudioManager.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "scene/Scene.h"
#include "support/PngFile.h"

namespace {

using State = GameManager::EnumStateLoadResources;

// Images: tiles, hero, bullet, a GIF, a missing file, a file that is no
// image, the menu's tiles, the menu icon, the summoned object, an object
// hidden in the menu. Hero creates itself and Summon and fires Bullet,
// which creates Hero again; Summon changes into itself. Scene 1 has one
// tile playing sound effect 3 and a placed Hero, and preloads menu layer 1;
// scene 2 is empty; scene 3 shows a Bullet.
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 320, "screenHeight": 240, "tileWidth": 16, "tileHeight": 16,
  "imageList": [
    {"id": 1, "name": "tiles", "folder": false, "filename": "img/tiles.png"},
    {"id": 2, "name": "hero", "folder": false, "filename": "img/hero.png"},
    {"id": 3, "name": "bullet", "folder": false, "filename": "img/bullet.png"},
    {"id": 4, "name": "anim", "folder": false, "filename": "img/anim.gif"},
    {"id": 5, "name": "missing", "folder": false, "filename": "img/missing.png"},
    {"id": 6, "name": "broken", "folder": false, "filename": "img/broken.png"},
    {"id": 7, "name": "menu", "folder": false, "filename": "img/menu.png"},
    {"id": 8, "name": "icon", "folder": false, "filename": "img/icon.png"},
    {"id": 9, "name": "summon", "folder": false, "filename": "img/summon.png"},
    {"id": 10, "name": "hidden", "folder": false, "filename": "img/hidden.png"}],
  "tilesetList": [
    {"id": 1, "name": "field", "folder": false, "imageId": 1, "horzTileCount": 4, "vertTileCount": 2,
     "tileData": {"5": {"playSe": true, "playSeId": 3}, "0": {"playSe": true, "playSeId": 0}}},
    {"id": 2, "name": "menu", "folder": false, "imageId": 7, "horzTileCount": 1, "vertTileCount": 1}],
  "animationList": [
    {"id": 10, "name": "hero", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 2}, {"id": 2, "image": true, "imageId": 4},
                          {"id": 3, "image": true, "imageId": 5}, {"id": 4, "image": false, "imageId": 10}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [
        {"id": 1, "name": "d1", "resourceInfoId": 1,
         "frameList": [{"id": 1, "frameCount300": 30, "playSe": true, "playSeId": 4},
                       {"id": 2, "frameCount300": 30, "playSe": false, "playSeId": 9}]},
        {"id": 2, "name": "d2", "resourceInfoId": 2}, {"id": 3, "name": "d3", "resourceInfoId": 3},
        {"id": 4, "name": "d4", "resourceInfoId": 4}]}]},
    {"id": 11, "name": "bullet", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 3}],
     "motionList": [{"id": 1, "name": "fly", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1}]}]},
    {"id": 12, "name": "icon", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 8}],
     "motionList": [{"id": 1, "name": "show", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1}]}]},
    {"id": 13, "name": "summon", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 9}, {"id": 2, "image": true, "imageId": 6}],
     "motionList": [{"id": 1, "name": "m", "directionList": [{"id": 1, "name": "a", "resourceInfoId": 1},
                                                              {"id": 2, "name": "b", "resourceInfoId": 2}]}]},
    {"id": 14, "name": "hidden", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 10}],
     "motionList": [{"id": 1, "name": "m", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1}]}]}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "animationId": 10,
     "fireBulletSettingList": [{"id": 1, "name": "shot", "bulletObjectId": 2}],
     "actionList": [{"id": 1, "name": "act", "objCommandList": [
        {"id": 1, "commandType": 2, "objectCreate": {"objectId": 1}},
        {"id": 2, "commandType": 2, "objectCreate": {"objectId": 4}},
        {"id": 3, "commandType": 9, "bulletFire": {"bulletId": 1}},
        {"id": 4, "commandType": 25, "soundPlay": {"soundType": 0, "seId": 5}},
        {"id": 5, "commandType": 25, "soundPlay": {"soundType": 1, "voiceId": 6, "seId": 6}},
        {"id": 6, "commandType": 25, "ignored": true, "soundPlay": {"soundType": 0, "seId": 7}},
        {"id": 7, "commandType": 25, "soundPlay": {"soundType": 0, "seId": 0}}]}]},
    {"id": 2, "name": "Bullet", "folder": false, "animationId": 11,
     "actionList": [{"id": 1, "name": "act", "objCommandList": [
        {"id": 1, "commandType": 2, "objectCreate": {"objectId": 1}}]}]},
    {"id": 3, "name": "Icon", "folder": false, "animationId": 12},
    {"id": 4, "name": "Summon", "folder": false, "animationId": 13,
     "actionList": [{"id": 1, "name": "act", "objCommandList": [
        {"id": 1, "commandType": 3, "objectChange": {"objectId": 4}}]}]},
    {"id": 5, "name": "Hidden", "folder": false, "animationId": 14}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "preloadMenuLayerIdList": [1],
     "layer1": {"name": "front", "tile": {"0,0": {"tilesetId": 1, "x": 1, "y": 1},
                                          "1,0": {"tilesetId": 1, "x": 0, "y": 0}}},
     "scenePartList": [{"id": 20, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0,
                        "visible": true, "locked": false, "priority": 1, "objectId": 1}]},
    {"id": 2, "name": "Empty", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1},
    {"id": 3, "name": "Range", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "scenePartList": [{"id": 30, "name": "bullet", "folder": false, "partType": 0, "layerIndex": 0,
                        "visible": true, "locked": false, "priority": 1, "objectId": 2}]},
    {"id": 99999999, "name": "Menu", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "menu", "tile": {"0,0": {"tilesetId": 2, "x": 0, "y": 0}}},
     "scenePartList": [
       {"id": 40, "name": "icon", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 3},
       {"id": 41, "name": "hidden", "folder": false, "partType": 0, "layerIndex": 0, "visible": false,
        "locked": false, "priority": 1, "objectId": 5}]}]
})";

// Fixture that gives each test new singletons and a small game directory on disk. SetUp writes the
// images, parses kProject into project data and hands it to the GameManager. The tests then start
// a load, let the texture cache finish through finishLoads, and step the manager with frame to see
// its state change.
class ResourcePreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The singletons outlive a single test, so what an earlier test in the same process left
        // in them is dropped before anything is set up.
        purgeAll();
        // The trailing slash is needed: the image paths are made by plain concatenation, here and
        // in image().
        game = dir.path() + "Game/";
        // Four pixels fill one 2 x 2 picture; the same buffer serves for all the PNG files.
        const std::vector<engine::Color4B> pixels(4, engine::Color4B(10, 20, 30, 255));
        std::filesystem::create_directories(game + "img");
        // Seven of the project's ten images get a real PNG. The GIF and the broken file are
        // written below, and missing.png is not written, so that its path leads nowhere.
        for (const char* name : {"tiles", "hero", "bullet", "menu", "icon", "summon", "hidden"})
            ASSERT_TRUE(testsupport::writePngFile(game + "img/" + name + ".png", 2, 2, pixels));
        // The GIF is there on disk, so its absence from the requested paths comes from what it is
        // and not from a missing file.
        apptest::writeFile(game + "img/anim.gif", "GIF89a");
        // The broken image exists and has a .png name, so it is requested like the others and
        // fails only when the loader tries to read it.
        apptest::writeFile(game + "img/broken.png", "not an image");

        rapidjson::Document doc;
        doc.Parse(kProject);
        ASSERT_FALSE(doc.HasParseError());
        {
            // The capture lives only in this block, so messages after the project is made are not
            // swallowed.
            scenetest::LogCapture quiet;  // the minimal project lacks optional members
            project = zerv::data::ProjectData::create(doc, game);
        }
        ASSERT_TRUE(project);
        // The play data is made from the project data, so the project must be created and checked
        // before this point.
        manager = GameManager::getInstance();
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        // Installed after purgeAll, which purges the audio manager. The pointer is kept so that a
        // test can read and clear the list of preloaded sound effects.
        audio = apptest::RecordingAudioManager::install();
    }
    // Runs while the fixture's members still exist, so the singletons go before the project data
    // and the temporary directory do.
    void TearDown() override { purgeAll(); }

    static void purgeAll() {
        GameManager::purge();
        AudioManager::purge();
        engine::TextureCache::destroyInstance();
        engine::Director::purge();
    }

    // Builds the full path that serves both as the key in the manager's load list and as the
    // texture's key in the cache; image("hero.png") gives the game directory followed by
    // img/hero.png.
    std::string image(const char* name) const { return game + "img/" + name; }
    // Drops the load state of each entry and keeps the paths in an ordered set, so a comparison
    // does not depend on the order in which the scene was searched.
    std::set<std::string> requested() const {
        std::set<std::string> paths;
        for (const auto& [path, state] : manager->getLoadResources()) paths.insert(path);
        return paths;
    }
    // Lets the texture cache's loader finish and hand its results over.
    static void finishLoads() {
        engine::TextureCache* cache = engine::TextureCache::getInstance();
        // The limit keeps a loader that never finishes from hanging the test run. On a timeout the
        // function just returns, and the expectations after the call show the failure.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // No engine loop runs in these tests, so the results must be fetched by hand here. With
        // nothing pending the body is not entered at all.
        while (cache->getPendingAsyncCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            cache->processAsyncResults();
            // The short sleep leaves the processor to the loader instead of spinning on the count.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // One manager update of a sixtieth of a second. The load state moves on by a single step per
    // call, which is why the tests check it after each frame.
    void frame() { manager->update(1.0f / 60.0f); }

    apptest::TempDir dir;
    std::string game;
    engine::RefPtr<zerv::data::ProjectData> project;
    GameManager* manager = nullptr;
    apptest::RecordingAudioManager* audio = nullptr;
};

// Follows scene 1 through the whole cycle of Idle, Requested, Loaded and Idle again, and then
// through the release of its textures.
TEST_F(ResourcePreloadTest, AScenesTexturesLoadInTheBackgroundAndTheStateGoesBackToIdle) {
    EXPECT_EQ(manager->getStateLoadResouces(), State::Idle);
    // Captured before the request, so that the message about the broken image is caught whenever
    // the load reports it.
    scenetest::LogCapture log;
    manager->loadResources(1);
    EXPECT_EQ(manager->getStateLoadResouces(), State::Requested);
    // Preloaded menu tiles, scene tiles, the placed Hero and what it creates
    // and fires (each definition once), the menu's visible icon. No GIF, no
    // missing file, no image that is not shown by a resource, no hidden
    // menu object.
    EXPECT_EQ(requested(), (std::set<std::string>{image("menu.png"), image("tiles.png"), image("hero.png"),
                                                  image("summon.png"), image("broken.png"),
                                                  image("bullet.png"), image("icon.png")}));

    // A second request while loading changes nothing.
    manager->loadResources(3);
    // These are still the seven paths of scene 1. Scene 3 alone would give four (bullet, hero,
    // summon and broken), so a request that replaced the running one would show here.
    EXPECT_EQ(requested().size(), 7u);

    // Finishing the loads does not change the manager's state by itself; the update that follows
    // notices that they are done.
    finishLoads();
    frame();
    EXPECT_EQ(manager->getStateLoadResouces(), State::Loaded);
    // The file that is no image completes too, logged.
    EXPECT_TRUE(log.contains("broken.png could not be loaded"));
    // The value 1 means that a load has ended, not that it succeeded: broken.png has it too.
    // Whether a texture came out of it can be seen only in the cache, which is asked next.
    for (const auto& [path, state] : manager->getLoadResources()) EXPECT_EQ(state, 1) << path;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    EXPECT_NE(cache->getTextureForKey(image("hero.png")), nullptr);
    EXPECT_EQ(cache->getTextureForKey(image("broken.png")), nullptr);

    // Loaded lasts for one update. The next one empties the list and returns to Idle, so code that
    // waits for Loaded has to look in between.
    frame();
    EXPECT_EQ(manager->getStateLoadResouces(), State::Idle);
    EXPECT_TRUE(manager->getLoadResources().empty());

    // Releasing the scene drops its own textures; the menu's stay.
    manager->clearLoadResources(1);
    // The release takes effect here because the state is Idle again; during a load it would be
    // ignored, as a later test shows.
    EXPECT_EQ(cache->getTextureForKey(image("tiles.png")), nullptr);
    EXPECT_EQ(cache->getTextureForKey(image("hero.png")), nullptr);
    EXPECT_EQ(cache->getTextureForKey(image("bullet.png")), nullptr);
    // Menu and icon textures were requested through the scene's list of preloaded menu layers, and
    // releasing the scene leaves them for clearAllLoadResources.
    EXPECT_NE(cache->getTextureForKey(image("menu.png")), nullptr);
    EXPECT_NE(cache->getTextureForKey(image("icon.png")), nullptr);
    manager->clearAllLoadResources();
    // A count of zero also covers summon.png, which is not looked up by its key above.
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

// A scene with nothing to load goes through the same states as a full one, so callers need no
// special case for it.
TEST_F(ResourcePreloadTest, AnEmptySceneIsLoadedInTheNextFrame) {
    manager->loadResources(2);
    EXPECT_EQ(manager->getStateLoadResouces(), State::Requested);
    EXPECT_TRUE(manager->getLoadResources().empty());
    // No finishLoads is needed, since no texture is pending; the first update finds nothing to
    // wait for.
    frame();
    EXPECT_EQ(manager->getStateLoadResouces(), State::Loaded);
    frame();
    EXPECT_EQ(manager->getStateLoadResouces(), State::Idle);

    // A scene the project lacks requests nothing and leaves the state alone.
    scenetest::LogCapture log;
    manager->loadResources(77);
    EXPECT_EQ(manager->getStateLoadResouces(), State::Idle);
    EXPECT_TRUE(log.contains("no scene 77"));
}

// Calls the release between the request and the end of the load, when the state is still
// Requested.
TEST_F(ResourcePreloadTest, WhileTexturesLoadTheSceneIsNotReleased) {
    manager->loadResources(3);
    manager->clearLoadResources(3);
    finishLoads();
    // The bullet's texture has arrived and stays in the cache, so the early release did not take
    // effect later either.
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(image("bullet.png")), nullptr);
}

// Checks the same list by two routes: a direct call on the manager, and the creation of a scene,
// which preloads by itself.
TEST_F(ResourcePreloadTest, AScenePreloadsTheSoundEffectsOfItsTilesFramesAndCommandsWhenMade) {
    // Tile effect 3, Hero's frame effect 4 and its sound command 5; not the
    // voice, the switched-off command, id 0 or a frame that plays nothing.
    manager->preloadSceneData(project->getSceneData(1));
    // The vector comparison fixes the order and would fail on a repeated id. The tile at 0,0 uses
    // x 1, y 1 of a tileset four tiles wide, so its data is entry 1 * 4 + 1 = 5, which plays
    // effect 3; the tile at 1,0 uses entry 0, whose effect id is 0 and is left out.
    EXPECT_EQ(audio->preloadedSe, (std::vector<int>{3, 4, 5}));

    // Cleared so that the next comparison sees only what the creation of the scene asks for.
    audio->preloadedSe.clear();
    const engine::RefPtr<zerv::Scene> scene =
        zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
    ASSERT_TRUE(scene);
    EXPECT_EQ(audio->preloadedSe, (std::vector<int>{3, 4, 5}));

    audio->preloadedSe.clear();
    manager->preloadSceneData(project->getSceneData(2));
    // Scene 2 has neither tiles nor placed objects, so the recorder is not asked for anything.
    EXPECT_TRUE(audio->preloadedSe.empty());
}

}  // namespace
