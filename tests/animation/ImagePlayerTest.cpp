/*
 * Runs ImagePlayer on a small JSON project and checks the cells it shows, the layout values it
 * passes on, its fixed frame, its pause, its search for rotation and its replaceable factory. The
 * fixture writes a real PNG sheet, builds the project from the JSON and registers it with
 * GameManager; make() then creates a player from one animation and its resource. Tests drive a
 * player with play(motion id, direction id, ...) and update(seconds), then read the player or its
 * current motion. Frame lengths are in 1/300 s, so 30 lasts 0.1 s.
 */
#include "animation/ImagePlayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "animation/AnimationMotion.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"
#include "support/PngFile.h"

namespace zerv {
namespace {

// A project with one 128 x 64 image and animations cut from it: animation 1
// uses a 4 x 2 grid (32 x 32 cells), animation 2 a grid of 0 columns and
// rows, animation 3 an image the project does not have.
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "imageList": [{"id": 1, "name": "sheet", "folder": false, "filename": "sheet.png"}],
  "animationList": [
    {"id": 1, "name": "hero", "folder": false, "type": 0, "originType": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 4, "vdivCount": 2}],
     "motionList": [
       {"id": 1, "name": "stand", "infiniteLoop": true, "directionList": [{"id": 1, "name": "right",
        "resourceInfoId": 1, "frameList": [
          {"id": 1, "frameCount300": 30, "imageTileX": 0, "imageTileY": 0, "alpha": 255, "scalingX": 100,
           "scalingY": 100, "centerX": 16, "centerY": 8, "offsetX": 4, "offsetY": 6},
          {"id": 2, "frameCount300": 30, "imageTileX": 3, "imageTileY": 0, "alpha": 255, "scalingX": 100, "scalingY": 100},
          {"id": 3, "frameCount300": 30, "imageTileX": 1, "imageTileY": 1, "alpha": 255, "scalingX": 100, "scalingY": 100},
          {"id": 4, "frameCount300": 30, "imageTileX": 3, "imageTileY": 1, "alpha": 255, "scalingX": 100, "scalingY": 100},
          {"id": 5, "frameCount300": 30, "imageTileX": 2, "imageTileY": 0, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]},
       {"id": 2, "name": "walk", "infiniteLoop": true, "directionList": [{"id": 1, "name": "right",
        "resourceInfoId": 1, "frameList": [{"id": 1, "frameCount300": 30, "imageTileX": 1, "rotation": 30}]}]}]},
    {"id": 2, "name": "flat", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 0, "vdivCount": 0}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "right", "resourceInfoId": 1,
        "frameList": [{"id": 1, "frameCount300": 30, "alpha": 200}]}]}]},
    {"id": 3, "name": "lost", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 9, "hdivCount": 4, "vdivCount": 2}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "right", "resourceInfoId": 1,
        "frameList": [{"id": 1, "frameCount300": 30, "alpha": 200, "offsetX": 3}]}]}]}
  ]
})";

