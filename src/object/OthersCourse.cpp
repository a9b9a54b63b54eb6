/*
 * Holds a course as a chain of positions and moves a mover along it by distance. A course is
 * prepared with initCourse, setLoopSettings, addCoursePoint for each position and then CalcLength,
 * which the walks rely on. moveCourse takes the mover's distance, splits the move at each change
 * of data point, and handles loops, turning back and switch changes. The distance and current
 * point live in the mover, while the pause flag lives in the course.
 */
#include "object/OthersCourse.h"

#include <algorithm>

#include "app/GameManager.h"
#include "object/ObjectCourseMove.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<OthersCourse::CoursePoint> OthersCourse::CoursePoint::create() {
    return engine::makeRef<CoursePoint>();
}

bool OthersCourse::initCourse(int id, data::OthersCourseData* courseData, data::SceneData* sceneData) {
    if (!engine::Node::init()) return false;
    _id = id;
    _courseData = courseData;
    _sceneData = sceneData;
    _coursePointList.clear();
    return true;
}

void OthersCourse::setLoopSettings(bool loopUnlimited, int loopCount, bool reverseMove, bool connectEndStart) {
    _loopUnlimited = loopUnlimited;
    _loopCount = loopCount;
    _reverseMove = reverseMove;
    _connectEndStart = connectEndStart;
}

void OthersCourse::addCoursePoint(int pointId, int nextPointId, const engine::Vec2& scenePosition) {
    engine::RefPtr<CoursePoint> point = CoursePoint::create();
    point->setPointId(pointId);
    point->setNextPointId(nextPointId);
    // The conversion uses the scene data stored by initCourse, so that call has to come first.
    point->setPosition(Scene::getPositionCocos2dFromScene(scenePosition, _sceneData.get()));
    _coursePointList.push_back(std::move(point));
}

// Measures the pieces between neighbours: (0,0), (3,4), (3,10) gives 5 and 6, in all 11. No piece
// joins the last point to the first, so a closed course must repeat its first position at the end.
// Fewer than two points give length 0.
void OthersCourse::CalcLength() {
    _length = 0.0f;
    for (size_t k = 0; k + 1 < _coursePointList.size(); ++k) {
        const float length = _coursePointList[k]->getPosition().distance(_coursePointList[k + 1]->getPosition());
        _coursePointList[k]->setLengthToNext(length);
        _coursePointList[k + 1]->setLengthFromPrev(length);
        _length += length;
    }
}

// --- data points ---------------------------------------------------------------------------------

void OthersCourse::changeSwitchVariable(int pointId) {
    if (!_courseData || !GameManager::hasInstance()) return;
    GameManager* manager = GameManager::getInstance();
    const Scene* scene = manager->getCurrentScene();
    // The current scene's data is preferred over the course's own; with neither, the scene id is
    // -1.
    const data::SceneData* sceneData = scene && scene->getSceneData() ? scene->getSceneData() : _sceneData.get();
    const int sceneId = sceneData ? sceneData->getId() : -1;
    const auto& points = _courseData->getPointList();
    // The manager is given the position in the data list, not the point id. Entries that share the
    // id all run their changes.
    for (size_t index = 0; index < points.size(); ++index) {
        if (!points[index] || points[index]->getId() != pointId) continue;
        manager->calcSwichVariableChange(points[index]->getSwitchVariableAssignList(),
                                         GameManager::EnumPlaceType::SceneCourse, sceneId, _id,
                                         static_cast<int>(index));
        manager->updateObjectVariableAndSwitch();
    }
}

float OthersCourse::getMoveSpeed(int pointId) const {
    return _courseData ? static_cast<float>(_courseData->getPointMove(pointId)) : 0.0f;
}

const data::OthersData::Point* OthersCourse::getPoint(int pointId) const {
    return _courseData ? _courseData->findPoint(pointId) : nullptr;
}

