#pragma once

#include <vector>

#include "data/EventTimer.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "object/ObjectDamageInvincible.h"
#include "object/ObjectInvincible.h"

namespace zerv {

class Object;

// The visibility of an object as its invincibilities make it blink, with
// the after-damage invincibility and the invincibility periods it holds,
// and a timer that shows or hides the object for a while.
class ObjectVisible : public engine::Ref {
public:
    // A timed visibility value: ending the run brings the value it had
    // before back.
    class VisibleTimer : public EventTimer {
    public:
        static engine::RefPtr<VisibleTimer> create();
        bool init() override;
        void end() override;
        bool getValue() const { return _value; }
        void setValue(bool value) { _value = value; }
        bool getPrevValue() const { return _prevValue; }
        void setPrevValue(bool value) { _prevValue = value; }

    private:
        bool _value = true;
        bool _prevValue = true;
    };
    using ObjectInvincibleList = std::vector<engine::RefPtr<ObjectInvincible>>;

    // Null when a part cannot be made.
    static engine::RefPtr<ObjectVisible> create(bool visible, Object* object);

    ObjectDamageInvincible* getObjectDamageInvincible() const { return _objectDamageInvincible.get(); }
    void setObjectDamageInvincible(ObjectDamageInvincible* invincible) {
        _objectDamageInvincible = invincible;
    }
    VisibleTimer* getVisibleTimer() const { return _visibleTimer.get(); }
    void setVisibleTimer(VisibleTimer* timer) { _visibleTimer = timer; }
    const ObjectInvincibleList& getObjectInvincibleList() const { return _objectInvincibleList; }
    void setObjectInvincibleList(ObjectInvincibleList list) { _objectInvincibleList = std::move(list); }
    bool getVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

    // An invincibility period is on, or the after-damage invincibility.
    virtual bool isInvincible() const;
    // An invincibility period that makes the hit areas attack is on.
    virtual bool isWallAreaAttackWhenInvincible() const;
    // Shows (or hides) for the seconds; the value before comes back after.
    void start(bool value, float seconds);
    // Advances the timer and the invincibilities; visible when all of them
    // show the object.
    void update(float dt);
    // Ends the timer and every invincibility.
    void end();
    // Takes the state of another object's part of the same definition: the
    // shown value, the visible timer, the after-damage invincibility and
    // each invincibility period (paired in order), so an object carried to
    // another scene goes on blinking or hidden where it was.
    void takeOver(const ObjectVisible& source);

protected:
    ObjectVisible() = default;
    bool init(bool visible, Object* object);

private:
    bool _visible = true;
    engine::RefPtr<VisibleTimer> _visibleTimer;
    engine::RefPtr<ObjectDamageInvincible> _objectDamageInvincible;
    ObjectInvincibleList _objectInvincibleList;
};

}  // namespace zerv
