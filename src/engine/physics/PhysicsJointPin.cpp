/*
 * Builds pivot joints, from either one world point or an anchor per body. The world form turns its
 * point into two local anchors and passes them to the anchor form, which makes the Chipmunk
 * constraint.
 */
#include "engine/physics/PhysicsJointPin.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

PhysicsJointPin::PhysicsJointPin(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2)
    : PhysicsJoint(a, b), _anchr1(anchr1), _anchr2(anchr2) {}

RefPtr<PhysicsJointPin> PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& pivot) {
    if (!checkBodies(a, b, "PhysicsJointPin")) return nullptr;
    if (!isFinite(pivot)) {
        Log::warning("PhysicsJointPin: refused pivot (%g, %g)", pivot.x, pivot.y);
        return nullptr;
    }
    // The conversion below uses the bodies' transforms, so they must match the nodes first, or the
    // anchors would mark a stale place. The finite check comes earlier, so a refused pivot moves
    // no body.
    syncBodyFromNode(a);
    syncBodyFromNode(b);
    return construct(a, b, a->world2Local(pivot), b->world2Local(pivot));
}

RefPtr<PhysicsJointPin> PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                   const Vec2& anchr2) {
    if (!checkBodies(a, b, "PhysicsJointPin")) return nullptr;
    if (!isFinite(anchr1) || !isFinite(anchr2)) {
        Log::warning("PhysicsJointPin: refused anchors (%g, %g) and (%g, %g)", anchr1.x, anchr1.y, anchr2.x,
                     anchr2.y);
        return nullptr;
    }
    RefPtr<PhysicsJointPin> joint(new PhysicsJointPin(a, b, anchr1, anchr2));
    // The two anchors need not coincide in the world yet: the solver pulls them together once the
    // joint acts.
    joint->setConstraint(cpPivotJointNew2(a->getCPBody(), b->getCPBody(),
                                          toCp(anchr1 - a->getPositionOffset()),
                                          toCp(anchr2 - b->getPositionOffset())));
    return joint;
}

}  // namespace engine
