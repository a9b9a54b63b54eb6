/*
 * Polls a condition switch every frame and turns an invincibility period on or off to match it.
 * update calls start or end, then derives from the elapsed time whether the object shows or
 * blinks, and ends a timed period that has run out. start and end return at once when there is
 * nothing to change, so the filter effect and BGM are switched once per period although update
 * calls them repeatedly. The paused BGM ids stay in _bgmIdList from start until end resumes them.
 */
#include "object/ObjectInvincible.h"

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "object/Object.h"
#include "object/ObjectDamaged.h"
#include "presentation/AudioManager.h"

namespace zerv {

engine::RefPtr<ObjectInvincible> ObjectInvincible::create(Object* object,
                                                          data::ObjectInvincibleSettingData* setting) {
    engine::RefPtr<ObjectInvincible> made(new ObjectInvincible());
    return made->init(object, setting) ? made : nullptr;
}

bool ObjectInvincible::init(Object* object, data::ObjectInvincibleSettingData* setting) {
    if (!object || !setting) return false;
    _object = object;
    _setting = setting;
    return true;
}

bool ObjectInvincible::isWallAreaAttack() const {
    return _active && _setting->getWallAreaAttack();
}

int ObjectInvincible::conditionSwitchId() const {
    return _setting->getObjectSwitch() ? _setting->getObjectSwitchId() : _setting->getSystemSwitchId();
}

// Looks the id up among the object's own switches or the common ones, as the setting says. Null
// when the play data holding them is absent, which update treats like a switch that is off.
data::PlaySwitchData* ObjectInvincible::conditionSwitch() const {
    const int id = conditionSwitchId();
    if (_setting->getObjectSwitch()) {
        const data::PlayObjectData* play = _object->getPlayObjectData();
        return play ? play->getSwitchData(id) : nullptr;
    }
    if (!GameManager::hasInstance()) return nullptr;
    const data::PlayData* play = GameManager::getInstance()->getPlayData();
    return play ? play->getCommonSwitchData(id) : nullptr;
}

void ObjectInvincible::start() {
    if (_active) return;
    _active = true;
    _elapsed = 0.0f;
    ObjectDamaged::setFilterEffect(_object, _setting->getFilterEffectFlag(), _setting->getFilterEffect());
    if (_setting->getPlayBgm() && _setting->getBgmId() >= 0) {
        AudioManager* audio = AudioManager::getInstance();
        // The list is copied before the period's own BGM starts, so end resumes just the BGM that
        // was paused here.
        auto paused = std::make_unique<std::vector<int>>(audio->getBgmIdList());
        for (const int id : *paused) audio->pauseBgm(id);
        _bgmIdList = std::move(paused);
        audio->playBgm(_setting->getBgmId(), true);
    }
}

void ObjectInvincible::end() {
    if (!_active) return;
    _active = false;
    // The period may end in the hidden half of a blink, so the object is made visible again.
    _visible = true;
    ObjectDamaged::resetFilterEffect(_object, _setting->getFilterEffectFlag(), _setting->getFilterEffect());
    const bool ownBgm = _setting->getPlayBgm() && _setting->getBgmId() >= 0;
    if (_bgmIdList || ownBgm) {
        AudioManager* audio = AudioManager::getInstance();
        if (_bgmIdList) {
            for (const int id : *_bgmIdList) audio->resumeBgm(id);
            _bgmIdList.reset();
        }
        if (ownBgm && audio->isPlayingBgm(_setting->getBgmId())) audio->stopBgm(_setting->getBgmId(), 0.0f);
    }
    // Without this a timed period that ran out would find its switch still on in the next update
    // and start again.
    if (data::PlaySwitchData* condition = conditionSwitch()) condition->setValue(false);
}

void ObjectInvincible::takeOver(const ObjectInvincible& source) {
    // The elapsed time only makes sense against the same setting record, so a different one leaves
    // this period untouched.
    if (source._setting != _setting) return;
    if (source._active && !_active)
        ObjectDamaged::setFilterEffect(_object, _setting->getFilterEffectFlag(), _setting->getFilterEffect());
    _active = source._active;
    _visible = source._visible;
    _elapsed = source._elapsed;
    _bgmIdList = source._bgmIdList ? std::make_unique<std::vector<int>>(*source._bgmIdList) : nullptr;
}

void ObjectInvincible::update(float dt) {
    if (conditionSwitchId() == -1) {
        start();
    } else if (const data::PlaySwitchData* condition = conditionSwitch(); condition && condition->getValue()) {
        start();
    } else {
        end();
    }
    if (!_active) return;
    const float t = _elapsed * 300.0f;
    const int ticks = static_cast<int>(t);
    const int duration = _setting->getDuration300();
    // With a duration of 300 and a finish blink of 60 the total is 360: the finish blink covers
    // ticks 300 to 359, and the period ends once t passes 360.
    const float total = static_cast<float>(duration) +
                        (_setting->getFinishWink() ? static_cast<float>(_setting->getFinishWinkDuration300()) : 0.0f);
    if (total < t && !_setting->getInfinite()) {
        end();
        return;
    }
    // Visible in the first half of each interval: with 20, ticks 0 to 9 show and 10 to 19 hide. An
    // interval of 0 stays visible and avoids a modulo by zero.
    const auto phase = [ticks](int interval) { return interval == 0 || ticks % interval < interval / 2; };
    bool visible = true;
    if (_setting->getWink() && (ticks < duration || _setting->getInfinite()))
        visible = phase(_setting->getWinkInterval300());
    if (!_setting->getInfinite() && _setting->getFinishWink() && duration <= ticks && ticks < total)
        visible = phase(_setting->getFinishWinkInterval300());
    setVisible(visible);
    _elapsed += dt;
}

}  // namespace zerv
