#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine {

// Keeps the distance between two anchor points within [min, max].
class PhysicsJointLimit : public PhysicsJoint {
public:
    // Anchors in each body's own frame. Null (logged) for missing or equal
    // bodies, non-finite values, a negative minimum or max < min.
    static RefPtr<PhysicsJointLimit> construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                               const Vec2& anchr2, float min, float max);
    // The limits are the anchors' current distance.
    static RefPtr<PhysicsJointLimit> construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                               const Vec2& anchr2);

    Vec2 getAnchr1() const { return _anchr1; }
    Vec2 getAnchr2() const { return _anchr2; }
    float getMin() const { return _min; }
    float getMax() const { return _max; }
    void setMin(float min);
    void setMax(float max);

private:
    PhysicsJointLimit(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2, float min,
                      float max);
    Vec2 _anchr1;
    Vec2 _anchr2;
    float _min;
    float _max;
};

}  // namespace engine
