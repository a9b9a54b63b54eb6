/*
 * Builds a throwaway animation project and loads it for each test that derives from the fixture.
 * The string functions nest: the frame and timeline lists go into each direction, and the
 * directions into the project JSON. SetUp writes the images into a temporary folder, then
 * loadProject parses the JSON against that folder and hands the result to the GameManager
 * singleton. Tests ask makePlayer for a node and pick motions and timelines by the enum values,
 * which have to equal the ids written in the JSON.
 */
#pragma once

// A small project for the display-node tests: a 64 x 32 sheet cut into two
// 32 x 32 cells (cell 0 red; cell 1 blue on its left half, green on its
// right half), a GIF and a SpriteStudio resource, and one animation using
// them all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/ProjectData.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "support/GifFile.h"
#include "support/PngFile.h"

namespace playertest {

// Each value is the id of an entry in the project's motionList, so a renumbering has to be made in
// both places.
enum Motions : int {
    STAND = 1,     // two frames of 0.2 s, cells 1 then 0, looping; directions 1 and 2 (same sheet)
    BOUNCE = 2,    // two frames of 0.2 s played forth and back; directions 1 and 2
    TURNING = 3,   // direction 1 auto-generated with y flip
    GIF = 4,       // direction 1 on the GIF
    SPRITES = 5,   // direction 1 on a SpriteStudio file
    PLAIN = 6,     // direction 1 auto-generated without y flip
    UNCUT = 7,     // direction 1 on the sheet cut into 0 x 0 cells
};

// Ids of the timelines that every direction carries, whatever its motion, because direction()
// always embeds the whole list.
enum Timelines : int {
    WALL = 10,     // 32 x 32 at the frame's top-left
    HIT = 11,      // 32 x 32 at the frame's top-left
    CONNECT = 12,  // the point (16, 16)
    // One valid keyframe at (5, 5) whose area is 0 x 0, unlike NO_AREAS, whose area list is empty.
    EMPTY_HIT = 13,
    NO_AREAS = 14,  // an attack timeline without keyframes
    ATTACK = 15,   // 8 x 4 at (2, 3)
};

inline const engine::Color4B RED(255, 0, 0, 255);
inline const engine::Color4B BLUE(0, 0, 255, 255);
inline const engine::Color4B GREEN(0, 255, 0, 255);

// Returns bare list elements without the enclosing brackets, which direction() adds. HIT is the
// only area marked as backside.
inline std::string timelines() {
    return R"(
      {"id": 10, "name": "wall", "timelineType": 0, "areaList": [
        {"frame": 0, "x": 0, "y": 0, "width": 32, "height": 32, "valid": true}]},
      {"id": 11, "name": "hit", "timelineType": 1, "areaList": [
        {"frame": 0, "x": 0, "y": 0, "width": 32, "height": 32, "valid": true, "backside": true}]},
      {"id": 12, "name": "connect", "timelineType": 3, "areaList": [
        {"frame": 0, "x": 16, "y": 16, "width": 0, "height": 0, "valid": true}]},
      {"id": 13, "name": "empty", "timelineType": 1, "areaList": [
        {"frame": 0, "x": 5, "y": 5, "width": 0, "height": 0, "valid": true}]},
      {"id": 14, "name": "none", "timelineType": 2, "areaList": []},
      {"id": 15, "name": "attack", "timelineType": 2, "areaList": [
        {"frame": 0, "x": 2, "y": 3, "width": 8, "height": 4, "valid": true}]})";
}

// Cell 1 comes first, so a player on frame 1 can be told from one showing cell 0. A count of 60 at
// 300 per second gives each frame 0.2 s.
inline std::string frames() {
    return R"({"id": 1, "frameCount300": 60, "imageTileX": 1, "alpha": 255, "r": 255, "g": 255, "b": 255, "scalingX": 100, "scalingY": 100},
              {"id": 2, "frameCount300": 60, "imageTileX": 0, "alpha": 255, "r": 255, "g": 255, "b": 255, "scalingX": 100, "scalingY": 100})";
}

inline std::string direction(int id, int resource, const std::string& extra = "") {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "d", "resourceInfoId": )" + std::to_string(resource) +
           extra + R"(, "frameList": [)" + frames() + R"(], "timelineInfoList": [)" + timelines() + "]}";
}

