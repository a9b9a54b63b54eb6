/*
 * Decides whether a hit matches a damage setting, computes its damage and runs the visible and
 * audible reaction. Matching combines a switch condition with an attribute test, and both
 * getDamage() and start() go through it. The damage multiplies a random attack, an optional
 * critical, the setting's rate and the hit object's own ratio. A started state keeps its clock in
 * seconds, while settings count in 1/300 s, until update() or end() removes the filter effect.
 * Hit-stop is separate: it marks objects along the parent and child links and does not need the
 * state to be running.
 */
#include "object/ObjectDamaged.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/SaturatedInt.h"
#include "object/Object.h"
#include "presentation/AudioManager.h"
#include "presentation/Shader.h"

namespace zerv {

namespace {

using data::EnumObjectSystemVariable;

// A missing object, play state or record reads as 0, so the formulas below need no null checks of
// their own.
double variableOf(const Object* object, EnumObjectSystemVariable id) {
    const data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    const data::PlayVariableData* record = play ? play->getVariableData(static_cast<int>(id)) : nullptr;
    return record ? record->getValue() : 0.0;
}

// A draw in 0..32767 from the C library generator, whatever its own range:
// the attack and ratio formulas are built on fifteen bits.
int draw15() {
    return std::rand() & 0x7fff;
}

// A draw in [0, 1).
double unitDraw() {
    // The largest draw is 32767 / 32768, so 1 is not reached.
    return static_cast<double>(draw15()) / 32768.0;
}

}  // namespace

engine::RefPtr<ObjectDamaged> ObjectDamaged::create(Object* object, data::ObjectDamagedSettingData* setting) {
    engine::RefPtr<ObjectDamaged> damaged(new ObjectDamaged());
    return damaged->init(object, setting) ? damaged : nullptr;
}

bool ObjectDamaged::init(Object* object, data::ObjectDamagedSettingData* setting) {
    // The other methods use both pointers unchecked and rely on this test.
    if (!object || !setting) return false;
    _object = object;
    _setting = setting;
    return true;
}

double ObjectDamaged::drawDamageRatio(const Object* object) {
    const double ratio = variableOf(object, EnumObjectSystemVariable::DamageRatio);
    const double variation = variableOf(object, EnumObjectSystemVariable::DamageVariationValue);
    // Only the lower end is clamped, and the span is measured from it: ratio 100 with variation 20
    // draws from 80 up to 120, while ratio 10 with variation 30 draws from 0 up to 40.
    const double low = std::max(ratio - variation, 0.0);
    return low + unitDraw() * (ratio + variation - low);
}

double ObjectDamaged::drawAttack(const Object* attacker) {
    const int64_t minimum = data::saturatedInt(variableOf(attacker, EnumObjectSystemVariable::MinimumAttack));
    const int64_t maximum = data::saturatedInt(variableOf(attacker, EnumObjectSystemVariable::MaximumAttack));
    // Wide integers: a large attack range must not overflow the product.
    const int64_t drawn = static_cast<int64_t>(draw15()) * (maximum - minimum + 1) / 32768;
    const double rate = attacker ? attacker->getVariableAttackRate() : 100.0;
    // The rate is a percentage applied after the integer draw, so the result can have a fraction:
    // 15 at rate 150 gives 22.5.
    return static_cast<double>(minimum + drawn) * rate / 100.0;
}

double ObjectDamaged::attackerCriticalIncidence(const Object* attacker) {
    const data::ObjectData* definition = attacker ? attacker->getObjectData() : nullptr;
    if (!definition || !definition->getCritical()) return 0.0;
    return variableOf(attacker, EnumObjectSystemVariable::CriticalIncidence);
}

bool ObjectDamaged::drawCritical(double incidence) {
    // The first test keeps an incidence of 0 from succeeding on a draw of 0. An incidence of 100
    // succeeds on every draw, as the draw stays below 100.
    return incidence > 0.0 && incidence >= unitDraw() * 100.0;
}

bool ObjectDamaged::checkAttribute(int attribute) const {
    // Type 0 accepts every attribute, type 1 needs the preset, and type 2 compares with a value
    // for equality or inequality. An unknown type matches nothing, so its setting is ignored.
    switch (_setting->getAttributeType()) {
    case 0:
        return true;
    case 1:
        return attribute == _setting->getAttributePresetId();
    case 2:
        return _setting->getAttributeEqual() ? attribute == _setting->getAttributeValue()
                                             : attribute != _setting->getAttributeValue();
    default:
        return false;
    }
}

bool ObjectDamaged::checkIgnored(Object* attacker) const {
    const bool own = _setting->getObjectSwitch();
    // The condition reads either a switch of the hit object or a common switch of the game; an id
    // of -1 means there is no condition.
    const int switchId = own ? _setting->getObjectSwitchId() : _setting->getSystemSwitchId();
    if (switchId != -1) {
        const data::PlaySwitchData* record = nullptr;
        if (own) {
            if (const data::PlayObjectData* play = _object->getPlayObjectData()) record = play->getSwitchData(switchId);
        } else if (GameManager::hasInstance()) {
            if (const data::PlayData* play = GameManager::getInstance()->getPlayData())
                record = play->getCommonSwitchData(switchId);
        }
        // A switch that cannot be found counts as off.
        if (!record || !record->getValue()) return true;
    }
    // Without an attacker the attribute is 0, which is still tested and may pass.
    const int attribute = data::saturatedInt(variableOf(attacker, EnumObjectSystemVariable::AttackAttribute));
    return !checkAttribute(attribute);
}

bool ObjectDamaged::getDamage(Object* attacker, double& damage, bool& critical) const {
    if (checkIgnored(attacker)) return false;
    damage = 0.0;
    // Returns before any random draw. The caller still sees a hit, so the state starts with 0
    // damage.
    if (!_setting->getDamagedRateFlag()) return true;
    double incidence = attackerCriticalIncidence(attacker);
    const data::ObjectData* definition = attacker ? attacker->getObjectData() : nullptr;
    // The setting's rate replaces the attacker's incidence, but cannot give criticals to an
    // attacker whose definition has none.
    if (_setting->getCritical() && definition && definition->getCritical()) incidence = _setting->getCriticalRate();
    incidence = std::min(incidence, 100.0);
    double base = drawAttack(attacker);
    if (drawCritical(incidence)) {
        base = variableOf(attacker, EnumObjectSystemVariable::CriticalRatio) * 0.01 * base;
        critical = true;
    }
    // Attack 50 with a critical ratio of 200 becomes 100; a setting rate of 50 makes it 50, and a
    // drawn damage ratio of 80 leaves 40.
    damage = drawDamageRatio(_object) * 0.01 * (_setting->getDamagedRate() * 0.01 * base);
    return true;
}

void ObjectDamaged::startState() {
    _active = true;
    _elapsed = 0.0f;
    setFilterEffect(_object, _setting->getFilterEffectFlag(), _setting->getFilterEffect());
    if (_setting->getPlaySe()) AudioManager::getInstance()->playSe(_setting->getSeId());
}

void ObjectDamaged::start(Object* attacker) {
    // Hits during a running state neither extend its time nor replay the sound.
    if (_active || checkIgnored(attacker)) return;
    startState();
}

void ObjectDamaged::end() {
    // Filters are removed by kind, so an idle state must not reach the reset: it could take away a
    // filter it did not set.
    if (!_active) return;
    _visible = true;
    _active = false;
    resetFilterEffect(_object, _setting->getFilterEffectFlag(), _setting->getFilterEffect());
}

void ObjectDamaged::update(float dt) {
    if (!_active) return;
    const float t = _elapsed * 300.0f;
    const double duration = _setting->getDuration300();
    // The comparison is strict and uses the time before this frame's dt, so even a duration of 0
    // lasts through the first update.
    if (t > duration) {
        _visible = true;
        _active = false;
        resetFilterEffect(_object, _setting->getFilterEffectFlag(), _setting->getFilterEffect());
        return;
    }
    _visible = true;
    const int ticks = static_cast<int>(t);
    const int interval = _setting->getWinkInterval300();
    // With an interval of 30, ticks 0 to 14 are visible and 15 to 29 hidden. An interval of 0
    // skips the remainder and leaves the object visible.
    if (_setting->getWink() && duration > ticks && interval != 0) _visible = ticks % interval < interval / 2;
    _elapsed += dt;
}

namespace {

// One set of hit-stop values and the walks that spread it. The executing flag doubles as the
// visited mark, so an object reached twice keeps the values it got first.
struct HitStopMark {
    float speed;
    float duration;
    bool parent;
    bool child;

