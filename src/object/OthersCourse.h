#pragma once

#include <cstdint>
#include <vector>

#include "data/OthersCourseData.h"
#include "data/SceneData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace zerv {

class ObjectCourseMove;

// A course placed in a scene (a line, a curve or a circle) that objects and
// cameras move along. The scene makes one per course part and keeps them in
// its course list, found by part id. The path is sampled once, at creation,
// into a list of course points joined by straight pieces; a mover's progress
// is a distance from the first point, kept in its ObjectCourseMove.
//
// The course draws nothing; it is a node only so that the scene owns it.
class OthersCourse : public engine::Node {
public:
    enum class EnumCourseType : int { Base = 0, Line = 1, Curve = 2, Circle = 3, Loop = 4 };

    // One sample of the path: the data point whose piece it starts, the
    // following data point, its distances to its neighbours and its
    // position in engine coordinates (y up).
    class CoursePoint : public engine::Ref {
    public:
        static engine::RefPtr<CoursePoint> create();

        int getPointId() const { return _pointId; }
        void setPointId(int id) { _pointId = id; }
        int getNextPointId() const { return _nextPointId; }
        void setNextPointId(int id) { _nextPointId = id; }
        float getLengthToNext() const { return _lengthToNext; }
        void setLengthToNext(float length) { _lengthToNext = length; }
        float getLengthFromPrev() const { return _lengthFromPrev; }
        void setLengthFromPrev(float length) { _lengthFromPrev = length; }
        const engine::Vec2& getPosition() const { return _position; }
        void setPosition(const engine::Vec2& position) { _position = position; }

    private:
        int _pointId = -1;
        int _nextPointId = -1;
        float _lengthToNext = 0.0f;
        float _lengthFromPrev = 0.0f;
        engine::Vec2 _position;
    };
    using CoursePointList = std::vector<engine::RefPtr<CoursePoint>>;

    // Runs the switch and variable changes of every data point with that id.
    virtual void changeSwitchVariable(int pointId);
    // The speed (pixels a frame) of the data point with that id; 0 for none.
    virtual float getMoveSpeed(int pointId) const;
    // The data point with that id; null for none.
    virtual const data::OthersData::Point* getPoint(int pointId) const;
    virtual EnumCourseType getCourseType() const { return EnumCourseType::Base; }

    // The scene part id of the course.
    int getId() const { return _id; }
    const CoursePointList& getCoursePointList() const { return _coursePointList; }
    void setCoursePointList(CoursePointList points) { _coursePointList = std::move(points); }
    float getLength() const { return _length; }
    bool getLoopUnlimited() const { return _loopUnlimited; }
    int getLoopCount() const { return _loopCount; }
    // At the end the mover turns back instead of looping.
    bool getReverseMove() const { return _reverseMove; }
    // The path is closed: the last course point lies on the first.
    bool getConnectEndStart() const { return _connectEndStart; }
    // Shared by every mover of the course: set whenever a mover reaches a
    // new point, cleared once that point's switch lets it go.
    bool getPausedBySwitch() const { return _pausedBySwitch; }
    virtual void setPausedBySwitch(bool paused) { _pausedBySwitch = paused; }

    data::OthersCourseData* getCourseData() const { return _courseData.get(); }
    data::SceneData* getSceneData() const { return _sceneData.get(); }

    // Advances the mover by its current point's speed x frames and returns
    // its new position (engine coordinates). A single call may pass several
    // points, wrap round and turn back. warped: the position jumped from the
    // end of an open course back to its start.
    virtual engine::Vec2 moveCourse(ObjectCourseMove* mover, float frames, bool& warped);
    // The first course point of the mover's current point; zero for none.
    engine::Vec2 getStartPointPos(const ObjectCourseMove* mover) const;
    // Recomputes the piece lengths and the whole length.
    void CalcLength();
    bool checkLoop(int loops) const { return _loopUnlimited || loops < _loopCount; }

protected:
    OthersCourse() = default;
    bool initCourse(int id, data::OthersCourseData* courseData, data::SceneData* sceneData);
    // Takes the loop settings of the record (endReverseMove turns back).
    void setLoopSettings(bool loopUnlimited, int loopCount, bool reverseMove, bool connectEndStart);
    // Appends a course point at a scene position.
    void addCoursePoint(int pointId, int nextPointId, const engine::Vec2& scenePosition);
    // The reverse direction a mover takes from its first call on.
    virtual bool getStartReverseCourse() const { return false; }

    // The index of the first course point of that data point; -1 for none.
    int findCoursePoint(int pointId) const;
    // Where the path is at distance d, going forwards; k receives the
    // course point whose piece holds d (-1 when none does, the position
    // then zero).
    engine::Vec2 positionForward(float d, int& k) const;
    // The same going backwards; p receives the point the piece starts at.
    engine::Vec2 positionBackward(float d, int& k, int& p) const;
    // The nearest distance past d (before d, going backwards) at which the
    // walk names another point; the length (0) when there is none.
    // index: the course point there (-1 for none).
    struct PointChange {
        int index;
        float at;
    };
    PointChange nextPointChange(float d) const;
    PointChange previousPointChange(float d) const;

private:
    // Interpolates between two course points (the value of a when both
    // agree on an axis).
    static engine::Vec2 interpolate(const engine::Vec2& a, const engine::Vec2& b, float t);

    int _id = -1;
    engine::RefPtr<data::OthersCourseData> _courseData;
    engine::RefPtr<data::SceneData> _sceneData;
    CoursePointList _coursePointList;
    float _length = 0.0f;
    bool _loopUnlimited = false;
    int _loopCount = 0;
    bool _reverseMove = false;
    bool _connectEndStart = false;
    bool _pausedBySwitch = true;
};

}  // namespace zerv
