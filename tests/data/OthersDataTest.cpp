/*
 * Builds scene parts of the "others" kind from JSON and checks the record each one carries: line,
 * curve and circle courses, camera, slope and loop. The numeric kind selects which record is read,
 * and getPartAs then hands it out under its own type, or null when the type asked for does not
 * match. The course tests also cover how points are joined into stretches and how they are found
 * by id.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/OthersCameraData.h"
#include "data/OthersCircleCourseData.h"
#include "data/OthersCurveCourseData.h"
#include "data/OthersLineCourseData.h"
#include "data/OthersLoopData.h"
#include "data/OthersSlopeData.h"
#include "data/ScenePartOthersData.h"

namespace zerv::data {
namespace {

using test::parseJson;
using Stretch = OthersPathCourseData::Stretch;

// Puts the record under the given member name next to the fields shared by all parts. The kind and
// the member name have to agree for a record to be read, for example 1 with "lineCourse" or 3 with
// "circleCourse".
engine::RefPtr<ScenePartOthersData> othersPart(int othersType, const std::string& member,
                                               const std::string& record) {
    return ScenePartOthersData::create(parseJson(R"({"id": 1, "name": "o", "folder": false, "partType": 2,
        "layerIndex": 0, "visible": true, "locked": false, "priority": 0, "othersType": )" +
                                                 std::to_string(othersType) + R"(, ")" + member + R"(": )" +
                                                 record + "}"));
}

// A bare member without outer braces, to be spliced in as the last one of a course record. Two
// points deliberately share id 2 but differ in speed and offset, so a test can tell which of them
// a lookup returns.
const char* kThreePoints = R"("pointList": [{"id": 1, "move": 2, "offsetX": 0, "offsetY": 0},
    {"id": 2, "move": 3.5, "offsetX": 64, "offsetY": 0}, {"id": 2, "move": 9, "offsetX": 64, "offsetY": 32}])";

TEST(OthersLineCourseData, TheClosingStretchLeadsFromTheLastPointBackToTheFirst) {
    const auto part =
        othersPart(1, "lineCourse",
                   std::string(R"({"x": 100, "y": 50, "connectEndAndStart": true, )") + kThreePoints + "}");
    const auto* course = part->getPartAs<OthersLineCourseData>();
    ASSERT_NE(course, nullptr);
    // The pairs are positions in the point list, not point ids; ids could not tell the last two
    // points apart. The pair {2, 0} is the closing stretch.
    EXPECT_EQ(course->getStretches(), (std::vector<Stretch>{{0, 1}, {1, 2}, {2, 0}}));
    // Point positions are the course origin plus the point's offset, and the argument is a
    // position in the list: index 2 gives 100 + 64 = 164 and 50 + 32 = 82.
    EXPECT_EQ(course->getPointPosition(2), engine::Vec2(164, 82));
    EXPECT_EQ(course->getPointPosition(0), engine::Vec2(100, 50));

    const auto open =
        othersPart(1, "lineCourse", std::string(R"({"x": 100, "y": 50, )") + kThreePoints + "}");
    // Without "connectEndAndStart" the course stays open and the closing stretch is absent.
    EXPECT_EQ(open->getPartAs<OthersLineCourseData>()->getStretches(),
              (std::vector<Stretch>{{0, 1}, {1, 2}}));

    // One point: nothing to close.
    const auto single = othersPart(2, "curveCourse", R"({"connectEndAndStart": true,
        "pointList": [{"id": 1, "move": 1, "offsetX": 5, "offsetY": 5}]})");
    const auto* curve = single->getPartAs<OthersCurveCourseData>();
    ASSERT_NE(curve, nullptr);
    // Asking a curve part for a line course gives null, even though both are courses with the same
    // point list.
    EXPECT_EQ(single->getPartAs<OthersLineCourseData>(), nullptr);
    EXPECT_TRUE(curve->getStretches().empty());
}

// Covers what the courses do with out-of-range colours and repeated point ids. For the colours,
// 300 is 256 + 44 and reads as 44, -1 reads as 255, and 256 reads as 0.
TEST(OthersCourseData, ColoursKeepTheirLowBitsAndPointsAreFoundById) {
    const auto part = othersPart(1, "lineCourse",
                                 std::string(R"({"r": 300, "g": -1, "b": 255, "a": 256,
        "loopCount": 2, "loopUnlimited": true, "endReverseMove": true, )") +
                                     kThreePoints + "}");
    const auto* course = part->getPartAs<OthersLineCourseData>();
    EXPECT_EQ(course->getR(), 44);
    EXPECT_EQ(course->getG(), 255);
    EXPECT_EQ(course->getB(), 255);
    EXPECT_EQ(course->getA(), 0);
    EXPECT_EQ(course->getLoopCount(), 2);
    EXPECT_TRUE(course->getLoopUnlimited());
    EXPECT_TRUE(course->getEndReverseMove());
    // The first point with an id counts; a missing id has no point and speed 0.
    EXPECT_EQ(course->getPointMove(2), 3.5);
    // An offset of 0 again marks the first point with id 2; the second one has 32.
    EXPECT_EQ(course->findPoint(2)->getOffsetY(), 0);
    EXPECT_EQ(course->findPoint(5), nullptr);
    EXPECT_EQ(course->getPointMove(5), 0.0);
}

// A point may carry a switch address and a list of assignments, and the two are independent: the
// first point has assignments but no address of its own.
TEST(OthersDataPoint, ReadsItsSwitchAndAssignments) {
    const auto point =
        OthersData::Point::create(parseJson(R"({"id": 4, "move": 1.5, "offsetX": 3, "offsetY": -2,
        "switchVariableAssignList": [
            {"swtch": true, "switchId": 5, "switchObjectId": 0, "switchQualifierId": 0, "switchValue": 1,
             "variableId": 0, "variableObjectId": 0, "variableQualifierId": 0, "variableAssignValueType": 0,
             "variableAssignOperator": 0, "assignValue": 0, "assignVariableId": 0, "assignVariableObjectId": 0,
             "assignVariableQualifierId": 0, "randomMin": 0, "randomMax": 0, "assignScript": ""},
            {"swtch": true}]})"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getOffsetY(), -2);
    // Without a switch address the point has -1 each.
    EXPECT_EQ(point->getSwitchId(), -1);
    EXPECT_EQ(point->getSwitchObjectId(), -1);
    EXPECT_EQ(point->getSwitchQualifierId(), -1);
    // The incomplete assignment is left out.
    ASSERT_EQ(point->getSwitchVariableAssignList().size(), 1u);
    EXPECT_EQ(point->getSwitchVariableAssignList()[0]->getSwitchId(), 5);

    // This point has neither id nor speed and is still made. Its qualifier of -2 comes back
    // unchanged, so negative numbers in a switch address are kept.
    const auto withSwitch = OthersData::Point::create(
        parseJson(R"({"switchId": 3, "switchObjectId": 0, "switchQualifierId": -2})"));
    EXPECT_EQ(withSwitch->getSwitchId(), 3);
    EXPECT_EQ(withSwitch->getSwitchQualifierId(), -2);
}

// The direction flag is off unless the file sets it. The colour 511 is 256 + 255 and reads as 255,
// the same masking as on the line course, and point speeds are again found by id.
TEST(OthersCircleCourseData, RunsClockwiseUnlessReversed) {
    const auto clockwise = othersPart(3, "circleCourse", R"({"x": 10, "y": 20, "radiusX": 30, "radiusY": 40,
        "r": 511, "pointList": [{"id": 1, "move": 2}]})");
    const auto* circle = clockwise->getPartAs<OthersCircleCourseData>();
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->getReverseCourse());
    EXPECT_EQ(circle->getRadiusY(), 40);
    EXPECT_EQ(circle->getR(), 255);
    EXPECT_EQ(circle->getPointMove(1), 2);
    const auto reversed = othersPart(3, "circleCourse", R"({"reverseCourse": true})");
    EXPECT_TRUE(reversed->getPartAs<OthersCircleCourseData>()->getReverseCourse());
}

// Reads one record each for kinds 0, 4 and 5, and ends with a kind that has no record.
TEST(OthersCameraSlopeAndLoop, ReadTheirMembers) {
    const auto camera =
        othersPart(0, "camera", R"({"initialPlayerPosition": true, "x": 1, "y": 2, "width": 320,
        "height": 240, "followTargetType": 2, "objectId": 5, "courseScenePartId": 6, "startPointId": 7,
        "scrollToShowAllPlayers": true, "scaleToShowAllPlayers": false, "maxScaling": 1.5, "switchObjectId": 0,
        "switchQualifierId": -1, "switchId": 9})");
    const auto* cam = camera->getPartAs<OthersCameraData>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(camera->getOthersType(), ScenePartOthersData::OthersType::Camera);
    EXPECT_TRUE(cam->getInitialPlayerPosition());
    // The file's number 2 stands for following a course.
    EXPECT_EQ(cam->getFollowTargetType(), OthersCameraData::EnumFollowTargetType::Course);
    EXPECT_EQ(cam->getStartPointId(), 7);
    EXPECT_EQ(cam->getMaxScaling(), 1.5);
    EXPECT_EQ(cam->getSwitchId(), 9);

    const auto slope = othersPart(4, "slope", R"({"startX": 1, "startY": 2, "endX": 3, "endY": 4,
        "passableFromUpper": true, "objectGroupBit": 5, "hpChanged": true, "hpChange": -10,
        "triggerPeriodically": true, "triggerPeriod": 0.5, "gravityEffectChange": 3, "physicsFriction": 0.2})");
    const auto* s = slope->getPartAs<OthersSlopeData>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getEndY(), 4);
    EXPECT_TRUE(s->getPassableFromUpper());
    // A flag left out of the record reads as false; the loop's right-hand flag below behaves the
    // same way.
    EXPECT_FALSE(s->getPassableFromLower());
    EXPECT_EQ(s->getObjectGroupBit(), 5);
    EXPECT_EQ(s->getHpChange(), -10);
    EXPECT_TRUE(s->getTriggerPeriodically());
    EXPECT_EQ(s->getTriggerPeriod(), 0.5);
    EXPECT_EQ(s->getGravityEffectChange(), 3);

    const auto loop = othersPart(5, "loop", R"({"x": 100, "y": 200, "rotation": 45, "radius": 64,
        "needMoveFlag": true, "needMove": 8, "disabledFromLeft": true})");
    const auto* l = loop->getPartAs<OthersLoopData>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getRotation(), 45);
    EXPECT_EQ(l->getNeedMove(), 8);
    EXPECT_TRUE(l->getDisabledFromLeft());
    EXPECT_FALSE(l->getDisabledFromRight());
    // "dispPriority" is not in the record, so the number falls back to 0.
    EXPECT_EQ(l->getDispPriority(), 0);

    // An unknown kind keeps no record.
    EXPECT_EQ(othersPart(6, "loop", "{}")->getPart(), nullptr);
}

}  // namespace
}  // namespace zerv::data
