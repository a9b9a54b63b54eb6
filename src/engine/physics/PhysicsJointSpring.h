#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine {

// A damped spring between two anchor points. The rest length starts as the
// anchors' distance at construction.
class PhysicsJointSpring : public PhysicsJoint {
public:
    // Anchors in each body's own frame. Null (logged) for missing or equal
    // bodies, non-finite values or a negative stiffness or damping.
    static RefPtr<PhysicsJointSpring> construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                const Vec2& anchr2, float stiffness, float damping);

    Vec2 getAnchr1() const { return _anchr1; }
    Vec2 getAnchr2() const { return _anchr2; }
    float getRestLength() const { return _restLength; }
    void setRestLength(float length);
    float getStiffness() const { return _stiffness; }
    void setStiffness(float stiffness);
    float getDamping() const { return _damping; }
    void setDamping(float damping);

private:
    PhysicsJointSpring(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                       float stiffness, float damping, float restLength);
    Vec2 _anchr1;
    Vec2 _anchr2;
    float _stiffness;
    float _damping;
    float _restLength;
};

}  // namespace engine
