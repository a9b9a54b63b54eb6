// A walker heading right through the layer's real update (movement, wall
// pass, link conditions) stops at a column of wall tiles, and its link with
// the wall-touched condition turns it round to face left.
#include <gtest/gtest.h>

#include <string>

#include "PictureFixture.h"
#include "animation/AnimationDirection.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "animation/Player.h"
#include "data/DirectionData.h"
#include "object/ObjectAction.h"
#include "scene/SceneGravity.h"

namespace objecttest {
namespace {

constexpr int WALKER = 1;
constexpr float kWallLeft = 320.0f;  // the column of tiles 10

// Walls in column 10, rows 4 to 8, of 32 x 32 tiles.
std::string wallTiles() {
    std::string tiles;
    for (int row = 4; row <= 8; ++row) {
        tiles += (tiles.empty() ? "" : ", ") + std::string("\"10,") + std::to_string(row) +
                 R"(": {"tilesetId": 1, "x": 0, "y": 0})";
    }
    return tiles;
}

// The walker walks 2 pixels a frame and turns (action 2, shown in the
// left-facing direction) once a wall touches its right side.
std::string wallProject() {
    return std::string(R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32, )") +
           pictureImageList() + R"(,
  "tilesetList": [{"id": 1, "name": "wall", "folder": false, "tilesetType": 3, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [15]}],
  "animationList": [)" +
           pictureObjectAnimation(10) + R"(],
  "objectList": [
    {"id": 1, "name": "Walker", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "horizontalMove": 2, "verticalMove": 2, "collideWithTileGroupBit": 255,
     "actionList": [{"id": 1, "name": "Walk", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100},
                    {"id": 2, "name": "Turn", "animMotionId": 1, "animDirectionId": 2, "moveSpeed": 100,
                     "upDownMoveSpeed": 100}],
     "actionLinkList": [{"id": 4, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0,
       "linkConditionList": [{"id": 6, "type": 0, "condAnd": false, "wallTouched": {"wallBit": 4}}]}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {)" +
           wallTiles() + R"(}}, "scenePartList": []}
  ]
})";
}

class ObjectWallTurnTest : public PictureFixture {
protected:
    const char* projectText() const override {
        static const std::string text = wallProject();
        return text.c_str();
    }

    static int actionOf(const zerv::Object* object) {
        const zerv::ObjectAction* action = object->getCurrentObjectAction();
        return action ? action->getId() : -1;
    }
    static int shownDirection(const zerv::Object* object) {
        const zerv::BasePlayer* base = object->getBasePlayer();
        const zerv::AnimationMotion* motion = base ? base->getCurrentAnimationMotion() : nullptr;
        const zerv::AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
        return direction && direction->getDirectionData()
                   ? static_cast<int>(direction->getDirectionData()->getId())
                   : -1;
    }
    static float rightEdge(const zerv::Object* object) {
        return object->getPlayer()->getWallVertRectCache().getMaxX();
    }
};

TEST_F(ObjectWallTurnTest, AWalkerTurnsOnTheUpdateAfterItsRightSideTouchesAWall) {
    scene->getGravity()->setGravity(engine::Vec2::ZERO);
    // Created heading right (keypad 6), its middle on row 6 of the column.
    zerv::Object* walker = make(WALKER, engine::Vec2(200, 200), 6);
    ASSERT_TRUE(walker && walker->getPlayer());
    EXPECT_EQ(actionOf(walker), 1);

    int touchedAt = -1;
    int turnedAt = -1;
    for (int frame = 0; frame < 120 && turnedAt < 0; ++frame) {
        layer->update(kFrame);
        ASSERT_LE(rightEdge(walker), kWallLeft + 0.01f) << "frame " << frame << ": inside the wall";
        if (actionOf(walker) == 2) {
            turnedAt = frame;
        } else {
            EXPECT_EQ(shownDirection(walker), 1) << "frame " << frame;
            if (touchedAt < 0 && rightEdge(walker) >= kWallLeft - 0.01f) touchedAt = frame;
        }
    }
    ASSERT_GT(touchedAt, 10) << "the walker walked up to the wall";
    EXPECT_EQ(turnedAt, touchedAt + 1);
    EXPECT_EQ(shownDirection(walker), 2);
    EXPECT_EQ(walker->getDispDirection(), 4);

    // Turned, it stays at the wall.
    for (int frame = 0; frame < 5; ++frame) layer->update(kFrame);
    EXPECT_EQ(actionOf(walker), 2);
    EXPECT_NEAR(rightEdge(walker), kWallLeft, 0.01f);
}

}  // namespace
}  // namespace objecttest
