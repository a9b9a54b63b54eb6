#pragma once

#include <atomic>
#include <vector>

#include "data/OthersLoopData.h"
#include "data/SceneData.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

class Object;
class ObjectLoopMove;
class Slope;

// A loop-the-loop placed on a scene layer: a path from a start point once
// around a circle and on to an end point, which objects ride through. The
// path is a spline through seven knots (start, the circle's bottom, right,
// top, left, bottom again, end; turned by the loop's rotation) sampled into
// 49 course points; 12 slopes, one over every four points, are the loop's
// surface while an object is not riding it.
//
// The entry tests run in the wall pass, possibly on several workers at once:
// the entry directions they refresh are atomic.
class OthersLoopCourse : public OthersCourse {
public:
    static constexpr int POINT_COUNT = 49;
    static constexpr int SLOPE_COUNT = 12;

    // Null when the record is missing.
    static engine::RefPtr<OthersLoopCourse> create(int id, data::OthersLoopData* loopData,
                                                   data::SceneData* sceneData);
    ~OthersLoopCourse() override;

    EnumCourseType getCourseType() const override { return EnumCourseType::Loop; }
    data::OthersLoopData* getLoopData() const { return _loopData.get(); }
    void setLoopData(data::OthersLoopData* loopData) { _loopData = loopData; }
    // The bounds of the sampled path and the start point, engine
    // coordinates (the layer's loop query compares them with an engine box).
    virtual engine::Rect getRect() const { return _rect; }
    // Whether the last entry test found the entering direction pointing
    // right, at the start and at the end.
    bool getMoveToRightEnter() const { return _moveToRightEnter.load(std::memory_order_relaxed); }
    bool getMoveToRightExit() const { return _moveToRightExit.load(std::memory_order_relaxed); }
    const std::vector<engine::RefPtr<Slope>>& getSlopeList() const { return _slopeList; }
    void setSlopeList(std::vector<engine::RefPtr<Slope>> slopes) { _slopeList = std::move(slopes); }

    // Whether an object whose wall areas span min to max (engine
    // coordinates, layer space) enters the loop at its start, or backwards
    // at its end: it moves along the path's first (last) piece, fast enough
    // horizontally, into the box of the first (last) four pieces.
    virtual bool checkHitEnter(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax) const;
    virtual bool checkHitExit(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax) const;
    // Whether the object's wall areas (engine coordinates) cross one of the
    // loop's slopes. On a hit, position receives the object's own position
    // (scene coordinates): the loop does not move it; upper is left alone.
    virtual bool checkHit(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax,
                          engine::Vec2& position, bool& upper) const;
    // The same with the object one more frame's move ahead.
    bool checkHitAhead(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax,
                       engine::Vec2& position, bool& upper) const;
    // Merged world rects of slopes 0 and 1, 10 and 11, and 2 to 9.
    engine::Rect getEnterCourseRect() const;
    engine::Rect getExitCourseRect() const;
    engine::Rect getCircleCourseRect() const;

    // Advances the mover by distance x time scale along the loop (backwards
    // when it runs reversed) and returns its position (engine coordinates).
    // angle: the path's direction in degrees, 0 along +x, negative while
    // climbing; end: the end (or the start, backwards) was reached.
    engine::Vec2 moveCourse(ObjectLoopMove* mover, float timeScale, float distance, float& angle, bool& end);
    using OthersCourse::moveCourse;

protected:
    OthersLoopCourse() = default;
    virtual bool init(int id, data::OthersLoopData* loopData, data::SceneData* sceneData);

private:
    bool checkEntry(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax, int from, int to,
                    int boxEnd, std::atomic<bool>& moveToRight) const;
    bool checkHitRect(Object* object, const engine::Rect& rect) const;
    engine::Rect slopeRect(int first, int last) const;

    engine::RefPtr<data::OthersLoopData> _loopData;
    engine::Rect _rect;
    mutable std::atomic<bool> _moveToRightEnter{false};
    mutable std::atomic<bool> _moveToRightExit{false};
    std::vector<engine::RefPtr<Slope>> _slopeList;
};

}  // namespace zerv
