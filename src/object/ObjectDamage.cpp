/*
 * Applies an attack to an object's HP. The attack is first handed up to the parent when the
 * definition asks for it; otherwise the object's ObjectDamaged states decide. If none of them
 * applies, a default formula runs once; if some do, each that applies deals its own damage and
 * starts its own reaction. Both ways change HP, record the damage and then call adjustData, in
 * that order.
 */
#include <cstdlib>

#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "engine/core/Director.h"
#include "object/Object.h"
#include "object/ObjectDamaged.h"

namespace zerv {

namespace {

using data::EnumObjectSystemSwitch;
using data::EnumObjectSystemVariable;

// Writes the damage taken: DamageValue, and on a critical hit the
// CriticalDamaged switch for three frame intervals. Read-only records keep
// their values (the ordinary write rule).
void recordDamage(data::PlayObjectData& play, double damage, bool critical) {
    play.setSystemVariableData(EnumObjectSystemVariable::DamageValue, damage);
    if (!critical) return;
    data::PlaySwitchData* criticalSwitch = play.getSwitchData(static_cast<int>(EnumObjectSystemSwitch::CriticalDamaged));
    if (!criticalSwitch) return;
    criticalSwitch->setValue(true);
    criticalSwitch->requestValue(false, 3.0f * engine::Director::getInstance()->getAnimationInterval());
}

}  // namespace

bool Object::checkAttackableObject(const Object* other) const {
    const Object* parent = getOwnParentObject();
    const data::ObjectData* definition = getObjectData();
    // Ids are compared, not pointers, and a null other matches no parent, so it goes on to the
    // removal test.
    if (parent && other && definition && definition->getUnattackableToParent() && parent->getId() == other->getId())
        return false;
    return !getLateRemove();
}

void Object::damaged(Object* attacker) {
    const data::ObjectData* definition = getObjectData();
    // The call climbs as long as each parent's own definition also has type 1. HP and states of
    // the objects passed on the way stay untouched.
    if (Object* parent = getOwnParentObject();
        parent && definition && static_cast<int>(definition->getChildDamageType()) == 1) {
        parent->damaged(attacker);
        return;
    }
    data::PlayObjectData* play = getPlayObjectData();
    if (!play) return;
    // A copy: the reactions below may replace the list.
    const DamagedList states = getDamagedList();

    bool anyApplies = false;
    for (const auto& state : states) {
        if (!state->checkIgnored(attacker)) {
            anyApplies = true;
            break;
        }
    }
    // An empty list also ends up here, so an object without damage settings still loses HP.
    if (!anyApplies) {
        double damage = ObjectDamaged::drawAttack(attacker);
        bool critical = false;
        if (ObjectDamaged::drawCritical(ObjectDamaged::attackerCriticalIncidence(attacker))) {
            const data::PlayObjectData* attackerPlay = attacker ? attacker->getPlayObjectData() : nullptr;
            const data::PlayVariableData* ratio =
                attackerPlay ? attackerPlay->getVariableData(static_cast<int>(EnumObjectSystemVariable::CriticalRatio))
                             : nullptr;
            damage = (ratio ? ratio->getValue() : 0.0) * 0.01 * damage;
            critical = true;
        }
        // With attack 50, CriticalRatio 150 and a drawn ratio of 80, a critical gives 50 * 1.5 =
        // 75, then 75 * 0.8 = 60.
        damage = ObjectDamaged::drawDamageRatio(this) * 0.01 * damage;
        play->setHp(play->getHp() - damage);
        recordDamage(*play, damage, critical);
        play->adjustData();
        return;
    }

    for (const auto& state : states) {
        // Fresh for each state: getDamage sets critical to true but not back to false, so a shared
        // flag would carry over.
        double damage = 0.0;
        bool critical = false;
        if (!state->getDamage(attacker, damage, critical)) continue;
        play->addHp(-damage);
        recordDamage(*play, damage, critical);
        play->adjustData();
        // A state that already runs is not restarted, though its damage has been taken above.
        state->start(attacker);
        if (state->getDamagedSettingData()->getDioEffectDuration() > 0.0) state->dioStart(attacker);
    }
}

}  // namespace zerv
