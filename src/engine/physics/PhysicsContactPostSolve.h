#pragma once

#include "engine/base/Vec2.h"

struct cpArbiter;

namespace engine {

// The solved contact, read-only, after a step.
class PhysicsContactPostSolve {
public:
    explicit PhysicsContactPostSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}

    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;
    // Impulse the solver applied to resolve the contact this step.
    Vec2 getTotalImpulse() const;

private:
    cpArbiter* _arbiter;
};

}  // namespace engine
