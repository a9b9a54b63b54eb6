// Courses: the sampled paths of line, curve and circle courses, the walk of
// a mover along them (loops, reverse, switch holds, point changes), and the
// course move that turns it into an object's move.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/OthersCircleCourseData.h"
#include "data/OthersCurveCourseData.h"
#include "data/OthersLineCourseData.h"
#include "object/ObjectCourseMove.h"
#include "scene/Camera.h"
#include "object/ObjectMovement.h"
#include "object/OthersCircleCourse.h"
#include "object/OthersCurveCourse.h"
#include "object/OthersLineCourse.h"
#include "ObjectTestSupport.h"

namespace {

using engine::Vec2;
using objecttest::kFrame;
using objecttest::kSceneHeight;
using zerv::OthersCourse;

// Scene 1 has a rail from (100, 100) to (300, 100), run back and forth
// without end at 10 pixels a frame, a platform placed on it (part 31) and a
// camera part that follows it (part 32).
// Common switch 1 opens gated points; common variable n counts the changes
// of point n, variable 9 writes the point ids in the order they ran.
const std::string kCourseProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "switchList": [{"id": 1, "name": "gate", "folder": false, "initialValue": false}],
  "variableList": [
    {"id": 1, "name": "p1", "folder": false, "initialValue": 0},
    {"id": 2, "name": "p2", "folder": false, "initialValue": 0},
    {"id": 3, "name": "p3", "folder": false, "initialValue": 0},
    {"id": 4, "name": "p4", "folder": false, "initialValue": 0},
    {"id": 9, "name": "order", "folder": false, "initialValue": 0}],
  "objectList": [
    {"id": 3, "name": "Platform", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}},
     "scenePartList": [
       {"id": 30, "name": "rail", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 1,
        "lineCourse": {"x": 100, "y": 100, "loopCount": 1, "loopUnlimited": true, "endReverseMove": true,
          "pointList": [
            {"id": 1, "move": 10, "offsetX": 0, "offsetY": 0},
            {"id": 2, "move": 10, "offsetX": 200, "offsetY": 0}]}},
       {"id": 32, "name": "view", "folder": false, "partType": 2, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": 0, "y": 0, "width": 640, "height": 480, "followTargetType": 2,
                   "courseScenePartId": 30, "startPointId": 1, "switchObjectId": -1, "switchId": -1}},
       {"id": 31, "name": "platform", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
        "locked": false, "priority": 1, "objectId": 3, "x": 0, "y": 0, "scalingX": 100, "scalingY": 100,
        "courseScenePartId": 30, "courseStartPointId": 1}
     ]}
  ]
})";

// One assignment record as JSON text. "swtch" false makes it a variable assignment, and object id
// 0 addresses the common variables. The points below use operator 1 to add and operator 3 to
// multiply. std::to_string writes a double with six decimals (10 becomes 10.000000), which is
// still a valid JSON number.
std::string assignVariable(int variableId, int assignOperator, double value) {
    return R"({"swtch": false, "switchId": 0, "switchObjectId": 0, "switchQualifierId": 0, "switchValue": 3,
      "variableId": )" +
           std::to_string(variableId) + R"(, "variableObjectId": 0, "variableQualifierId": 0,
      "variableAssignValueType": 0, "variableAssignOperator": )" +
           std::to_string(assignOperator) + R"(, "assignValue": )" + std::to_string(value) + R"(,
      "assignVariableId": 0, "assignVariableObjectId": 0, "assignVariableQualifierId": 0,
      "randomMin": 0, "randomMax": 0, "assignScript": ""})";
}

// A point that counts its changes in variable id and appends its id to
// variable 9; gated points wait for common switch 1.
std::string point(int id, double move, int x, int y, bool gated = false) {
    std::string text = R"({"id": )" + std::to_string(id) + R"(, "move": )" + std::to_string(move) +
                       R"(, "offsetX": )" + std::to_string(x) + R"(, "offsetY": )" + std::to_string(y);
    // A point that is not gated leaves the switch keys out altogether, so it is open whatever
    // switch 1 holds.
    if (gated) text += R"(, "switchObjectId": 0, "switchQualifierId": 0, "switchId": 1)";
    // The three assignments must run in this order: count the pass, shift variable 9 one decimal
    // digit to the left, then add the id. Points 1, 2, 3 passed in turn give 1, 12, 123. The ids
    // have to be single digits for this to stay readable, and each needs a common variable of the
    // same number, which the project has for 1 to 4.
    text += R"(, "switchVariableAssignList": [)" + assignVariable(id, 1, 1) + "," + assignVariable(9, 3, 10) +
            "," + assignVariable(9, 1, id) + "]}";
    return text;
}

