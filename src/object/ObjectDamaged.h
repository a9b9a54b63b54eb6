#pragma once

#include "data/FilterEffect.h"
#include "data/ObjectDamagedSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The damaged state of one damage setting of an object: which hits the
// setting applies to, the damage it computes for them, and how the object
// looks (filter effect, blinking) and sounds while the state runs.
class ObjectDamaged : public engine::Ref {
public:
    // Null without an object or setting.
    static engine::RefPtr<ObjectDamaged> create(Object* object, data::ObjectDamagedSettingData* setting);

    virtual data::ObjectDamagedSettingData* getDamagedSettingData() const { return _setting.get(); }
    virtual void setDamagedSettingData(data::ObjectDamagedSettingData* setting) { _setting = setting; }
    // The blink phase: false while the blinking hides the object.
    virtual bool getVisible() const { return _visible; }
    virtual void setVisible(bool visible) { _visible = visible; }
    // The state is running.
    virtual bool isActive() const { return _active; }
    float getElapsed() const { return _elapsed; }

    // The damage this setting gives for the attack; false when the setting
    // does not apply to it. A setting without a damage rate applies with 0.
    bool getDamage(Object* attacker, double& damage, bool& critical) const;
    // The setting does not apply: its switch is off or the attacker's
    // attribute does not pass.
    bool checkIgnored(Object* attacker) const;
    // The attribute test alone; true when the attribute passes.
    bool checkAttribute(int attribute) const;
    // Starts the state (filter effect, sound) unless it runs already or the
    // setting does not apply to the attacker.
    void start(Object* attacker);
    // Stops a running state; the object shows again.
    void end();
    // Advances the blinking and stops the state when its time is over.
    void update(float dt);
    // Marks the objects the setting slows down for a hit-stop.
    void dioStart(Object* attacker);

    // The filter effect of a damage or invincibility setting on the
    // object's player; nothing without a player or when the flag is off.
    static void setFilterEffect(Object* object, bool enabled, const data::FilterEffect* effect);
    static void resetFilterEffect(Object* object, bool enabled, const data::FilterEffect* effect);

    // The damage ratio of the hit object in percent, drawn around variable 6
    // by variable 36.
    static double drawDamageRatio(const Object* object);
    // The attacker's attack before ratio and critical: an integer drawn
    // between its minimum and maximum attack, times its attack rate.
    static double drawAttack(const Object* attacker);
    // The critical incidence of the attacker in percent (0 when its
    // definition has no criticals).
    static double attackerCriticalIncidence(const Object* attacker);
    // A critical draw against the incidence in percent.
    static bool drawCritical(double incidence);

protected:
    ObjectDamaged() = default;
    virtual bool init(Object* object, data::ObjectDamagedSettingData* setting);

    Object* getObject() const { return _object; }

private:
    void startState();

    Object* _object = nullptr;  // the owner, not retained
    engine::RefPtr<data::ObjectDamagedSettingData> _setting;
    bool _visible = true;
    bool _active = false;
    float _elapsed = 0.0f;
};

}  // namespace zerv
