/*
 * Lets a listener read and override a contact's restitution, friction and surface velocity, each
 * call going straight to the wrapped Chipmunk arbiter. Setters check the value first and return
 * before touching the arbiter, so a refused call keeps the previous value.
 */
#include "engine/physics/PhysicsContactPreSolve.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

float PhysicsContactPreSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPreSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPreSolve::getSurfaceVelocity() const {
    return toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}

void PhysicsContactPreSolve::setRestitution(float restitution) {
    // Zero passes; NaN and infinity fail the finite check.
    if (!isFinite(restitution) || restitution < 0.0f) {
        Log::warning("PhysicsContactPreSolve::setRestitution: refused %g", restitution);
        return;
    }
    cpArbiterSetRestitution(_arbiter, restitution);
}

void PhysicsContactPreSolve::setFriction(float friction) {
    if (!isFinite(friction) || friction < 0.0f) {
        Log::warning("PhysicsContactPreSolve::setFriction: refused %g", friction);
        return;
    }
    cpArbiterSetFriction(_arbiter, friction);
}

void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity) {
    // One non-finite component refuses the whole vector. Negative components pass, as they only
    // give the direction.
    if (!isFinite(velocity)) {
        Log::warning("PhysicsContactPreSolve::setSurfaceVelocity: refused (%g, %g)", velocity.x, velocity.y);
        return;
    }
    cpArbiterSetSurfaceVelocity(_arbiter, toCp(velocity));
}

void PhysicsContactPreSolve::ignore() {
    cpArbiterIgnore(_arbiter);
}

}  // namespace engine
