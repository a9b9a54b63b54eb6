/*
 * Builds a loop's path and its slopes, detects objects entering or touching it, and carries riders
 * along it. Creation samples a spline into course points and lays a slope over every fourth one;
 * the entry tests then read the points, while the hit tests read the slopes. Riding keeps its
 * progress in the mover, so riders do not disturb one another. Course points are held in engine
 * coordinates, while the record, the slopes' end points and object positions are in scene
 * coordinates, so most steps convert first.
 */
#include "object/OthersLoopCourse.h"

#include <algorithm>
#include <cmath>

#include "animation/CubicSpline.h"
#include "collision/Slope.h"
#include "object/Object.h"
#include "object/ObjectLoopMove.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// The box spanned by two points.
engine::Rect boxOf(const engine::Vec2& a, const engine::Vec2& b) {
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y));
}

engine::Rect rectOf(const engine::Vec2& boundMin, const engine::Vec2& boundMax) {
    return engine::Rect(boundMin.x, boundMin.y, boundMax.x - boundMin.x, boundMax.y - boundMin.y);
}

engine::Rect movedRect(engine::Rect rect, const engine::Vec2& by) {
    rect.origin = rect.origin + by;
    return rect;
}

}  // namespace

engine::RefPtr<OthersLoopCourse> OthersLoopCourse::create(int id, data::OthersLoopData* loopData,
                                                          data::SceneData* sceneData) {
    if (!loopData) return nullptr;
    engine::RefPtr<OthersLoopCourse> course(new OthersLoopCourse());
    return course->init(id, loopData, sceneData) ? course : nullptr;
}

// Defined here because the header only forward-declares Slope, and destroying the slope list needs
// the complete type.
OthersLoopCourse::~OthersLoopCourse() = default;

bool OthersLoopCourse::init(int id, data::OthersLoopData* loopData, data::SceneData* sceneData) {
    // The base gets no course record; the loop's own record is kept in _loopData, which the entry
    // tests read later.
    if (!initCourse(id, nullptr, sceneData)) return false;
    _loopData = loopData;

    // With y down, a positive rotation turns the circle clockwise on screen: at 90 degrees s = 1
    // and c = 0, so the bottom knot moves to (x - r, y), the left side. The start and end knots
    // are used as the record gives them.
    const double radians = loopData->getRotation() * 3.141592653589793 / 180.0;
    const float s = static_cast<float>(std::sin(radians));
    const float c = static_cast<float>(std::cos(radians));
    const double r = loopData->getRadius();
    const double x = loopData->getX();
    const double y = loopData->getY();
    // Start, the circle's bottom, right, top, left, bottom again, end (scene
    // coordinates, y down, before the rotation).
    const double knots[7][2] = {
        {loopData->getStartX(), loopData->getStartY()},
        {x - r * s, y + r * c},
        {x + r * c, y + r * s},
        {x + r * s, y - r * c},
        {x - r * c, y - r * s},
        {x - r * s, y + r * c},
        {loopData->getEndX(), loopData->getEndY()},
    };
    CubicSpline splineX;
    CubicSpline splineY;
    for (int k = 0; k < 7; ++k) {
        splineX.addPoint(k, static_cast<float>(knots[k][0]));
        splineY.addPoint(k, static_cast<float>(knots[k][1]));
    }

    // Seeding both corners with a real point keeps the origin out of the bounds when the loop lies
    // far from it.
    engine::Vec2 low(static_cast<float>(loopData->getStartX()), static_cast<float>(loopData->getStartY()));
    engine::Vec2 high = low;
    for (int k = 0; k < POINT_COUNT; ++k) {
        // Seven knots make six pieces of 8 samples plus the closing one: k = 48 gives 6.0, the end
        // knot. Knots therefore fall on samples 0, 8, 16 and so on.
        const float at = static_cast<float>(k) * 0.125f;
        const engine::Vec2 sample(splineX.interpolate(at), splineY.interpolate(at));
        low = engine::Vec2(std::min(low.x, sample.x), std::min(low.y, sample.y));
        high = engine::Vec2(std::max(high.x, sample.x), std::max(high.y, sample.y));
        // Ids run from 1 to 49, one above the list index, and each point names itself as its next.
        addCoursePoint(k + 1, k + 1, sample);
    }
    setLoopSettings(false, 1, false, false);
    CalcLength();
    // Engine coordinates: the bottom-left corner is the scene's lowest y.
    _rect = engine::Rect(Scene::getPositionCocos2dFromScene(engine::Vec2(low.x, high.y), sceneData),
                         engine::Size(high.x - low.x, high.y - low.y));

    const CoursePointList& points = getCoursePointList();
    for (int j = 0; j < SLOPE_COUNT; ++j) {
        const engine::Vec2 a = Scene::getPositionSceneFromCocos2d(points[4 * j]->getPosition(), sceneData);
        const engine::Vec2 b = Scene::getPositionSceneFromCocos2d(points[4 * j + 4]->getPosition(), sceneData);
        // Slope j spans points 4j to 4j + 4, so slopes 4 to 7 cover points 16 to 32: from the
        // right knot over the top to the left one.
        engine::RefPtr<Slope> slope = Slope::create(a, b, j >= 4 && j <= 7, false);
        if (!slope) continue;
        if (j == 0 || j == SLOPE_COUNT - 1) slope->setMove(true);
        // The child is added before the move below, which hands the pointer over to the list.
        addChild(slope.get());
        _slopeList.push_back(std::move(slope));
    }
    return true;
}

