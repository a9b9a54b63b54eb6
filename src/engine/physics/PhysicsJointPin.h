#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine {

// Holds a point of each body on top of the other (a pivot).
class PhysicsJointPin : public PhysicsJoint {
public:
    // Pivot given in world coordinates, taken from the bodies' current places.
    static RefPtr<PhysicsJointPin> construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot);
    // Anchors given in each body's own frame.
    static RefPtr<PhysicsJointPin> construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                             const Vec2& anchr2);

    Vec2 getAnchr1() const { return _anchr1; }
    Vec2 getAnchr2() const { return _anchr2; }

private:
    PhysicsJointPin(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2);
    Vec2 _anchr1;
    Vec2 _anchr2;
};

}  // namespace engine
