#pragma once

#include "engine/base/Vec2.h"

struct cpArbiter;

namespace engine {

// What a pre-solve listener may change about a contact for this step.
// Setters refuse negative or non-finite values (logged).
class PhysicsContactPreSolve {
public:
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}

    float getRestitution() const;
    float getFriction() const;
    Vec2 getSurfaceVelocity() const;
    void setRestitution(float restitution);
    void setFriction(float friction);
    void setSurfaceVelocity(const Vec2& velocity);
    // Ignores the pair until it separates.
    void ignore();

private:
    cpArbiter* _arbiter;
};

}  // namespace engine
