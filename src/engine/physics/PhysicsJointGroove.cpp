/*
 * Builds groove joints: the bodies and values are checked first, then the joint object is made,
 * then its Chipmunk constraint is handed to the base class, which owns it from there on. The
 * groove and anchor have no setters, so they stay as constructed.
 */
#include "engine/physics/PhysicsJointGroove.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

PhysicsJointGroove::PhysicsJointGroove(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                       const Vec2& grooveB, const Vec2& anchr2)
    : PhysicsJoint(a, b), _grooveA(grooveA), _grooveB(grooveB), _anchr2(anchr2) {}

RefPtr<PhysicsJointGroove> PhysicsJointGroove::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                                         const Vec2& grooveB, const Vec2& anchr2) {
    if (!checkBodies(a, b, "PhysicsJointGroove")) return nullptr;
    if (!isFinite(grooveA) || !isFinite(grooveB) || !isFinite(anchr2)) {
        Log::warning("PhysicsJointGroove: refused groove (%g, %g)-(%g, %g) with anchor (%g, %g)", grooveA.x,
                     grooveA.y, grooveB.x, grooveB.y, anchr2.x, anchr2.y);
        return nullptr;
    }
    RefPtr<PhysicsJointGroove> joint(new PhysicsJointGroove(a, b, grooveA, grooveB, anchr2));
    // Chipmunk measures anchors from its body's position, so each point loses its own body's
    // offset: with an offset of (2, 0) on A, a groove end at (10, 0) is passed as (8, 0). The
    // fields keep the unshifted values.
    const Vec2 offsetA = a->getPositionOffset();
    joint->setConstraint(cpGrooveJointNew(a->getCPBody(), b->getCPBody(), toCp(grooveA - offsetA),
                                          toCp(grooveB - offsetA), toCp(anchr2 - b->getPositionOffset())));
    return joint;
}

}  // namespace engine