    // False when the object is missing or already slowed: the walk stops.
    bool mark(Object* object) const {
        if (!object || object->getHitStopExecuting()) return false;
        object->setHitStopExecuting(true);
        object->setHitStopFrame(0.0f);
        object->setHitStopGameSpeed(speed);
        object->setHitStopEffectDuration(duration);
        object->setHitStopParent(parent);
        object->setHitStopChild(child);
        return true;
    }
    void up(Object* object) const {
        // Ends at the topmost parent or at the first one already slowed; parents above that one
        // are not visited.
        for (Object* at = object; at && mark(at);) at = at->getOwnParentObject();
    }
    void down(Object* object) const {
        // The object itself is marked whatever the child flag says; the flag only decides whether
        // its children follow. An object that is already slowed also keeps the walk from its
        // children.
        if (!mark(object) || !child) return;
        // A copy: the walk must not depend on the list staying as it is.
        const Object::ObjectList children = object->getChildrenObjectList();
        for (const auto& each : children) down(each.get());
    }
};

}  // namespace

void ObjectDamaged::dioStart(Object* attacker) {
    // The setting holds a percentage: 50 becomes a speed factor of 0.5.
    const float speed = static_cast<float>(_setting->getDioGameSpeed() / 100.0);
    const float duration = static_cast<float>(_setting->getDioEffectDuration());
    if (_setting->getDioReceiving()) {
        const HitStopMark marking{speed, duration, _setting->getDioRecvParent(), _setting->getDioRecvChild()};
        // The upward walk begins at the parent, because down() would stop at once if the object
        // itself were already marked.
        if (marking.parent && _object->getOwnParentObject()) marking.up(_object->getOwnParentObject());
        marking.down(_object);
    }
    // This runs second, so an object shared by both sides, such as an attacker that is a child of
    // the hit object, keeps the marks of the receiving side.
    if (_setting->getDioDealing() && attacker) {
        const HitStopMark marking{speed, duration, _setting->getDioDealParent(), _setting->getDioDealChild()};
        if (marking.parent && attacker->getOwnParentObject()) marking.up(attacker->getOwnParentObject());
        marking.down(attacker);
    }
}

void ObjectDamaged::setFilterEffect(Object* object, bool enabled, const data::FilterEffect* effect) {
    Player* player = object ? object->getPlayer() : nullptr;
    if (!enabled || !effect || !player) return;
    using Type = data::FilterEffect::EnumEffectType;
    // A stored duration of 150 gives half a second.
    const float seconds = static_cast<float>(effect->getDuration300()) / 300.0f;
    const auto shade = [&](Shader::ShaderKind kind, int strength) {
        // Strengths are percentages as well, so 100 gives full strength 1.0.
        player->setShader(kind, static_cast<float>(strength) / 100.0f, seconds);
    };
    switch (effect->getEffectType()) {
    case Type::Noise: shade(Shader::Noisy, effect->getNoise()); break;
    case Type::Mosaic: shade(Shader::Mosaic, effect->getMosaic()); break;
    case Type::Monochrome: shade(Shader::ColorGray, effect->getMonochrome()); break;
    case Type::Sepia: shade(Shader::ColorSepia, effect->getSepia()); break;
    case Type::NegaPosiReverse: shade(Shader::ColorNega, effect->getNegaPosiReverse()); break;
    case Type::Defocus: shade(Shader::Blur, effect->getDefocus()); break;
    case Type::ChromaticAberration:
        shade(Shader::ColorChromaticAberration, effect->getChromaticAberration());
        break;
    case Type::Darkness: shade(Shader::ColorDark, effect->getDarkness()); break;
    case Type::Image:
        // Scales a percentage to the 0 to 255 range, multiplying before dividing to keep
        // precision.
        player->setExecActionSprite(effect->getImageId(), effect->getImageTransparency() * 255 / 100, seconds);
        break;
    case Type::FillColor:
        // The colour is set on the returned shader, so a null result leaves nothing to colour.
        if (Shader* fill = player->setShader(Shader::ColorRgba, 1.0f, seconds)) {
            fill->setShaderRgbaColor(engine::Color4B(static_cast<uint8_t>(effect->getFillR()),
                                                     static_cast<uint8_t>(effect->getFillG()),
                                                     static_cast<uint8_t>(effect->getFillB()),
                                                     static_cast<uint8_t>(effect->getFillA())));
        }
        break;
    default:
        break;
    }
}

void ObjectDamaged::resetFilterEffect(Object* object, bool enabled, const data::FilterEffect* effect) {
    Player* player = object ? object->getPlayer() : nullptr;
    if (!enabled || !effect || !player) return;
    using Type = data::FilterEffect::EnumEffectType;
    // Must cover the same types as setFilterEffect, with the same shader kinds; a type added only
    // there would stay on the player after the state ends. The type is read from the effect passed
    // in now, so it has to be the one that was set.
    switch (effect->getEffectType()) {
    case Type::Noise: player->removeShader(Shader::Noisy, 0.0f); break;
    case Type::Mosaic: player->removeShader(Shader::Mosaic, 0.0f); break;
    case Type::Monochrome: player->removeShader(Shader::ColorGray, 0.0f); break;
    case Type::Sepia: player->removeShader(Shader::ColorSepia, 0.0f); break;
    case Type::NegaPosiReverse: player->removeShader(Shader::ColorNega, 0.0f); break;
    case Type::Defocus: player->removeShader(Shader::Blur, 0.0f); break;
    case Type::ChromaticAberration: player->removeShader(Shader::ColorChromaticAberration, 0.0f); break;
    case Type::Darkness: player->removeShader(Shader::ColorDark, 0.0f); break;
    case Type::Image: player->removeExecActionSprite(0.0f); break;
    case Type::FillColor: player->removeShader(Shader::ColorRgba, 0.0f); break;
    default: break;
    }
}

}  // namespace zerv
