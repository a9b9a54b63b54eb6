/*
 * Builds damped springs and keeps their settings in step with Chipmunk. The construct checks its
 * input, brings the bodies to their nodes, measures the rest length and creates the constraint
 * from it. The setters validate, store the value in the field and pass it on while a constraint
 * exists.
 */
#include "engine/physics/PhysicsJointSpring.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

PhysicsJointSpring::PhysicsJointSpring(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                                       float stiffness, float damping, float restLength)
    : PhysicsJoint(a, b),
      _anchr1(anchr1),
      _anchr2(anchr2),
      _stiffness(stiffness),
      _damping(damping),
      _restLength(restLength) {}

RefPtr<PhysicsJointSpring> PhysicsJointSpring::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                         const Vec2& anchr2, float stiffness, float damping) {
    if (!checkBodies(a, b, "PhysicsJointSpring")) return nullptr;
    // Zero is allowed for both: without stiffness only the damping acts, and without damping the
    // spring's swing is not slowed.
    if (!isFinite(anchr1) || !isFinite(anchr2) || !isFinite(stiffness) || !isFinite(damping) ||
        stiffness < 0.0f || damping < 0.0f) {
        Log::warning("PhysicsJointSpring: refused anchors (%g, %g), (%g, %g), stiffness %g, damping %g",
                     anchr1.x, anchr1.y, anchr2.x, anchr2.y, stiffness, damping);
        return nullptr;
    }
    // Done after the checks, so refused values move no body. With stale positions the measured
    // length would be wrong and the spring would start out stretched or compressed.
    syncBodyFromNode(a);
    syncBodyFromNode(b);
    // Anchors 30 apart in the world give a rest length of 30, so the spring does not pull or push
    // at that distance.
    const float restLength = a->local2World(anchr1).distance(b->local2World(anchr2));
    RefPtr<PhysicsJointSpring> joint(
        new PhysicsJointSpring(a, b, anchr1, anchr2, stiffness, damping, restLength));
    joint->setConstraint(
        cpDampedSpringNew(a->getCPBody(), b->getCPBody(), toCp(anchr1 - a->getPositionOffset()),
                          toCp(anchr2 - b->getPositionOffset()), restLength, stiffness, damping));
    return joint;
}

void PhysicsJointSpring::setRestLength(float length) {
    if (!isFinite(length) || length < 0.0f) {
        Log::warning("PhysicsJointSpring::setRestLength: refused %g", length);
        return;
    }
    _restLength = length;
    // A destroyed joint has no constraint left; the field still takes the value, so the getter
    // reports it.
    if (getCPConstraint()) cpDampedSpringSetRestLength(getCPConstraint(), length);
}

void PhysicsJointSpring::setStiffness(float stiffness) {
    if (!isFinite(stiffness) || stiffness < 0.0f) {
        Log::warning("PhysicsJointSpring::setStiffness: refused %g", stiffness);
        return;
    }
    _stiffness = stiffness;
    if (getCPConstraint()) cpDampedSpringSetStiffness(getCPConstraint(), stiffness);
}

void PhysicsJointSpring::setDamping(float damping) {
    if (!isFinite(damping) || damping < 0.0f) {
        Log::warning("PhysicsJointSpring::setDamping: refused %g", damping);
        return;
    }
    _damping = damping;
    if (getCPConstraint()) cpDampedSpringSetDamping(getCPConstraint(), damping);
}

}  // namespace engine
