/*
 * Builds distance-limit joints on Chipmunk's slide joint and lets the limits change later. The
 * construct without limits measures the anchors' distance and passes it to the full one, which
 * checks the values and makes the constraint. The rule 0 <= min <= max holds throughout, so each
 * setter checks against the other limit.
 */
#include "engine/physics/PhysicsJointLimit.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

PhysicsJointLimit::PhysicsJointLimit(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1, const Vec2& anchr2,
                                     float min, float max)
    : PhysicsJoint(a, b), _anchr1(anchr1), _anchr2(anchr2), _min(min), _max(max) {}

RefPtr<PhysicsJointLimit> PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                       const Vec2& anchr2, float min, float max) {
    if (!checkBodies(a, b, "PhysicsJointLimit")) return nullptr;
    // NaN would pass both comparisons, hence the finite checks. Equal limits are accepted.
    if (!isFinite(anchr1) || !isFinite(anchr2) || !isFinite(min) || !isFinite(max) || min < 0.0f ||
        max < min) {
        Log::warning("PhysicsJointLimit: refused anchors (%g, %g), (%g, %g) with limits %g to %g", anchr1.x,
                     anchr1.y, anchr2.x, anchr2.y, min, max);
        return nullptr;
    }
    RefPtr<PhysicsJointLimit> joint(new PhysicsJointLimit(a, b, anchr1, anchr2, min, max));
    joint->setConstraint(cpSlideJointNew(a->getCPBody(), b->getCPBody(),
                                         toCp(anchr1 - a->getPositionOffset()),
                                         toCp(anchr2 - b->getPositionOffset()), min, max));
    return joint;
}

RefPtr<PhysicsJointLimit> PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchr1,
                                                       const Vec2& anchr2) {
    if (!checkBodies(a, b, "PhysicsJointLimit")) return nullptr;
    // The distance is measured in world space, so both bodies are first brought to their nodes'
    // places. Anchors 50 apart then give min = max = 50, which acts as a rigid rod.
    syncBodyFromNode(a);
    syncBodyFromNode(b);
    const float distance = a->local2World(anchr1).distance(b->local2World(anchr2));
    return construct(a, b, anchr1, anchr2, distance, distance);
}

// Moving a range takes the right order: going from 50-50 to 80-120 needs setMax(120) first, since
// setMin(80) is refused while the maximum is 50.
void PhysicsJointLimit::setMin(float min) {
    if (!isFinite(min) || min < 0.0f || min > _max) {
        Log::warning("PhysicsJointLimit::setMin: refused %g (maximum %g)", min, _max);
        return;
    }
    _min = min;
    if (getCPConstraint()) cpSlideJointSetMin(getCPConstraint(), min);
}

void PhysicsJointLimit::setMax(float max) {
    // A negative value needs no test of its own: _min is at least 0, so max < _min covers it.
    if (!isFinite(max) || max < _min) {
        Log::warning("PhysicsJointLimit::setMax: refused %g (minimum %g)", max, _min);
        return;
    }
    _max = max;
    if (getCPConstraint()) cpSlideJointSetMax(getCPConstraint(), max);
}

}  // namespace engine
