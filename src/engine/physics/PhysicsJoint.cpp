/*
 * Ties a Chipmunk constraint to two bodies and manages its lifetime. Setting the constraint links
 * the joint to both bodies; destroying it detaches it from the world, frees the constraint and
 * unlinks the bodies, in that order. Work that must wait for a locked world goes through
 * runWhenUnlocked.
 */
#include "engine/physics/PhysicsJoint.h"

#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsJoint::PhysicsJoint(PhysicsBody* a, PhysicsBody* b)
    : _bodyA(a), _bodyB(b), _maxForce(PHYSICS_INFINITY) {}

PhysicsJoint::~PhysicsJoint() {
    // Bodies and the world hold their joints, so a dying joint is in no
    // space; its constraint only needs freeing.
    if (_constraint) cpConstraintFree(_constraint);
}

bool PhysicsJoint::checkBodies(PhysicsBody* a, PhysicsBody* b, const char* kind) {
    if (!a || !b) {
        Log::warning("%s: refused a joint with a missing body", kind);
        return false;
    }
    if (a == b) {
        Log::warning("%s: refused a joint of a body with itself", kind);
        return false;
    }
    return true;
}

void PhysicsJoint::syncBodyFromNode(PhysicsBody* body) {
    // The world is told only when the body really moved and is in a world.
    if (body->pullFromNode(false) && body->getWorld()) body->getWorld()->bodyMoved(body);
}

void PhysicsJoint::setConstraint(cpConstraint* constraint) {
    _constraint = constraint;
    cpConstraintSetUserData(constraint, this);
    _bodyA->linkJoint(this);
    _bodyB->linkJoint(this);
}

void PhysicsJoint::setCollisionEnable(bool enable) {
    _collisionEnable = enable;
    if (_constraint) cpConstraintSetCollideBodies(_constraint, enable);
}

void PhysicsJoint::setEnable(bool enable) {
    if (_enable == enable) return;
    _enable = enable;
    if (_world) {
        // The reference in the lambda keeps the joint alive while it waits; the check skips a
        // joint that has changed worlds since.
        _world->runWhenUnlocked([world = _world, keep = RefPtr<PhysicsJoint>(this)] {
            if (keep->getWorld() == world) world->refreshJoints();
        });
    }
}

void PhysicsJoint::setMaxForce(float force) {
    // Infinity passes, being the default that leaves the force unlimited.
    if (std::isnan(force) || force < 0.0f) {
        Log::warning("PhysicsJoint::setMaxForce: refused %g", force);
        return;
    }
    _maxForce = force;
    if (_constraint) cpConstraintSetMaxForce(_constraint, force);
}

void PhysicsJoint::removeFromWorld() {
    if (_world) _world->removeJoint(this, true);
}

void PhysicsJoint::destroy(bool now) {
    if (_destroyed) return;
    // Unlinking can drop the last other reference, so this one keeps the joint alive until the
    // end.
    RefPtr<PhysicsJoint> keep(this);
    if (_world) {
        if (_world->isLocked() && !now) {
            // If several calls are queued, the first destroys and the rest return at the
            // _destroyed check.
            _world->runWhenUnlocked([keep] { keep->destroy(); });
            return;
        }
        _world->detachJoint(this);
    }
    _destroyed = true;
    if (_constraint) {
        cpConstraintFree(_constraint);
        _constraint = nullptr;
    }
    // Both members are null before either body is called, so the joint no longer points at them
    // during unlinking.
    PhysicsBody* a = std::exchange(_bodyA, nullptr);
    PhysicsBody* b = std::exchange(_bodyB, nullptr);
    if (a) a->unlinkJoint(this);
    if (b) b->unlinkJoint(this);
}

}  // namespace engine
