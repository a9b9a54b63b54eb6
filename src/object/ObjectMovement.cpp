#include "object/ObjectMovement.h"

namespace zerv {

engine::RefPtr<ObjectMovement::TimerFloat> ObjectMovement::TimerFloat::create(float value) {
    engine::RefPtr<TimerFloat> timer(new TimerFloat());
    timer->_value = value;
    return timer;
}

void ObjectMovement::TimerFloat::setValue(float target, float) {
    _value = target;
}

engine::RefPtr<ObjectMovement> ObjectMovement::create(Object* object) {
    engine::RefPtr<ObjectMovement> movement(new ObjectMovement());
    return movement->init(object) ? movement : nullptr;
}

ObjectMovement::~ObjectMovement() = default;

bool ObjectMovement::init(Object* object) {
    if (!object) return false;
    _object = object;
    _moveSpeed = TimerFloat::create(0.0f);
    _upDownMoveSpeed = TimerFloat::create(0.0f);
    _turnSpeed = TimerFloat::create(0.0f);
    return true;
}

void ObjectMovement::update(float) {}

void ObjectMovement::setDirection(const engine::Vec2& direction) {
    _directionOld = _direction;
    _direction = direction;
    _directionOldXTaken = false;
    _directionOldYTaken = false;
}

}  // namespace zerv
