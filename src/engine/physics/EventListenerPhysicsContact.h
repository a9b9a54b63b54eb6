#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsContactPostSolve.h"
#include "engine/physics/PhysicsContactPreSolve.h"

namespace engine {

// Contact callbacks, registered with PhysicsWorld::addContactListener. They
// run inside PhysicsWorld::step, only for pairs that pass the pre-filter
// and whose contact-test masks meet. Begin and pre-solve answer whether the
// pair collides (all listeners must agree); every begin is matched by one
// separate. Bodies, shapes and joints added or removed from a callback take
// effect after the step.
class EventListenerPhysicsContact : public Ref {
public:
    static RefPtr<EventListenerPhysicsContact> create() {
        return RefPtr<EventListenerPhysicsContact>(new EventListenerPhysicsContact());
    }

    std::function<bool(PhysicsContact& contact)> onContactBegin;
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> onContactPreSolve;
    std::function<void(PhysicsContact& contact, const PhysicsContactPostSolve& solve)> onContactPostSolve;
    std::function<void(PhysicsContact& contact)> onContactSeparate;

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

protected:
    EventListenerPhysicsContact() = default;

private:
    bool _enabled = true;
};

}  // namespace engine
