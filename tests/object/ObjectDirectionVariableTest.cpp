// Object services with rules of their own: turning an object by writing its
// display-direction variable, the periodic HP change of a slope under game
// speed, and the snap of an object's area to the nearest tile corner.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <string>

#include "ObjectTestSupport.h"
#include "collision/Slope.h"
#include "data/DirectionData.h"
#include "data/OthersSlopeData.h"
#include "data/PlayVariableData.h"
#include "object/ObjectMovement.h"
#include "scene/SceneGameSpeed.h"

using namespace objecttest;
using zerv::Object;

namespace {

enum TurnIds : int {
    TURNER = 1,  // animated; its motion shows right (id 1) and down (id 2) only; 30 x 6 wall area
    CAR = 2,     // car steering
    TANK = 3,    // tank steering
    PLAIN = 4,   // no animation
};

// Every object faces right (90 degrees) from the start.
const char* const kTurnProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "animationList": [
    {"id": 10, "name": "turner", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [
       {"id": 1, "name": "right", "directionBit": 64, "resourceInfoId": 1,
        "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
        "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
          {"frame": 0, "x": 0, "y": 0, "width": 30, "height": 6, "valid": true}]}]},
       {"id": 2, "name": "down", "directionBit": 4, "resourceInfoId": 1,
        "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
        "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
          {"frame": 0, "x": 0, "y": 0, "width": 30, "height": 6, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Turner", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialDisplayDirectionFlag": true, "initialDisplayDirection": 90, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}]},
    {"id": 2, "name": "Car", "folder": false, "group": 1, "appearCondition": 1, "moveType": 2,
     "initialDisplayDirectionFlag": true, "initialDisplayDirection": 90, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 3, "name": "Tank", "folder": false, "group": 1, "appearCondition": 1, "moveType": 1,
     "initialDisplayDirectionFlag": true, "initialDisplayDirection": 90, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Plain", "folder": false, "group": 1, "appearCondition": 1,
     "initialDisplayDirectionFlag": true, "initialDisplayDirection": 90, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectDirectionVariableTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kTurnProject; }

    static zerv::data::PlayVariableData* direction(const Object* object) {
        return variable(object, EnumObjectSystemVariable::DisplayDirection);
    }
    // The direction record the object's player shows; -1 for none.
    static int shownRecord(const Object* object) {
        const zerv::data::DirectionData* shown =
            object->getPlayer() ? object->getPlayer()->getCurrentDirectionData() : nullptr;
        return shown ? static_cast<int>(shown->getId()) : -1;
    }
    // A script writes the variable; the object applies the write.
    static void request(Object* object, double angle) {
        direction(object)->setValue(angle);
        object->retrieveDisplayDirectionVariable();
    }
};

TEST_F(ObjectDirectionVariableTest, TheVariableReadsTheAngleOfEachDisplayDirection) {
    Object* plain = make(PLAIN);
    const struct {
        int digit;
        double angle;
    } cases[] = {{8, 0}, {9, 45}, {6, 90}, {3, 135}, {2, 180}, {1, 225}, {4, 270}, {7, 315}};
    for (const auto& c : cases) {
        plain->setDispDirection(c.digit);
        plain->updateDisplayDirectionVariable();
        EXPECT_EQ(direction(plain)->getValue(), c.angle) << c.digit;
        EXPECT_FALSE(std::signbit(direction(plain)->getValue())) << c.digit;
    }
}