// Joins ready-made point records into a JSON array. No points give "[]", which the curve without
// points relies on.
std::string pointList(const std::vector<std::string>& points) {
    std::string text = "[";
    for (size_t i = 0; i < points.size(); ++i) text += (i ? "," : "") + points[i];
    return text + "]";
}

// A course record at origin (100, 100) with the given points.
std::string courseRecord(const std::vector<std::string>& points, const std::string& settings) {
    // The settings are pasted in between two commas, so they must be at least one key with its
    // value and must not begin or end with a comma. The origin counts y downwards, as the project
    // data does.
    return R"({"r": 0, "g": 0, "b": 0, "a": 255, "x": 100, "y": 100, )" + settings +
           R"(, "pointList": )" + pointList(points) + "}";
}

// A mover on its own (no object, no camera): the course keeps its progress
// in it.
class Mover : public zerv::ObjectCourseMove {
public:
    // Public, so that makeRef can build a mover without the object, course id and scene that
    // ObjectCourseMove::create takes.
    Mover() = default;
};

// Turns a scene position, y downwards, into engine coordinates, y upwards. Courses answer in
// engine coordinates, while objects and the camera target are compared in scene coordinates, so
// expectations on moveCourse go through this function and those on getPosition of an object do
// not.
Vec2 engineAt(float x, float y) { return Vec2(x, kSceneHeight - y); }

// Courses built here come from a record and scene 1's data and are driven directly through
// moveCourse. The tests of platforms and the camera use the rail of the project instead, which the
// scene looks up by its part id 30.
class CourseTest : public objecttest::ObjectFixture {
protected:
    const char* projectText() const override { return kCourseProject.c_str(); }

    // Builds a course straight from a JSON record. The name hides the base fixture's make, so
    // tests that want an object have to write ObjectFixture::make. The default id 50 is not used
    // by a part of the project's scene.
    template <typename Course, typename Data>
    engine::RefPtr<Course> make(const std::string& record, int id = 50) {
        rapidjson::Document doc;
        doc.Parse(record.c_str());
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The record is printed to show which text failed to parse.
        EXPECT_FALSE(doc.HasParseError()) << record;
        engine::RefPtr<Data> data = Data::create(doc);
        return Course::create(id, data.get(), project->getSceneData(1));
    }
    engine::RefPtr<OthersCourse> line(const std::vector<std::string>& points, const std::string& settings) {
        return make<zerv::OthersLineCourse, zerv::data::OthersLineCourseData>(courseRecord(points, settings));
    }
    // The point id is the only progress set by hand; the first moveCourse call then answers with
    // that point's position and runs its changes. Each walk needs a fresh mover, since the
    // progress lives in it.
    static engine::RefPtr<Mover> moverAt(int pointId) {
        auto mover = engine::makeRef<Mover>();
        mover->setCurrentPointId(pointId);
        return mover;
    }
    // Read from the live play data, so it shows what the points' assignments have done so far in
    // this test.
    double variable(int id) const { return manager->getPlayData()->getCommonVariableData(id)->getValue(); }
    void setGate(bool open) const { manager->getPlayData()->getCommonSwitchData(1)->setValue(open); }
};