// --- entry ---------------------------------------------------------------------------------------

bool OthersLoopCourse::checkEntry(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax,
                                  int from, int to, int boxEnd, std::atomic<bool>& moveToRight) const {
    if (!object) return false;
    const data::SceneData* sceneData = object->getSceneData();
    const engine::Vec2 m = Scene::getPositionCocos2dFromScene(object->getPosition(), sceneData) -
                           Scene::getPositionCocos2dFromScene(object->getOldPosition(), sceneData);
    // Without horizontal movement the stored direction keeps its earlier value.
    if (m.x == 0.0f) return false;
    const CoursePointList& points = getCoursePointList();
    const engine::Vec2 dir = points[to]->getPosition() - points[from]->getPosition();
    const bool right = dir.x > 0.0f;
    // Stored before the remaining tests, so the direction is refreshed even when the entry is then
    // refused.
    moveToRight.store(right, std::memory_order_relaxed);
    if (_loopData->getDisabledFromLeft() && right) return false;
    if (_loopData->getDisabledFromRight() && !right) return false;
    // The movement must lie less than 90 degrees from the piece's direction; a perpendicular one
    // does not enter.
    if (dir.getNormalized().dot(m.getNormalized()) <= 0.0f) return false;

    const engine::Rect rect = rectOf(boundMin, boundMax);
    // The bounds belong to the present position, so shifting them back by the move gives the
    // previous one. Touching the box at either place is enough.
    const engine::Rect oldRect = movedRect(rect, engine::Vec2(-m.x, -m.y));
    const engine::Rect box = boxOf(points[from]->getPosition(), points[boxEnd]->getPosition());
    if (!box.intersectsRect(rect) && !box.intersectsRect(oldRect)) return false;
    const float need = static_cast<float>(_loopData->getNeedMove());
    // Comparing squares treats left and right alike: with a need of 5, a move of -6 passes (36
    // against 25) and one of -4 fails. Without the flag there is no minimum.
    return !(_loopData->getNeedMoveFlag() && m.x * m.x < need * need);
}

bool OthersLoopCourse::checkHitEnter(Object* object, const engine::Vec2& boundMin,
                                     const engine::Vec2& boundMax) const {
    return checkEntry(object, boundMin, boundMax, 0, 1, 4, _moveToRightEnter);
}

bool OthersLoopCourse::checkHitExit(Object* object, const engine::Vec2& boundMin,
                                    const engine::Vec2& boundMax) const {
    const int last = POINT_COUNT - 1;
    // The exit mirrors the entrance: the direction runs from point 48 to 47 and the box from 48 to
    // 44.
    return checkEntry(object, boundMin, boundMax, last, last - 1, last - 4, _moveToRightExit);
}

// --- slopes --------------------------------------------------------------------------------------

engine::Rect OthersLoopCourse::slopeRect(int first, int last) const {
    engine::Rect rect;
    bool any = false;
    // The size check allows for a list shorter than SLOPE_COUNT, as creation skips slopes it could
    // not make and setSlopeList can replace the list.
    for (int j = first; j <= last && j < static_cast<int>(_slopeList.size()); ++j) {
        const engine::Rect r = _slopeList[j]->getWorldSpaceRect();
        // The first rect replaces the default one instead of being merged with it, which would
        // stretch the result. With no slope in range the default rect is returned.
        rect = any ? rect.unionWithRect(r) : r;
        any = true;
    }
    return rect;
}

// The ranges follow the knots: slopes 0 and 1 cover points 0 to 8 (start to bottom), 10 and 11
// cover 40 to 48 (bottom to end), and 2 to 9 the circle between.
engine::Rect OthersLoopCourse::getEnterCourseRect() const { return slopeRect(0, 1); }
engine::Rect OthersLoopCourse::getExitCourseRect() const { return slopeRect(10, 11); }
engine::Rect OthersLoopCourse::getCircleCourseRect() const { return slopeRect(2, 9); }

