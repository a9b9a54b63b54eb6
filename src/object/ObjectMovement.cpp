#include "object/ObjectMovement.h"

namespace zerv {

namespace {

// The processing callback of a speed timer.
struct TimerFloatStep {
    ObjectMovement::TimerFloat* timer;
    void operator()(float dt) const;
};

}  // namespace

engine::RefPtr<ObjectMovement::TimerFloat> ObjectMovement::TimerFloat::create(float value) {
    engine::RefPtr<TimerFloat> timer(new TimerFloat());
    timer->_value = value;
    timer->_target = value;
    timer->_start = value;
    timer->_prevValue = value;
    timer->setProcessingFunc(TimerFloatStep{timer.get()});
    return timer;
}

void ObjectMovement::TimerFloat::step() {
    _prevValue = _value;
    const float duration = getDuration();
    const float elapsed = getElapsed();
    if (_start == _target || duration <= 0.0f || elapsed >= duration)
        _value = _target;
    else
        _value = ((duration - elapsed) * _start + elapsed * _target) / duration;
}

void ObjectMovement::TimerFloat::setValue(float target, float seconds) {
    const float old = getTarget();
    if (target == old) return;
    _start = old;
    _value = old;
    _target = target;
    if (seconds <= 0.0f) _value = target;
    start(seconds);
}

namespace {

void TimerFloatStep::operator()(float) const {
    timer->step();
}

}  // namespace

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
