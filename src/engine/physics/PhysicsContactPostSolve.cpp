/*
 * Reads the solved values of a contact straight from the Chipmunk arbiter it wraps, narrowing
 * doubles to floats. Nothing is cached, so the arbiter must still be valid at each call.
 */
#include "engine/physics/PhysicsContactPostSolve.h"

#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

float PhysicsContactPostSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPostSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const {
    return toVec2(cpArbiterGetSurfaceVelocity(_arbiter));
}

Vec2 PhysicsContactPostSolve::getTotalImpulse() const {
    return toVec2(cpArbiterTotalImpulse(_arbiter));
}

}  // namespace engine