bool OthersLoopCourse::checkHitRect(Object* object, const engine::Rect& rect) const {
    const ObjectLoopMove* loop = object ? object->getObjectLoopMove() : nullptr;
    // An object without a loop move counts as going forwards.
    const bool backward = loop && loop->getReverseMove();
    const auto crosses = [&](int first, int last) {
        for (int j = first; j <= last && j < static_cast<int>(_slopeList.size()); ++j) {
            if (_slopeList[j]->checkHitRect(rect, true)) return true;
        }
        return false;
    };
    // The merged rects are a coarse test that spares the slope checks when the object is far off.
    // Slopes 0 to 5 lead from the start to the top, 6 to 11 from the top to the end.
    const bool enterNear = getEnterCourseRect().intersectsRect(rect);
    const bool exitNear = getExitCourseRect().intersectsRect(rect);
    if (backward) {
        if (exitNear && crosses(6, 11)) return true;
        if (enterNear && crosses(0, 5)) return true;
    } else {
        if (enterNear && crosses(0, 5)) return true;
        if (exitNear && crosses(6, 11)) return true;
    }
    // Away from both runs, only the half that comes first in the direction of travel counts:
    // forwards, slopes 6 to 11 are passed over here.
    if (getCircleCourseRect().intersectsRect(rect)) return backward ? crosses(6, 11) : crosses(0, 5);
    return false;
}

bool OthersLoopCourse::checkHit(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax,
                                engine::Vec2& position, bool&) const {
    if (!object || !checkHitRect(object, rectOf(boundMin, boundMax))) return false;
    position = object->getPosition();
    return true;
}

bool OthersLoopCourse::checkHitAhead(Object* object, const engine::Vec2& boundMin, const engine::Vec2& boundMax,
                                     engine::Vec2& position, bool&) const {
    if (!object) return false;
    const data::SceneData* sceneData = object->getSceneData();
    const engine::Vec2 m = Scene::getPositionCocos2dFromScene(object->getPosition(), sceneData) -
                           Scene::getPositionCocos2dFromScene(object->getOldPosition(), sceneData);
    // Assumes the last move repeats: an object that just moved 6 to the right is tested 6 further
    // right. The position handed back is still the present one.
    if (!checkHitRect(object, movedRect(rectOf(boundMin, boundMax), m))) return false;
    position = object->getPosition();
    return true;
}

// --- riding --------------------------------------------------------------------------------------

engine::Vec2 OthersLoopCourse::moveCourse(ObjectLoopMove* mover, float timeScale, float distance, float& angle,
                                          bool& end) {
    end = false;
    engine::Vec2 result = engine::Vec2::ZERO;
    if (!mover) return result;
    const CoursePointList& points = getCoursePointList();
    const int count = static_cast<int>(points.size());
    const float length = getLength();
    float step = distance * timeScale;
    float d = mover->getMoveDist();
    // With no step or no points the mover stays where it is, the result is zero and angle is left
    // untouched.
    if (step > 0.0f && count > 0) {
        int k = -1;
        int p = -1;
        engine::Vec2 direction;
        if (!mover->getReverseMove()) {
            // With a length of 100, a step of 5 from 97 stops at 100 and ends the ride. Landing
            // exactly on 100 does not end it yet, whereas backwards landing exactly on 0 does.
            if (d + step > length) {
                end = true;
                step = length - d;
            }
            d = end ? length : d + step;
            result = positionForward(d, k);
            // The min keeps k + 1 inside the list when k is the last point.
            if (k >= 0) direction = points[std::min(k + 1, count - 1)]->getPosition() - points[k]->getPosition();
        } else {
            if (d - step <= 0.0f) {
                end = true;
                step = d;
            }
            d = end ? 0.0f : d - step;
            result = positionBackward(d, k, p);
            if (k >= 0) direction = points[k]->getPosition() - points[p]->getPosition();
        }
        if (k >= 0) {
            direction.normalize();
            // The clamp keeps rounding from pushing x past 1, where acos gives no number. As acos
            // yields only 0 to 180, y supplies the sign: (0.6, 0.8) climbs and gives about -53.1,
            // (0, -1) gives 90.
            angle = std::acos(std::clamp(direction.x, -1.0f, 1.0f)) * 57.29578f;
            if (direction.y >= 0.0f) angle = -angle;
            // The mover receives a list index here, not a point id.
            mover->setCurrentPointIdx(mover->getReverseMove() ? p : k);
        }
    }
    mover->setMoveDist(d);
    return result;
}

}  // namespace zerv