// --- the walk along the course points ------------------------------------------------------------

int OthersCourse::findCoursePoint(int pointId) const {
    for (size_t k = 0; k < _coursePointList.size(); ++k) {
        if (_coursePointList[k]->getPointId() == pointId) return static_cast<int>(k);
    }
    return -1;
}

engine::Vec2 OthersCourse::getStartPointPos(const ObjectCourseMove* mover) const {
    const int k = mover ? findCoursePoint(mover->getCurrentPointId()) : -1;
    return k >= 0 ? _coursePointList[k]->getPosition() : engine::Vec2::ZERO;
}

engine::Vec2 OthersCourse::interpolate(const engine::Vec2& a, const engine::Vec2& b, float t) {
    // Equal coordinates are returned as they are, so rounding cannot shift them. This also covers
    // a piece of length 0, where t comes from 0 / 0 but both ends are the same.
    return engine::Vec2(a.x == b.x ? a.x : (1.0f - t) * a.x + t * b.x, a.y == b.y ? a.y : (1.0f - t) * a.y + t * b.y);
}

// Finds the piece that holds distance d and sets k to its starting point. With pieces of 5 and 6,
// d = 7 gives k = 1 and t = 2 / 6. A distance on a border belongs to the earlier piece: d = 5
// gives k = 0 and t = 1. Outside the course k is -1.
engine::Vec2 OthersCourse::positionForward(float d, int& k) const {
    const int count = static_cast<int>(_coursePointList.size());
    float acc = 0.0f;
    for (k = 0; k < count; ++k) {
        const CoursePoint& point = *_coursePointList[k];
        const float length = point.getLengthToNext();
        if (acc <= d && d <= acc + length) {
            const CoursePoint& next = *_coursePointList[(k + 1) % count];
            return interpolate(point.getPosition(), next.getPosition(), (d - acc) / length);
        }
        acc += length;
    }
    k = -1;
    return engine::Vec2::ZERO;
}

// Walks down from the end, with k the upper and p the lower point of the piece. With pieces of 5
// and 6, d = 7 gives k = 2, p = 1 and t = (6 - 4) / 6. Unlike the forward walk, a border belongs
// to the later piece, so d = 5 still gives k = 2.
engine::Vec2 OthersCourse::positionBackward(float d, int& k, int& p) const {
    const int count = static_cast<int>(_coursePointList.size());
    float hi = _length;
    for (k = count - 1; k >= 0; --k) {
        const float fromPrev = k == 0 ? 0.0f : _coursePointList[k]->getLengthFromPrev();
        // Point 0 has the single distance 0 as its range, so d = 0 is still found when rounding
        // leaves the range of point 1 slightly above it.
        const float top = k == 0 ? 0.0f : hi;
        if (top - fromPrev <= d && d <= top) {
            p = std::max(k - 1, 0);
            const float t = k == 0 ? 0.0f : (fromPrev - (top - d)) / fromPrev;
            return interpolate(_coursePointList[p]->getPosition(), _coursePointList[k]->getPosition(), t);
        }
        hi -= fromPrev;
    }
    k = -1;
    p = -1;
    return engine::Vec2::ZERO;
}

// Finds the next course point ahead of d whose id differs from the one before it. With ids 1, 1, 2
// and pieces of 5 and 6, d = 3 gives index 2 at 11. The comparison is strict, so a mover standing
// on a change does not find it again.
OthersCourse::PointChange OthersCourse::nextPointChange(float d) const {
    float acc = 0.0f;
    for (size_t k = 1; k < _coursePointList.size(); ++k) {
        acc += _coursePointList[k - 1]->getLengthToNext();
        if (acc > d && _coursePointList[k]->getPointId() != _coursePointList[k - 1]->getPointId())
            return {static_cast<int>(k), acc};
    }
    return {-1, _length};
}

