#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine {

// Keeps an anchor of body B on a groove (a segment in body A's frame).
class PhysicsJointGroove : public PhysicsJoint {
public:
    // Null (logged) for missing or equal bodies or non-finite values.
    static RefPtr<PhysicsJointGroove> construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                                const Vec2& grooveB, const Vec2& anchr2);

    Vec2 getGrooveA() const { return _grooveA; }
    Vec2 getGrooveB() const { return _grooveB; }
    Vec2 getAnchr2() const { return _anchr2; }

private:
    PhysicsJointGroove(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA, const Vec2& grooveB,
                       const Vec2& anchr2);
    Vec2 _grooveA;
    Vec2 _grooveB;
    Vec2 _anchr2;
};

}  // namespace engine
