/*
 * Moves an object along a loop course by a distance per frame and turns it by the angle the course
 * reports. startMove records the rotation, speed and velocity at entry, update asks the course for
 * the next position, and finishMove restores the rotation and drops the course. A null _course
 * means idle, so update and finishMove then do nothing.
 */
#include "object/ObjectLoopMove.h"

#include <cmath>

#include "animation/Player.h"
#include "data/ObjectData.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/OthersLoopCourse.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<ObjectLoopMove> ObjectLoopMove::create(Object* object) {
    engine::RefPtr<ObjectLoopMove> move(new ObjectLoopMove());
    return move->init(object) ? move : nullptr;
}

bool ObjectLoopMove::init(Object* object) {
    _object = object;
    return object != nullptr;
}

bool ObjectLoopMove::getMovingAuto() const {
    return _course && _course->getLoopData() && _course->getLoopData()->getMoveToEnd();
}

void ObjectLoopMove::startMove(OthersLoopCourse* course, bool reverse) {
    if (!course || !_object) return;
    _reverseMove = reverse;
    _course = course;
    _startRotation = _object->getRotation();
    // The speed is the distance covered between the last two positions, so it is a per-frame
    // amount; update therefore passes the time scale to the course and not dt.
    _speed = _object->getOldPosition().distance(_object->getPosition());
    // A reverse ride starts at the full length of the course, a forward one at 0.
    _moveDist = reverse ? course->getLength() : 0.0f;
    _moveToRight = reverse ? course->getMoveToRightExit() : course->getMoveToRightEnter();
    if (getMovingAuto()) {
        if (Player* player = _object->getPlayer()) player->continuePlayCurrentAnime();
    }
    const ObjectMovement* movement = _object->getObjectMovement();
    _moveVelocity = movement ? movement->getMoveVelocity() : engine::Vec2::ZERO;
}

bool ObjectLoopMove::keepsSteering() const {
    const int direction = _object->getInputDirectionId();
    if (_moveToRight) return direction == 6 || direction == 3 || direction == 9;
    return direction == 4 || direction == 1 || direction == 7;
}

void ObjectLoopMove::update(float) {
    if (!_course || !_object) return;
    const float timeScale = _object->getTimeScale();
    const bool automatic = getMovingAuto();
    ObjectMovement* movement = _object->getObjectMovement();
    const data::ObjectData* objectData = _object->getObjectData();
    const bool accelerates = objectData && objectData->getNormalAccelMove();

    // A manual ride follows the object's horizontal speed.
    float speed = _speed;
    // Scales the entry speed by the change in horizontal velocity: an entry speed of 10 with x
    // velocity 4 becomes 5 when x drops to 2. The test above keeps a zero entry velocity out of
    // the division.
    if (!automatic && accelerates && movement && std::fabs(_moveVelocity.x) > 0.0f)
        speed = _speed * std::fabs(movement->getMoveVelocity().x) / std::fabs(_moveVelocity.x);

    float angle = 0.0f;
    bool finished = false;
    _currentPos = _course->moveCourse(this, timeScale, speed, angle, finished);
    // The angle is added to the entry rotation, not to the current one, so it does not pile up
    // from frame to frame.
    _object->setRotation(_startRotation + angle);
    _object->setPosition(Scene::getPositionCocos2dFromScene(_currentPos, _object->getSceneData()));

    if (automatic) {
        // Writes the entry velocity back each frame, so an automatic ride does not lose it to
        // other changes.
        if (movement) movement->setMoveVelocity(_moveVelocity);
    } else if (!keepsSteering()) {
        if (accelerates && movement) movement->setMoveVelocity(engine::Vec2::ZERO);
        finishMove();
        return;
    }
    if (finished) finishMove();
}

void ObjectLoopMove::finishMove() {
    if (!_course) return;
    if (_object) {
        _object->setRotation(_startRotation);
        if (getMovingAuto()) {
            if (Player* player = _object->getPlayer()) player->stopAnimeContinuePlaying();
        }
    }
    // Cleared last, because getMovingAuto above still reads the course.
    _course = nullptr;
}

}  // namespace zerv
