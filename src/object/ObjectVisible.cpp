/*
 * Works out whether an object is shown by joining three sources: a timed value, the blinking after
 * damage and the invincibility periods. init builds these parts from the object and its data, and
 * update advances them and stores the joined result in _visible. start gives the timer a value to
 * hold for a while, and takeOver copies the running state from another instance.
 */
#include "object/ObjectVisible.h"

#include <algorithm>

#include "data/ObjectData.h"
#include "object/Object.h"

namespace zerv {

engine::RefPtr<ObjectVisible::VisibleTimer> ObjectVisible::VisibleTimer::create() {
    engine::RefPtr<VisibleTimer> made(new VisibleTimer());
    return made->init() ? made : nullptr;
}

bool ObjectVisible::VisibleTimer::init() {
    return EventTimer::init();
}

void ObjectVisible::VisibleTimer::end() {
    EventTimer::end();
    // Goes back to the value stored by start, so the next update no longer sees the timed one.
    _value = _prevValue;
}

engine::RefPtr<ObjectVisible> ObjectVisible::create(bool visible, Object* object) {
    engine::RefPtr<ObjectVisible> made(new ObjectVisible());
    return made->init(visible, object) ? made : nullptr;
}

bool ObjectVisible::init(bool visible, Object* object) {
    _visible = visible;
    _visibleTimer = VisibleTimer::create();
    _objectDamageInvincible = ObjectDamageInvincible::create(object);
    if (!_visibleTimer || !_objectDamageInvincible) return false;
    _objectInvincibleList.clear();
    // Without an object, its data or the setting flag, the period list stays empty.
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    if (definition && definition->getInvincibleSettingFlag()) {
        for (const auto& entry : definition->getInvincibleSettingList()) {
            engine::RefPtr<ObjectInvincible> period = ObjectInvincible::create(object, entry.second.get());
            if (!period) return false;
            _objectInvincibleList.push_back(period);
        }
    }
    return true;
}

bool ObjectVisible::isInvincible() const {
    for (const auto& period : _objectInvincibleList) {
        if (period->isActive()) return true;
    }
    return _objectDamageInvincible && _objectDamageInvincible->isInvincible();
}

bool ObjectVisible::isWallAreaAttackWhenInvincible() const {
    for (const auto& period : _objectInvincibleList) {
        if (period->isWallAreaAttack()) return true;
    }
    return false;
}

void ObjectVisible::start(bool value, float seconds) {
    _visibleTimer->start(seconds);
    _visibleTimer->setPrevValue(_visible);
    _visibleTimer->setValue(value);
}

void ObjectVisible::update(float dt) {
    _visibleTimer->update(dt);
    const bool timer = _visibleTimer->getValue();
    bool blink = true;
    if (_objectDamageInvincible) {
        _objectDamageInvincible->update(dt);
        blink = _objectDamageInvincible->isBlink();
    }
    bool periods = true;
    for (const auto& period : _objectInvincibleList) {
        // Each period advances before its result is joined, so one that hides the object does not
        // stop the later ones from running.
        period->update(dt);
        periods = periods && period->getVisible();
    }
    _visible = timer && blink && periods;
}

void ObjectVisible::takeOver(const ObjectVisible& source) {
    _visible = source._visible;
    if (source._visibleTimer) {
        // The qualified call copies just the base timer's state; the two values belong to
        // VisibleTimer and follow through their setters.
        _visibleTimer->EventTimer::operator=(*source._visibleTimer);
        _visibleTimer->setValue(source._visibleTimer->getValue());
        _visibleTimer->setPrevValue(source._visibleTimer->getPrevValue());
    }
    if (_objectDamageInvincible && source._objectDamageInvincible)
        _objectDamageInvincible->takeOver(*source._objectDamageInvincible);
    // With 3 periods here and 2 in the source, two are paired and the third keeps its own state.
    const size_t paired = std::min(_objectInvincibleList.size(), source._objectInvincibleList.size());
    for (size_t i = 0; i < paired; ++i) _objectInvincibleList[i]->takeOver(*source._objectInvincibleList[i]);
}

void ObjectVisible::end() {
    _visibleTimer->end();
    if (_objectDamageInvincible) _objectDamageInvincible->end();
    for (const auto& period : _objectInvincibleList) period->end();
}

}  // namespace zerv