OthersCourse::PointChange OthersCourse::previousPointChange(float d) const {
    // The same ranges as the backward walk: below the bottom of point k's
    // range the walk names point k - 2's next point instead of point k - 1's.
    float hi = _length;
    for (size_t k = _coursePointList.size(); k-- > 2;) {
        const float bottom = hi - _coursePointList[k]->getLengthFromPrev();
        if (bottom < d && _coursePointList[k - 1]->getNextPointId() != _coursePointList[k - 2]->getNextPointId())
            return {static_cast<int>(k), bottom};
        hi = bottom;
    }
    return {-1, 0.0f};
}

// Moves the mover by its speed times frames and returns the new position. Each turn of the loop
// covers the way to the next point change, to an end of the course or to the end of the move,
// whichever comes first. warped is set when an open course jumps from its end to its start.
engine::Vec2 OthersCourse::moveCourse(ObjectCourseMove* mover, float frames, bool& warped) {
    warped = false;
    engine::Vec2 result = engine::Vec2::ZERO;
    if (!mover) return result;
    const int count = static_cast<int>(_coursePointList.size());

    // The first call only places the mover: its distance becomes the sum of the pieces before its
    // point, and that point's switch changes run. With an id not on the course, the distance is
    // the full length and the zero vector is returned.
    if (mover->getIsFirst()) {
        const int start = findCoursePoint(mover->getCurrentPointId());
        if (start >= 0) {
            result = _coursePointList[start]->getPosition();
            float distance = 0.0f;
            for (int k = 0; k < start; ++k) distance += _coursePointList[k]->getLengthToNext();
            mover->setMoveDist(distance);
            mover->setCurrentPointIdx(start);
        } else {
            mover->setMoveDist(_length);
            mover->setCurrentPointIdx(0);
        }
        mover->setIsFirst(false);
        if (getCourseType() == EnumCourseType::Circle) mover->setReverseCourse(getStartReverseCourse());
        changeSwitchVariable(mover->getCurrentPointId());
        return result;
    }

    // The speed is the one of the point current on entry, for the whole call.
    // A course without length has nowhere to go (walking it would never use
    // up the distance).
    float remaining = _length > 0.0f ? getMoveSpeed(mover->getCurrentPointId()) * frames : 0.0f;
    float d = mover->getMoveDist();
    for (;;) {
        if (_pausedBySwitch) {
            const data::OthersData::Point* point = getPoint(mover->getCurrentPointId());
            // A point the data lacks holds nothing; the mover's owner keeps
            // such a mover from getting here.
            const int value = point && GameManager::hasInstance()
                                  ? GameManager::getInstance()->getSwitchValue(point->getSwitchObjectId(),
                                                                               point->getSwitchQualifierId(),
                                                                               point->getSwitchId())
                                  : 2;
            // A value of 0 keeps the mover at its point and gives up the rest of this call's move;
            // other values let it go on.
            if (value != 0) _pausedBySwitch = false;
            if (_pausedBySwitch) return getStartPointPos(mover);
        }
        // Nothing left to cover: the mover stays at its distance. (Walking
        // the points again without moving could name the previous point at
        // a piece's end and run its changes once more.)
        if (!(remaining > 0.0f)) {
            mover->setMoveDist(d);
            int k = -1;
            return positionForward(d, k);
        }

        const int oldId = mover->getCurrentPointId();
        bool endReached = false;
        bool startReached = false;
        if (!mover->getReverseMove()) {
            // Each step ends at the next point change at the latest, so
            // that every point passed runs its changes and switch check.
            const PointChange change = nextPointChange(d);
            float step = remaining;
            // What is left after the end is carried on: with length 11, d = 9 and 4 to go, the
            // step is 2 and 2 remain for the next turn of the loop.
            if (d + remaining > _length) {
                step = _length - d;
                endReached = true;
            }
            // A change before the end comes first and cancels endReached. One exactly at the end
            // is left to the end handling below.
            const bool atChange = change.index > 0 && change.at < _length && d + remaining >= change.at;
            if (atChange) {
                step = change.at - d;
                endReached = false;
            }
            remaining -= step;
            // Takes the exact border instead of adding the step, since a rounding error just short
            // of it would make the same change be found again.
            d = endReached ? _length : atChange ? change.at : d + step;
            int k = change.index;
            // At a change the point is named directly, because positionForward would give the
            // border to the piece before it.
            result = atChange ? _coursePointList[k]->getPosition() : positionForward(d, k);
            if (k >= 0) {
                mover->setCurrentPointId(_coursePointList[k]->getPointId());
                mover->setCurrentPointIdx(k);
            }
        } else {
            const PointChange change = previousPointChange(d);
            float step = remaining;
            // Reaching exactly 0 already counts as the start, whereas the forward walk needs to go
            // past the end.
            if (d - remaining <= 0.0f) {
                step = d;
                startReached = true;
            }
            const bool atChange = change.index >= 2 && d - remaining <= change.at;
            if (atChange) {
                step = d - change.at;
                startReached = false;
            }
            remaining -= step;
            d = startReached ? 0.0f : atChange ? change.at : d - step;
            int k = -1;
            int p = -1;
            if (atChange) {
                // Just below the bottom of the point's range.
                k = change.index - 1;
                p = change.index - 2;
                result = _coursePointList[k]->getPosition();
            } else {
                result = positionBackward(d, k, p);
            }
            if (k >= 0) {
                // Going backward, the current point is the one the lower course point names as its
                // next.
                mover->setCurrentPointId(_coursePointList[p]->getNextPointId());
                mover->setCurrentPointIdx(p);
            }
        }

        const int firstId = count > 0 ? _coursePointList.front()->getPointId() : -1;
        const int lastId = count > 0 ? _coursePointList.back()->getPointId() : -1;
        if (endReached) {
            // Turning back leaves d at the full length and counts no loop; the loop is counted on
            // return to the start, so there and back is one.
            if (_reverseMove) {
                mover->setReverseMove(true);
                mover->setCurrentPointIdx(count - 1);
                mover->setCurrentPointId(_connectEndStart ? firstId : lastId);
            } else {
                // The count stops at _loopCount and is left alone for unlimited loops.
                if (!_loopUnlimited) mover->setLoopCount(std::min(mover->getLoopCount() + 1, _loopCount));
                if (checkLoop(mover->getLoopCount())) {
                    if (_connectEndStart) {
                        mover->setCurrentPointId(firstId);
                        mover->setCurrentPointIdx(0);
                    } else {
                        warped = true;
                        // At full distance the forward walk names the start of the last piece, not
                        // the last point, so that point's changes are run here before the jump to
                        // distance 0.
                        changeSwitchVariable(lastId);
                    }
                    d = 0.0f;
                } else {
                    mover->setCurrentPointId(_connectEndStart ? firstId : lastId);
                    // With the loops used up, the mover stays at the end and the rest of the move
                    // is dropped.
                    remaining = 0.0f;
                }
            }
        } else if (startReached) {
            if (!_loopUnlimited) mover->setLoopCount(std::min(mover->getLoopCount() + 1, _loopCount));
            mover->setCurrentPointId(firstId);
            mover->setCurrentPointIdx(count - 1);
            if (checkLoop(mover->getLoopCount()))
                mover->setReverseMove(false);
            else
                remaining = 0.0f;
        }

        // A new current point runs its changes and must pass its switch check before the move goes
        // on. The distance is stored now because the check can return without storing it.
        if (mover->getCurrentPointId() != oldId) {
            changeSwitchVariable(mover->getCurrentPointId());
            _pausedBySwitch = true;
            mover->setMoveDist(d);
            continue;
        }
        if (remaining > 0.0f) continue;
        mover->setMoveDist(d);
        return result;
    }
}

}  // namespace zerv