// Checks the number of samples, the total length and the ends for each kind of course. A curve has
// 8 samples per stretch plus the last one: 3 open points make 2 stretches and 17 samples, 3 closed
// points make 3 stretches and 25.
TEST_F(CourseTest, PathsAreSampledOnceIntoCoursePoints) {
    // Right by 100, then down by 100, so the open line is 200 long.
    const std::vector<std::string> three = {point(1, 1, 0, 0), point(2, 1, 100, 0), point(3, 1, 100, 100)};
    // The offsets are all zero because the circle's shape comes from its centre and radii; the
    // points only divide it.
    const std::vector<std::string> four = {point(1, 1, 0, 0), point(2, 1, 0, 0), point(3, 1, 0, 0),
                                           point(4, 1, 0, 0)};
    const std::string open = R"("loopCount": 1, "connectEndAndStart": false)";
    const std::string closed = R"("loopCount": 1, "connectEndAndStart": true)";
    using Line = zerv::OthersLineCourse;
    using Curve = zerv::OthersCurveCourse;
    struct Case {
        const char* what;
        engine::RefPtr<OthersCourse> course;
        size_t count;
        bool endsOnStart;
    } cases[] = {
        {"open line", make<Line, zerv::data::OthersLineCourseData>(courseRecord(three, open)), 3, false},
        {"closed line: one more, back on the first",
         make<Line, zerv::data::OthersLineCourseData>(courseRecord(three, closed)), 4, true},
        {"open curve: 8n - 7", make<Curve, zerv::data::OthersCurveCourseData>(courseRecord(three, open)), 17, false},
        {"closed curve: 8n + 1", make<Curve, zerv::data::OthersCurveCourseData>(courseRecord(three, closed)), 25,
         true},
        {"curve of one point", make<Curve, zerv::data::OthersCurveCourseData>(courseRecord({point(1, 1, 5, 5)}, open)),
         1, true},
        {"curve without points", make<Curve, zerv::data::OthersCurveCourseData>(courseRecord({}, open)), 0, false},
        {"circle of four points: 8n + 1",
         make<zerv::OthersCircleCourse, zerv::data::OthersCircleCourseData>(
             R"({"x": 300, "y": 200, "radiusX": 50, "radiusY": 30, "loopCount": 1, "pointList": )" +
             pointList(four) + "}"),
         33, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.course) << c.what;
        const auto& points = c.course->getCoursePointList();
        // Fatal, because front() and back() below are undefined on a list that is unexpectedly
        // empty.
        ASSERT_EQ(points.size(), c.count) << c.what;
        // Without points there is no first or last sample to look at, only the length of zero.
        if (c.count == 0) {
            EXPECT_EQ(c.course->getLength(), 0.0f) << c.what;
            continue;
        }
        const Vec2 first = points.front()->getPosition();
        const Vec2 last = points.back()->getPosition();
        // Computed samples may miss the start by a rounding error, hence the tolerance. With a
        // single point, first and last are the same sample, so it counts as ending on its start.
        EXPECT_EQ(first.distance(last) < 1e-3f, c.endsOnStart) << c.what;
        float sum = 0.0f;
        // Each sample holds the length of the stretch after it, so the sum must be the whole
        // course. The last one has nothing after it and holds 0; on a closed course the closing
        // stretch belongs to the sample before the extra one.
        for (const auto& p : points) sum += p->getLengthToNext();
        EXPECT_FLOAT_EQ(sum, c.course->getLength()) << c.what;
        EXPECT_EQ(points.back()->getLengthToNext(), 0.0f) << c.what;
    }
    // The line's points lie at origin + offset, y turned up.
    EXPECT_EQ(cases[0].course->getCoursePointList()[2]->getPosition(), engineAt(200, 200));
    EXPECT_FLOAT_EQ(cases[0].course->getLength(), 200.0f);
    // A curve of two points is a straight line.
    auto two = make<Curve, zerv::data::OthersCurveCourseData>(
        courseRecord({point(1, 1, 0, 0), point(2, 1, 80, 40)}, open));
    ASSERT_EQ(two->getCoursePointList().size(), 9u);
    for (const auto& p : two->getCoursePointList()) {
        const Vec2 at = p->getPosition() - engineAt(100, 100);
        // The second point is 80 right and 40 down, which is -40 with y turned up, so each sample
        // must lie on the slope of -1/2.
        EXPECT_NEAR(at.y, -at.x / 2.0f, 1e-3f);
    }
    // The circle starts at its lowest point and puts point 1 at the left.
    const auto& circle = cases[6].course->getCoursePointList();
    // The lowest point is straight below the centre: x 300, and y 200 + 30 = 230 in scene
    // coordinates.
    EXPECT_NEAR(circle[0]->getPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(circle[0]->getPosition().y, kSceneHeight - 230.0f, 1e-3f);
    // Four points cut the circle into 32 steps, so sample 8 is a quarter turn on from the bottom:
    // x 300 - 50 = 250, at the height of the centre. It carries the point id 2.
    EXPECT_EQ(circle[8]->getPointId(), 2);
    EXPECT_NEAR(circle[8]->getPosition().x, 250.0f, 1e-3f);
    EXPECT_NEAR(circle[8]->getPosition().y, kSceneHeight - 200.0f, 1e-3f);
}

// Runs each course well past its end and compares where the mover rests, its loop count and how
// often each point's changes ran.
TEST_F(CourseTest, AMoverLoopsTurnsBackAndRestsByTheCoursesRounds) {
    // Point 3 has a move of 0, so a mover that has come to the end has no speed to leave it with.
    const std::vector<std::string> stopAtEnd = {point(1, 10, 0, 0), point(2, 10, 100, 0), point(3, 0, 200, 0)};
    const std::vector<std::string> steady = {point(1, 10, 0, 0), point(2, 10, 100, 0), point(3, 10, 200, 0)};
    struct Case {
        const char* what;
        std::vector<std::string> points;
        std::string settings;
        // The number of calls that reported a warp, that is a jump from the end back to the start.
        // Turning back is not a warp.
        int warps;
        Vec2 rest;
        bool reversed;
        int loops;
        std::vector<double> changes;  // of points 1, 2, 3
    } cases[] = {
        {"two rounds of an open line warp once; the last point's changes run at the wrap", stopAtEnd,
         R"("loopCount": 2)", 1, engineAt(300, 100), false, 2, {2, 2, 2}},
        {"one round there and back ends on the first point, still reversed", steady,
         R"("loopCount": 1, "endReverseMove": true)", 0, engineAt(100, 100), true, 1, {2, 2, 1}},
        {"no rounds: one", stopAtEnd, R"("loopCount": 0)", 0, engineAt(300, 100), false, 0, {1, 1, 1}},
        {"one round", stopAtEnd, R"("loopCount": 1)", 0, engineAt(300, 100), false, 1, {1, 1, 1}},
        {"endless rounds of a single point go nowhere", {point(1, 10, 0, 0)}, R"("loopUnlimited": true)", 0,
         engineAt(100, 100), false, 0, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The counters live in play data shared by all cases, so they must start from 0 each time.
        // Variable 9 keeps growing, but is not read in this test.
        for (int id = 1; id <= 3; ++id) manager->getPlayData()->getCommonVariableData(id)->setValue(0);
        auto course = line(c.points, c.settings);
        auto mover = moverAt(1);
        int warps = 0;
        Vec2 at;
        // 200 frames: the trips take at most 50, the rest must not run any
        // point's changes again.
        for (int frame = 0; frame < 200; ++frame) {
            // Cleared for every call, so that an earlier warp is not counted again.
            bool warped = false;
            at = course->moveCourse(mover.get(), 1.0f, warped);
            warps += warped;
        }
        EXPECT_EQ(warps, c.warps) << c.what;
        EXPECT_EQ(at, c.rest) << c.what;
        EXPECT_EQ(mover->getReverseMove(), c.reversed) << c.what;
        EXPECT_EQ(mover->getLoopCount(), c.loops) << c.what;
        // The extra parentheses keep the macro from splitting the braced list at its commas. There
        // and back gives 2, 2, 1: points 1 and 2 are passed both ways, the turning point once.
        EXPECT_EQ((std::vector<double>{variable(1), variable(2), variable(3)}), c.changes) << c.what;
    }
}

// The step is far longer than the course, so points 2, 3 and 4 all have to be handled within one
// call.
TEST_F(CourseTest, OneLongStepPassesEveryPointAndRunsEachOnceInOrder) {
    auto course = line({point(1, 1000, 0, 0), point(2, 10, 50, 0), point(3, 10, 100, 0), point(4, 10, 150, 0)},
                       R"("loopCount": 1)");
    auto mover = moverAt(1);
    bool warped = false;
    EXPECT_EQ(course->moveCourse(mover.get(), 1.0f, warped), engineAt(100, 100));  // the first call: the start
    EXPECT_EQ(variable(9), 1.0);
    // The step keeps point 1's speed for its whole length and stops at the end of the course, 100
    // + 150 = 250. Changing to point 2's speed of 10 on the way would leave the mover about 60
    // along.
    EXPECT_EQ(course->moveCourse(mover.get(), 1.0f, warped), engineAt(250, 100));
    // Digits in rising order prove that no point was skipped, repeated or run out of turn: 1, 12,
    // 123, 1234.
    EXPECT_EQ(variable(9), 1234.0);
    // The stored distance is cut to the course's length as well; it does not keep the 1000 of the
    // step.
    EXPECT_FLOAT_EQ(mover->getMoveDist(), 150.0f);
}

// Two movers share one course at different distances, which shows that the progress is kept per
// mover and the pause in the course.
TEST_F(CourseTest, ASwitchedOffPointHoldsEveryMoverOfTheCourse) {
    // Every point is gated; the switch starts on.
    auto course = line({point(1, 10, 0, 0, true), point(2, 10, 100, 0, true), point(3, 10, 200, 0, true)},
                       R"("loopCount": 1)");
    // The project starts switch 1 off, and even the first point is gated, so it has to be on
    // before the first call.
    setGate(true);
    auto ahead = moverAt(1);
    auto behind = moverAt(1);
    bool warped = false;
    for (int frame = 0; frame < 10; ++frame) course->moveCourse(ahead.get(), 1.0f, warped);  // 90 along
    course->moveCourse(behind.get(), 1.0f, warped);
    course->moveCourse(behind.get(), 1.0f, warped);  // 10 along, still on point 1
    setGate(false);
    for (int frame = 0; frame < 5; ++frame) {
        // From 90 along, the next 10 pixels reach point 2 at 100, where the closed gate holds the
        // mover. The mover behind is shown at point 1, although its stored distance stays 10.
        EXPECT_EQ(course->moveCourse(ahead.get(), 1.0f, warped), engineAt(200, 100)) << frame;  // at point 2
        EXPECT_EQ(course->moveCourse(behind.get(), 1.0f, warped), engineAt(100, 100)) << frame;  // at point 1
    }
    EXPECT_EQ(ahead->getCurrentPointId(), 2);
    EXPECT_TRUE(course->getPausedBySwitch());
    setGate(true);
    // Released, each goes on from its stored distance.
    EXPECT_EQ(course->moveCourse(ahead.get(), 1.0f, warped), engineAt(210, 100));
    // 10 stored plus 10 for this call gives 120, so the mover goes from 100 to 120 in a single
    // call.
    EXPECT_EQ(course->moveCourse(behind.get(), 1.0f, warped), engineAt(120, 100));
    EXPECT_FALSE(course->getPausedBySwitch());
}

// Compares the move that the course asks for with the distance the object really covers, including
// courses and start points that cannot be found.
TEST_F(CourseTest, TheCourseMoveTurnsTheCourseIntoTheObjectsMove) {
    struct Case {
        const char* what;
        int courseId;
        int startPointId;
        float timeScale;
        bool moves;
        float perFrame;
        int logLines;
    } cases[] = {
        {"10 pixels a frame", 30, 1, 1.0f, true, 10.0f, 0},
        {"half the time scale, half the advance", 30, 1, 0.5f, true, 5.0f, 0},
        {"a course the scene lacks", 99, 1, 1.0f, false, 0.0f, 0},
        {"a start point the course lacks: one log line", 30, 7, 1.0f, false, 0.0f, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, opened before the mover is made, so that the count covers
        // its creation and every update and nothing from the case before.
        objecttest::LogCapture log(objecttest::LogCapture::Filter::WarningsAndErrors);
        // Placed away from the rail, so that the jump to the start point can be told from staying
        // put.
        zerv::Object* platform = ObjectFixture::make(3, Vec2(40, 40));
        ASSERT_NE(platform, nullptr);
        auto mover = zerv::ObjectCourseMove::create(platform, c.courseId, c.startPointId, scene.get());
        // A mover is made even when the scene lacks the course or the course lacks the start
        // point; it then never moves its object.
        ASSERT_TRUE(mover) << c.what;
        platform->setObjectCourseMove(mover.get());
        platform->setTimeScale(c.timeScale);
        platform->update(kFrame);
        EXPECT_EQ(mover->isMoving(), c.moves) << c.what;
        // The first update puts the object on the start point at once.
        EXPECT_EQ(platform->getPosition(), c.moves ? Vec2(100, 100) : Vec2(40, 40)) << c.what;
        for (int frame = 0; frame < 3; ++frame) {
            const Vec2 before = platform->getPosition();
            platform->update(kFrame);
            EXPECT_EQ(mover->isMoving(), c.moves) << c.what;
            EXPECT_FLOAT_EQ(mover->getMove().x, c.perFrame) << c.what;
            EXPECT_FLOAT_EQ(platform->getPosition().x - before.x, c.perFrame) << c.what;
            EXPECT_FLOAT_EQ(platform->getPosition().y, c.moves ? 100.0f : 40.0f) << c.what;
        }
        // A step of no time leaves the mover not moving, so isMoving tells about the last update
        // and not whether the object has a course.
        mover->update(0.0f);
        EXPECT_FALSE(mover->isMoving()) << c.what;
        // The missing start point is reported once, not again on each of the later updates.
        EXPECT_EQ(log.count("has no point"), c.logLines) << c.what << "\n" << log.all();
    }
}

TEST_F(CourseTest, ARestoredCourseMoveGoesOnFromItsSavedState) {
    zerv::Object* platform = ObjectFixture::make(3, Vec2(150, 100));
    auto mover = zerv::ObjectCourseMove::create(platform, 30, 1, scene.get());
    auto saved = zerv::Object::CourseMoveLoadData::create();
    // Not the first update any more: a first one would put the object on the start point, as in
    // the test above, instead of going on from here.
    saved->setIsFirst(false);
    saved->setMoveDist(50.0f);
    // The mover has turned at the end, point 2, and is on its way back. Distance 50 lies on the
    // stretch that begins at index 0, and still counts from the start of the course.
    saved->setCurrentPointId(2);
    saved->setCurrentPointIdx(0);
    saved->setReverseMove(true);
    // In engine coordinates, unlike the object's own position. It has to agree with the distance
    // and with where the platform stands: 100 + 50 = 150.
    saved->setCurrentPos(engineAt(150, 100));
    mover->setup(*saved);
    platform->setObjectCourseMove(mover.get());
    platform->update(kFrame);
    // On its way back: 10 pixels towards the start, no jump.
    EXPECT_FLOAT_EQ(mover->getMoveDist(), 40.0f);
    EXPECT_EQ(platform->getPosition(), Vec2(140, 100));
    EXPECT_EQ(mover->getCurrentPos(), engineAt(140, 100));
}

// The camera part 32 follows the rail as a mover of its own: the first update gives the start
// point, the next one is 10 pixels further. The target is in scene coordinates, so y stays 100.
TEST_F(CourseTest, ACameraPartAimsAtItsCoursesScenePosition) {
    zerv::Camera* camera = scene->getCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(scene->getCurrentCameraObject(), nullptr);
    scene->updateCamera(kFrame);
    EXPECT_EQ(camera->getTargetPosition(), Vec2(100, 100));
    scene->updateCamera(kFrame);
    EXPECT_EQ(camera->getTargetPosition(), Vec2(110, 100));
}

TEST_F(CourseTest, APlacedPlatformRidesItsRailBackAndForth) {
    // Looked up by its scene part id. The part itself is placed at (0, 0), so the positions below
    // can only come from the rail.
    zerv::Object* platform = placedBy(*layer, 31);
    ASSERT_NE(platform, nullptr);
    std::vector<float> xs;
    for (int frame = 0; frame < 90; ++frame) {
        // Driven by the layer's update, as in play, and not by calling the object directly as the
        // tests above do.
        layer->update(kFrame);
        xs.push_back(platform->getPosition().x);
        ASSERT_FLOAT_EQ(platform->getPosition().y, 100.0f) << frame;
    }
    // On the start point at once, then 20 frames to each end and back.
    EXPECT_EQ(xs[0], 100.0f);
    EXPECT_EQ(xs[20], 300.0f);
    EXPECT_EQ(xs[40], 100.0f);
    // Frame 60 is in the second round, so the rail's loopUnlimited outweighs its loopCount of 1.
    EXPECT_EQ(xs[60], 300.0f);
    // Holds for the frames around each turn too: the mover neither rests at an end nor loses part
    // of a step there.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_FLOAT_EQ(std::fabs(xs[i] - xs[i - 1]), 10.0f) << i;
    EXPECT_EQ(xs[30], 200.0f);  // on its way back
    // A round takes 40 frames, so the third begins at frame 80, and the last frame, 89, is 90
    // pixels into its way out.
    EXPECT_FALSE(platform->getObjectCourseMove()->getReverseMove());  // out again since frame 80
}

}  // namespace
