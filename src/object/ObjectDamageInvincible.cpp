/*
 * Runs a timed invincibility for one object and mirrors it in the object's Invincible switch.
 * start() sets the flags and resets the clock, update() checks the clock against the duration and
 * derives the blink phase, and end() clears the flags. The definition decides whether damage
 * grants invincibility and whether it blinks.
 */
#include "object/ObjectDamageInvincible.h"

#include "data/PlayObjectData.h"
#include "object/Object.h"

namespace zerv {

using data::EnumObjectSystemSwitch;

engine::RefPtr<ObjectDamageInvincible> ObjectDamageInvincible::create(Object* object) {
    engine::RefPtr<ObjectDamageInvincible> made(new ObjectDamageInvincible(object));
    return made->init() ? made : nullptr;
}

bool ObjectDamageInvincible::init() {
    if (!_object) return false;
    _objectData = _object->getObjectData();
    return true;
}

bool ObjectDamageInvincible::start(bool forced) {
    const bool onDamaged = _objectData && _objectData->getInvincibleOnDamaged();
    _invincible = forced || onDamaged;
    _elapsed300 = 0.0f;
    _active = true;
    _blink = !(_objectData && _objectData->getWinkWhenInvincible());
    // A forced start does not write the switch here, but the mark still makes end() turn it off.
    _switchDamageInvincible = forced;
    if (onDamaged) {
        if (data::PlayObjectData* play = _object->getPlayObjectData())
            play->setSystemSwitchData(EnumObjectSystemSwitch::Invincible, true);
        _switchDamageInvincible = true;
    }
    return true;
}

void ObjectDamageInvincible::end() {
    _invincible = false;
    _active = false;
    // Without the mark the switch is left alone, so calling end() on an idle state changes nothing
    // in the play data.
    if (!_switchDamageInvincible) return;
    if (data::PlayObjectData* play = _object->getPlayObjectData())
        play->setSystemSwitchData(EnumObjectSystemSwitch::Invincible, false);
    _switchDamageInvincible = false;
}

void ObjectDamageInvincible::takeOver(const ObjectDamageInvincible& source) {
    _elapsed300 = source._elapsed300;
    _invincible = source._invincible;
    _blink = source._blink;
    _active = source._active;
    _switchDamageInvincible = source._switchDamageInvincible;
}

void ObjectDamageInvincible::update(float dt) {
    if (!_active) return;
    const data::PlayObjectData* play = _object->getPlayObjectData();
    const data::PlayVariableData* duration =
        play ? play->getVariableData(static_cast<int>(data::EnumObjectSystemVariable::InvincibleDuration)) : nullptr;
    // A duration of 2 gives a limit of 600. A missing variable counts as 0, which ends the run
    // once any time has passed.
    const double limit300 = (duration ? duration->getValue() : 0.0) * 300.0;
    if (!(_objectData && _objectData->getInvincibleOnDamaged()) || _elapsed300 > limit300) end();
    if (_objectData && _objectData->getWinkWhenInvincible() && _invincible) {
        const int interval = _objectData->getWinkInterval300();
        // With an interval of 30, ticks 0 to 14 show the object and 15 to 29 hide it. The zero
        // test avoids a remainder by zero.
        _blink = (interval == 0 ? 0 : static_cast<int>(_elapsed300) % interval) < interval / 2;
    }
    _elapsed300 += dt * 300.0f;
}

}  // namespace zerv