// gifSide is only the width and height declared for the GIF; the file on disk stays 5 x 3, so the
// default already declares 5 x 5. Resource ids 1 to 4 are the cut sheet, the GIF, the SpriteStudio
// entry and the uncut sheet.
inline std::string project(int gameType, int gifSide = 5) {
    return R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32, "gameType": )" +
           std::to_string(gameType) + R"(,
  "imageList": [{"id": 1, "name": "sheet", "folder": false, "filename": "sheet.png"},
                {"id": 2, "name": "badge", "folder": false, "filename": "badge.png"}],
  "animationOnlyList": [
    {"id": 1, "name": "gif", "folder": false, "filename": "anim.gif",
     "animationInfoList": [{"name": "a", "imageWidth": )" + std::to_string(gifSide) + R"(, "imageHeight": )" +
           std::to_string(gifSide) + R"(}]},
    {"id": 2, "name": "ss", "folder": false, "filename": "pack.sspj",
     "animationInfoList": [{"name": "a", "imageWidth": 100, "imageHeight": 20}]}],
  "animationList": [
    {"id": 1, "name": "hero", "folder": false, "type": 0, "originType": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 2, "vdivCount": 1},
                          {"id": 2, "image": false, "imageId": 1},
                          {"id": 3, "image": false, "imageId": 2},
                          {"id": 4, "image": true, "imageId": 1, "hdivCount": 0, "vdivCount": 0}],
     "motionList": [
       {"id": 1, "name": "stand", "infiniteLoop": true, "directionList": [)" +
           direction(1, 1) + ", " + direction(2, 1) + R"(]},
       {"id": 2, "name": "bounce", "infiniteLoop": true, "reversePlay": true, "directionList": [)" +
           direction(1, 1) + ", " + direction(2, 1) + R"(]},
       {"id": 3, "name": "turning", "directionList": [)" +
           direction(1, 1, R"(, "autoGeneration": true, "yFlip": true)") + R"(]},
       {"id": 4, "name": "gif", "infiniteLoop": true, "directionList": [)" + direction(1, 2) + R"(]},
       {"id": 5, "name": "ss", "directionList": [)" + direction(1, 3) + R"(]},
       {"id": 6, "name": "plain", "directionList": [)" +
           direction(1, 1, R"(, "autoGeneration": true)") + R"(]},
       {"id": 7, "name": "uncut", "directionList": [)" + direction(1, 4) + R"(]}]}]
})";
}

// The game manager holds the project written into a folder of its own.
class PlayerFixture : public ::testing::Test {
protected:
    // A failed assertion here returns at once, so the project is loaded only after all the image
    // files were written. GoogleTest still runs TearDown then.
    void SetUp() override {
        purgeAll();
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("player-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::vector<engine::Color4B> sheet(64 * 32);
        for (int y = 0; y < 32; ++y) {
            // Columns 0-31 are red, 32-47 blue and 48-63 green, in every row.
            for (int x = 0; x < 64; ++x) sheet[y * 64 + x] = x < 32 ? RED : x < 48 ? BLUE : GREEN;
        }
        ASSERT_TRUE(testsupport::writePngFile((folder / "sheet.png").string(), 64, 32, sheet));
        ASSERT_TRUE(testsupport::writePngFile((folder / "badge.png").string(), 4, 4,
                                              std::vector<engine::Color4B>(16, RED)));
        // A 5 x 3 GIF of three pictures: red, green, blue.
        std::vector<testsupport::GifImage> pictures;
        // Picture i is filled with palette index i for its 5 x 3 = 15 pixels. Index 0, white, is
        // not used by any picture.
        for (uint8_t i = 1; i <= 3; ++i) {
            testsupport::GifImage picture;
            picture.width = 5;
            picture.height = 3;
            picture.indices.assign(15, i);
            picture.delay = 10;
            pictures.push_back(picture);
        }
        ASSERT_TRUE(testsupport::writeGifFile((folder / "anim.gif").string(), 5, 3,
                                              {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, pictures));
        loadProject(0);
    }
    // The managers are purged before the folder goes. The error code overload reports a failed
    // removal there instead of throwing, and the result is dropped.
    void TearDown() override {
        purgeAll();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Run at both ends of a test, so singletons left by an earlier test in the same process don't
    // carry over into the next.
    static void purgeAll() {
        GameManager::purge();
        engine::Director::purge();
        engine::TextureCache::destroyInstance();
    }
    // A test may call this again to swap in a project with another game type or declared GIF size.
    // If creation fails, the assertion leaves only this function: the game manager isn't given the
    // new project, and the caller goes on.
    void loadProject(int gameType, int gifSide = 5) {
        const auto doc = animtest::parseJson(project(gameType, gifSide));
        projectData = zerv::data::ProjectData::create(doc, folder.string() + "/");
        ASSERT_TRUE(projectData);
        GameManager::getInstance()->setProjectData(projectData);
    }
    // Needs a loaded project. EXPECT is used because ASSERT can't return from a function with a
    // result, so a failure is recorded and the null pointer still reaches the caller.
    engine::RefPtr<zerv::Player> makePlayer() const {
        engine::RefPtr<zerv::Player> player = zerv::Player::create(projectData->getAnimationData(1));
        EXPECT_TRUE(player);
        return player;
    }

    std::filesystem::path folder;
    engine::RefPtr<zerv::data::ProjectData> projectData;
};

}  // namespace playertest