// Gives each test its own image folder and a newly loaded project, with the global managers reset
// before and after.
class ImagePlayerTest : public testing::Test {
protected:
    // Resets first, so that a project or texture left by an earlier test in the same process is
    // not picked up. The sheet is on disk before the project that names it is created.
    void SetUp() override {
        purgeAll();
        // The process id and the test name keep folders apart when tests run in parallel
        // processes.
        _folder = std::filesystem::temp_directory_path() /
                  ("image-player-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_folder);
        ASSERT_TRUE(testsupport::writePngFile((_folder / "sheet.png").string(), 128, 64,
                                              std::vector<engine::Color4B>(128 * 64, engine::Color4B(255, 0, 0, 255))));
        const auto doc = animtest::parseJson(kProject);
        project = data::ProjectData::create(doc, _folder.string() + "/");
        ASSERT_TRUE(project);
        GameManager::getInstance()->setProjectData(project);
    }
    // Runs even when SetUp stops at a failed assertion. The error_code overload keeps a failed
    // removal from throwing.
    void TearDown() override {
        purgeAll();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    static void purgeAll() {
        GameManager::purge();
        engine::Director::purge();
        engine::TextureCache::destroyInstance();
    }

    // Each animation in kProject has a single resource, with id 1. The AnimationData belongs to
    // the project, so a change made to it shows in players made later in the same test.
    engine::RefPtr<ImagePlayer> make(int animationId) const {
        data::AnimationData* animation = project->getAnimationData(animationId);
        EXPECT_NE(animation, nullptr);
        return ImagePlayer::createWithAnimationData(animation, animation->getResourceInfoData(1));
    }

    // Held for the whole test, since make() takes raw AnimationData pointers from it.
    engine::RefPtr<data::ProjectData> project;

private:
    std::filesystem::path _folder;
};

TEST_F(ImagePlayerTest, FramesShowTheirGridCells) {
    auto player = make(1);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getType(), BasePlayer::Type::Image);
    player->play(1, 1, 0.0f, false, false);
    const AnimationDirection* direction = player->getCurrentAnimationMotion()->getCurrentDirection();
    ASSERT_NE(direction, nullptr);
    // A cell is 128 / 4 = 32 wide and 64 / 2 = 32 high, placed at tile * 32: the fourth frame,
    // tile (3, 1), starts at (96, 32).
    const engine::Rect expected[] = {{0, 0, 32, 32}, {96, 0, 32, 32}, {32, 32, 32, 32}, {96, 32, 32, 32}, {64, 0, 32, 32}};
    ASSERT_EQ(direction->getAnimationFrameCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const AnimationFrame* frame = direction->getAnimationFrame(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(frame->getRect().equals(expected[i]));
        ASSERT_NE(frame->getSpriteFrame(), nullptr);
        EXPECT_TRUE(frame->getSpriteFrame()->getRect().equals(expected[i]));
        // With linear filtering, pixels of neighbouring cells in the sheet could blend in at a
        // cell's edges.
        EXPECT_EQ(frame->getSpriteFrame()->getTexture()->getTexParameters().magFilter, GLenum(GL_NEAREST));
    }
    EXPECT_TRUE(player->getTextureRect().equals(expected[0])) << "play shows the first cell at once";
    // The sprite stays anchored at its top left corner although the first frame has a centre; the
    // centre goes to the control node instead, as LayoutGoesToTheCallbacks shows.
    EXPECT_EQ(player->getAnchorPoint(), engine::Vec2(0.0f, 1.0f));

    // 0.125 s is 37.5 units, past the first frame (0 to 30) and inside the second (30 to 60). The
    // update of 0 adds no time, so the second frame's cell must be the one shown.
    player->update(0.125f);
    player->update(0.0f);
    EXPECT_TRUE(player->getTextureRect().equals(expected[1]));
}

TEST_F(ImagePlayerTest, ResourcesWithoutCells) {
    {
        // No columns or rows: counted as one cell of the whole image, logged.
        std::vector<std::string> lines;
        // The sink writes to a local vector, so the previous one is put back before any assertion
        // can leave the test. Only creating the player is captured: the line is logged then, not
        // at play.
        auto previous = engine::Log::setSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
        auto player = make(2);
        engine::Log::setSink(previous);
        ASSERT_TRUE(player);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("\"flat\""), std::string::npos) << lines[0];
        player->play(1, 1, 0.0f, false, false);
        EXPECT_TRUE(player->getTextureRect().equals(engine::Rect(0, 0, 128, 64)));
    }
    {
        // An image the project lacks: no cell, but the other values play.
        auto player = make(3);
        ASSERT_TRUE(player);
        player->play(1, 1, 0.0f, false, false);
        const AnimationFrame* frame = player->getCurrentAnimationMotion()->getCurrentDirection()->getAnimationFrame(0);
        // Code using a frame must expect a null sprite frame here; the rectangle is then zero.
        EXPECT_EQ(frame->getSpriteFrame(), nullptr);
        EXPECT_TRUE(frame->getRect().equals(engine::Rect::ZERO));
        // Both values come from the frame's JSON; its missing offsetY counts as 0.
        EXPECT_EQ(player->getOpacity(), 200);
        EXPECT_EQ(player->getOffset(), engine::Vec2(3, 0));
    }
}

TEST_F(ImagePlayerTest, LayoutGoesToTheCallbacks) {
    auto player = make(1);
    ASSERT_TRUE(player);
    auto control = engine::Node::create();
    player->setControlNode(control.get());
    std::vector<engine::Vec2> positions;
    std::vector<engine::Vec2> scales;
    std::vector<float> rotations;
    // Set before play, so that the layout of the first frame is reported too.
    player->setPositionCallback([&](float x, float y) { positions.emplace_back(x, y); });
    player->setScaleCallback([&](float x, float y) { scales.emplace_back(x, y); });
    player->setRotationCallback([&](float r) { rotations.push_back(r); });

    player->play(1, 1, 0.0f, false, false);
    // Centre (16, 8) on a 32 x 32 cell.
    EXPECT_EQ(control->getAnchorPoint(), engine::Vec2(0.5f, -0.25f));
    // Origin (0, 0) for the top-left type; offset (4, 6) and centre (16, 8) y down.
    ASSERT_FALSE(positions.empty());
    // x is 0 + 4 + 16 = 20; y points up, so offset and centre are subtracted: 0 - 6 - 8 = -14.
    EXPECT_EQ(positions.back(), engine::Vec2(20.0f, -14.0f));

    positions.clear();
    // play has already set the frame's own offset (4, 6), so this is no change.
    player->setOffset(4, 6);
    EXPECT_TRUE(positions.empty()) << "the same offset again calls nothing";
    player->setOffset(5, 6);
    player->setOffset(5, 6);
    EXPECT_EQ(positions.size(), 1u);

    player->setPosition(100, 50);
    // The position is added to offset and centre: 100 + 5 + 16 = 121 and 50 - 6 - 8 = 36.
    EXPECT_EQ(positions.back(), engine::Vec2(121.0f, 36.0f));
    player->setScale(2.0f, 3.0f);
    // The frame's scaling of 100 is a percentage, a factor of 1, so the player's scale arrives
    // unchanged.
    EXPECT_EQ(scales.back(), engine::Vec2(2.0f, 3.0f));
    player->setRotation(10.0f);
    EXPECT_EQ(rotations.back(), 10.0f);
    // The getters return what was set, without the offset and centre that the callback's position
    // includes.
    EXPECT_EQ(player->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(player->getScaleX(), 2.0f);
    EXPECT_EQ(player->getRotation(), 10.0f);
    // The qualified calls read the fields of Node itself: with callbacks set, the layout goes to
    // them and is not applied to the sprite a second time.
    EXPECT_EQ(player->engine::Node::getPosition(), engine::Vec2::ZERO) << "the sprite's own fields stay";
    EXPECT_EQ(player->engine::Node::getRotation(), 0.0f);
}

TEST_F(ImagePlayerTest, ReleasingAFixedFrameContinuesAtItsEnd) {
    auto player = make(1);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getFixedFrame(), -1);
    EXPECT_EQ(player->getFixedFrameNo(), -1);
    player->play(1, 1, 0.0f, false, false);
    AnimationMotion* motion = player->getCurrentAnimationMotion();
    player->setFixedFrame(20);  // 100/300 s: frame 3 (90 to 120)
    // 4 matches the id of the frame lasting from 90 to 120, whereas getFrameDataNo below counts
    // from 0. With no fixed frame both getters give -1.
    EXPECT_EQ(player->getFixedFrameNo(), 4);
    // The frozen cell is given by an update of 0 (or after a frame change).
    player->update(0.0f);
    EXPECT_TRUE(player->getTextureRect().equals(engine::Rect(96, 32, 32, 32)));

    // Releasing alone is not the end of it: the play of the same motion that follows goes on from
    // the frozen frame's end, 120 / 300 = 0.4 s, rather than from the 0 it is given. The motion
    // object stays the same, so the pointer taken earlier still serves.
    player->setFixedFrame(-1);
    player->play(1, 1, 0.0f, false, false);
    EXPECT_FLOAT_EQ(motion->getPlayedFrameCount300(), 120.0f);
    EXPECT_FLOAT_EQ(motion->getElapsedTime(), 0.4f);
    EXPECT_EQ(motion->getFrameDataNo(), 4) << "the next frame follows";
    player->update(0.0f);
    // Index 4 is the fifth frame, tile (2, 0), hence x = 64.
    EXPECT_TRUE(player->getTextureRect().equals(engine::Rect(64, 0, 32, 32)));
}

TEST_F(ImagePlayerTest, PlaysKeepTheirPause) {
    auto player = make(1);
    ASSERT_TRUE(player);
    player->play(1, 1, 0.0f, false, false);
    const engine::Rect shown = player->getTextureRect();
    AnimationMotion* stand = player->getCurrentAnimationMotion();
    // The pause is a flag of the motion, not of the player, so a change of motion has to carry it
    // over.
    stand->setIgnored(true);

    player->play(99, 1, 0.0f, false, false);
    EXPECT_EQ(player->getCurrentAnimationMotion(), stand) << "an unknown motion changes nothing";
    EXPECT_TRUE(player->getTextureRect().equals(shown));
    EXPECT_TRUE(stand->getIgnored());

    // The fourth argument ends up as the new motion's getIgnoredSound.
    player->play(2, 1, 0.0f, true, false);
    AnimationMotion* walk = player->getCurrentAnimationMotion();
    EXPECT_NE(walk, stand);
    EXPECT_TRUE(walk->getIgnored()) << "the pause goes over to the new motion";
    EXPECT_FALSE(stand->getIgnored());
    EXPECT_TRUE(walk->getIgnoredSound());
    // Tells which motion and direction are current, even while paused as here.
    EXPECT_TRUE(player->isNowPlaying(2, 1));
    EXPECT_FALSE(player->isNowPlaying(1, 1));
}

TEST_F(ImagePlayerTest, HasRotationLooksAtEveryFrame) {
    // Nothing has been played, so the answer covers the whole animation and not just a current
    // motion.
    EXPECT_TRUE(make(1)->getHasRotation()) << "motion 2 turns";
    EXPECT_FALSE(make(3)->getHasRotation());
    // An animation whose only turning frame is in its own frame list.
    data::AnimationData* lost = project->getAnimationData(3);
    data::IdTable<data::FrameData> frames;
    frames.set(1, data::FrameData::create(animtest::parseJson(R"({"id": 1, "rotation": 15})")));
    // None of the motions of animation 3 turns, so only this list can change the answer. The
    // player is made anew afterwards.
    lost->setFrameList(std::move(frames));
    EXPECT_TRUE(make(3)->getHasRotation());
}

TEST_F(ImagePlayerTest, FactoryCanBeReplaced) {
    // Being static, the counter needs no capture in the lambda, but it keeps its value when the
    // test is repeated in one process, hence the reset.
    static int made = 0;
    made = 0;
    ImagePlayer::setCreateWithAnimationData([](data::AnimationData* animation, data::ResourceInfoData* resource) {
        ++made;
        // Calls the built-in creation directly; createWithAnimationData would lead back into this
        // lambda.
        return ImagePlayer::_createWithAnimationData(animation, resource);
    });
    EXPECT_TRUE(make(1));
    // Null brings back the built-in creation. The replacement is static and would otherwise stay
    // for later tests; the checks around it are EXPECT, so a failure does not skip this line.
    ImagePlayer::setCreateWithAnimationData(nullptr);
    EXPECT_TRUE(make(1));
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace zerv