TEST_F(ObjectDirectionVariableTest, AWriteTurnsTheAnimatedObjectToADirectionItsMotionShows) {
    struct Case {
        const char* name;
        double request;
        int display;   // afterwards
        int record;    // the direction record shown afterwards
        int move;      // the move direction afterwards
        double angle;  // the variable after the next write-back
    };
    const Case cases[] = {
        // One step clockwise skips down-right, which the motion cannot show.
        {"current + 1", 91, 2, 2, 2, 180},
        // Counter-clockwise all the way round to the only other direction.
        {"current - 1", 89, 2, 2, 2, 180},
        {"down", 180, 2, 2, 2, 180},
        // Left cannot be shown: the display turns, the player and the move
        // direction stay.
        {"left", 270, 4, 1, 6, 270},
        {"the current angle", 90, 6, 1, 6, 90},
        {"not a number", std::nan(""), 6, 1, 6, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* turner = make(TURNER);
        ASSERT_EQ(turner->getDispDirection(), 6);
        ASSERT_EQ(shownRecord(turner), 1);
        turner->setMoveDirection(6);
        request(turner, c.request);
        EXPECT_EQ(turner->getDispDirection(), c.display);
        EXPECT_EQ(shownRecord(turner), c.record);
        EXPECT_EQ(turner->getMoveDirection(), c.move);
        // The request stays readable until the next write-back.
        EXPECT_FALSE(direction(turner)->isExternalValue());
        if (!std::isnan(c.request)) {
            EXPECT_EQ(direction(turner)->getValue(), c.request);
        }
        turner->updateDisplayDirectionVariable();
        EXPECT_EQ(direction(turner)->getValue(), c.angle);
        turner->removeSelf(false, true);
    }
}

TEST_F(ObjectDirectionVariableTest, SteeredObjectsTurnTheirMovementAndObjectsWithoutAnimationTurnBoth) {
    struct Case {
        const char* name;
        int objectId;
        double request;
        engine::Vec2 movement;  // afterwards; (0, 0) unchanged
        int display;
        double angle;  // the variable after the next write-back
    };
    const Case cases[] = {
        {"car to 45", CAR, 45, {1, 1}, 6, 90},
        {"car one step clockwise", CAR, 91, {1, -1}, 6, 90},
        {"tank one step counter-clockwise", TANK, 89, {1, 1}, 6, 90},
        {"plain to 180", PLAIN, 180, {0, 0}, 2, 180},
        {"plain one step clockwise", PLAIN, 91, {0, 0}, 3, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* object = make(c.objectId);
        zerv::ObjectMovement* movement = object->getObjectMovement();
        ASSERT_NE(movement, nullptr);
        movement->setDirection(engine::Vec2(0, 0));
        request(object, c.request);
        EXPECT_EQ(movement->getDirection(), c.movement);
        EXPECT_EQ(object->getDispDirection(), c.display);
        if (c.objectId == PLAIN) {
            EXPECT_EQ(object->getMoveDirection(), c.display);
        }
        EXPECT_EQ(direction(object)->getValue(), c.request);
        object->updateDisplayDirectionVariable();
        EXPECT_EQ(direction(object)->getValue(), c.angle);
        object->removeSelf(false, true);
    }
}

TEST_F(ObjectDirectionVariableTest, AFrameEndsWithTheAngleOfTheNewDirection) {
    Object* turner = make(TURNER);
    direction(turner)->setValue(91);
    layer->update(kFrame);
    EXPECT_EQ(turner->getDispDirection(), 2);
    EXPECT_EQ(direction(turner)->getValue(), 180);
}

// A periodic slope under the game speed of tiles: the count of triggers
// over ten seconds of frames.
TEST_F(ObjectDirectionVariableTest, ThePeriodOfAnHpChangeRunsOnTheGameSpeedOfTiles) {
    Object* plain = make(PLAIN);
    rapidjson::Document doc;
    doc.Parse(R"({"startX": 0, "startY": 100, "endX": 64, "endY": 68, "triggerPeriodically": true,
                  "triggerPeriod": 0.5})");
    auto slopeData = zerv::data::OthersSlopeData::create(doc);
    ASSERT_TRUE(slopeData);
    auto slope = zerv::Slope::create(slopeData.get(), 1, project->getSceneData(1));
    ASSERT_TRUE(slope);
    const struct {
        float percent;
        int triggers;
    } cases[] = {{100, 20}, {50, 10}, {200, 40}};
    for (const auto& c : cases) {
        zerv::SceneGameSpeed* speed = scene->getGameSpeed();
        speed->set(zerv::SceneGameSpeed::Type::Tile, zerv::SceneGameSpeed::TargetingType::AllObjects, -1, -1,
                   std::nullopt, c.percent, -1);
        speed->update(kFrame);
        plain->refreshHpChangeTrigger();
        plain->refreshHpChangeTrigger();  // a frame off the slope starts the count again
        int triggers = 0;
        for (int frame = 0; frame < 600; ++frame) {
            plain->refreshHpChangeTrigger();
            // Two areas on the slope in one frame count once.
            triggers += plain->isHpChangeTrigger(nullptr, nullptr, slope.get(), slopeData.get());
            triggers += plain->isHpChangeTrigger(nullptr, nullptr, slope.get(), slopeData.get());
        }
        // Time adds up in single precision, so a period may end a frame
        // late.
        EXPECT_NEAR(triggers, c.triggers, 1) << c.percent;
    }
}

// The scene is as high as the screen, so tile rows count from its top.
TEST_F(ObjectDirectionVariableTest, TheNearestCornerOfTheWallAreaSnapsToTheTileGrid) {
    struct Case {
        engine::Vec2 topLeft;  // of the 30 x 6 wall area, scene coordinates
        engine::Vec2 move;
    };
    // (45, 10) is the nearest corner in the first case, (50, 10) in the
    // second.
    const Case cases[] = {{{15, 10}, {-13, -10}}, {{50, 10}, {14, -10}}, {{64, 32}, {0, 0}}};
    for (const Case& c : cases) {
        Object* turner = make(TURNER);
        engine::RefPtr<engine::Node> area = turner->getAreaNode(0);
        ASSERT_TRUE(area);
        ASSERT_EQ(area->getContentSize(), engine::Size(30, 6));
        const engine::Vec2 upperLeft =
            area->getNodeToParentTransform().transformPoint(engine::Vec2(0, area->getContentSize().height));
        const engine::Vec2 shown(upperLeft.x, kSceneHeight - upperLeft.y);
        turner->setPosition(turner->getPosition() + (c.topLeft - shown));
        const engine::Vec2 before = turner->getPosition();

        turner->absorbToTileCorners();
        const engine::Vec2 after = turner->getPosition();
        EXPECT_NEAR(after.x - before.x, c.move.x, 1e-3f) << c.topLeft.x;
        EXPECT_NEAR(after.y - before.y, c.move.y, 1e-3f) << c.topLeft.x;
        EXPECT_EQ(turner->getOldPosition(), after);
        EXPECT_NEAR(variable(turner, EnumObjectSystemVariable::X)->getValue(), after.x, 1e-3);
        EXPECT_NEAR(variable(turner, EnumObjectSystemVariable::Y)->getValue(), after.y, 1e-3);
        turner->removeSelf(false, true);
    }
    // Without areas nothing moves.
    Object* plain = make(PLAIN, engine::Vec2(45, 10));
    plain->absorbToTileCorners();
    EXPECT_EQ(plain->getPosition(), engine::Vec2(45, 10));
}

// An area scaled at run time far past what an int holds (its corners lie
// billions of pixels out) snaps by the remainders of its whole pixels: the
// object moves by less than a tile, to where a float can stand.
TEST_F(ObjectDirectionVariableTest, AFarScaledAreaSnapsByLessThanATile) {
    for (const float scale : {1e8f, -1e8f, 16777216.0f}) {
        Object* turner = make(TURNER, engine::Vec2(45, 10));
        turner->setScale(engine::Vec2(scale, scale));
        const engine::Vec2 before = turner->getPosition();
        turner->absorbToTileCorners();
        const engine::Vec2 after = turner->getPosition();
        EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y)) << scale;
        EXPECT_LE(std::fabs(after.x - before.x), 32.0f) << scale;
        EXPECT_LE(std::fabs(after.y - before.y), 32.0f) << scale;
        turner->removeSelf(false, true);
    }
}

// A project whose tiles have no width has no grid to snap to.
class ZeroTileTest : public ObjectDirectionVariableTest {
protected:
    const char* projectText() const override {
        static const std::string text = [] {
            std::string project = kTurnProject;
            project.replace(project.find("\"tileWidth\": 32"), 15, "\"tileWidth\": 0");
            return project;
        }();
        return text.c_str();
    }
};

TEST_F(ZeroTileTest, ASnapOnTilesWithoutWidthLeavesTheObjectAndSaysSo) {
    Object* turner = make(TURNER, engine::Vec2(45, 10));
    const engine::Vec2 before = turner->getPosition();
    LogCapture log;
    turner->absorbToTileCorners();
    EXPECT_EQ(turner->getPosition(), before);
    EXPECT_TRUE(log.contains("tile-corner snap")) << log.all();
}

}  // namespace
