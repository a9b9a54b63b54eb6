/*
 * Keeps a shape's settings and ties them to a Chipmunk shape that exists only between attach and
 * detach. Values set while there is no body stay in the fields, and attach copies them over.
 * Negative groups also go into the Chipmunk filter, while canCollide and wantsContactEvents work
 * from the fields of both shapes.
 */
#include "engine/physics/PhysicsShape.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsHelper.h"
#include "engine/physics/PhysicsJoint.h"

namespace engine {

using namespace physics_helper;

PhysicsShape::PhysicsShape(Type type, const PhysicsMaterial& material) : _type(type), _material(material) {}

PhysicsShape::~PhysicsShape() {
    detach();
}

bool PhysicsShape::checkMaterial(const PhysicsMaterial& m, const char* what) {
    if (!isFinite(m.density) || !isFinite(m.restitution) || !isFinite(m.friction) || m.density < 0.0f ||
        m.restitution < 0.0f || m.friction < 0.0f) {
        Log::warning("%s: refused material (density %g, restitution %g, friction %g)", what, m.density,
                     m.restitution, m.friction);
        return false;
    }
    return true;
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    if (!checkMaterial(material, "PhysicsShape::setMaterial")) return;
    _material = material;
    if (_cpShape) {
        cpShapeSetElasticity(_cpShape, material.restitution);
        cpShapeSetFriction(_cpShape, material.friction);
    }
}

// Changes one value in a copy and goes through setMaterial, so a refused value leaves the old
// material whole.
void PhysicsShape::setDensity(float density) {
    PhysicsMaterial m = _material;
    m.density = density;
    setMaterial(m);
}

void PhysicsShape::setRestitution(float restitution) {
    PhysicsMaterial m = _material;
    m.restitution = restitution;
    setMaterial(m);
}

void PhysicsShape::setFriction(float friction) {
    PhysicsMaterial m = _material;
    m.friction = friction;
    setMaterial(m);
}

void PhysicsShape::setGroup(int group) {
    _group = group;
    updateFilter();
}
// Unlike the group, the masks are not passed to Chipmunk: canCollide reads the fields on each
// call, so no filter update is needed.
void PhysicsShape::setCategoryBitmask(int bitmask) {
    _categoryBitmask = static_cast<unsigned>(bitmask);
}
void PhysicsShape::setCollisionBitmask(int bitmask) {
    _collisionBitmask = static_cast<unsigned>(bitmask);
}
void PhysicsShape::setContactTestBitmask(int bitmask) {
    _contactTestBitmask = static_cast<unsigned>(bitmask);
}

// The rules run in order of precedence: same body, joint, group, masks. Shapes that reach the
// group rule and share group 2 collide even with empty masks; sharing group -2, they do not.
bool PhysicsShape::canCollide(const PhysicsShape& a, const PhysicsShape& b) {
    const PhysicsBody* bodyA = a.getBody();
    const PhysicsBody* bodyB = b.getBody();
    if (bodyA && bodyA == bodyB) return false;
    if (bodyA && bodyB) {
        // A joint registers with both bodies, so searching one list is enough. Joints outside a
        // world do not count.
        for (const RefPtr<PhysicsJoint>& joint : bodyA->getJointList()) {
            if (joint->isCollisionEnabled() || !joint->getWorld()) continue;
            if ((joint->getBodyA() == bodyA && joint->getBodyB() == bodyB) ||
                (joint->getBodyA() == bodyB && joint->getBodyB() == bodyA)) {
                return false;
            }
        }
    }
    if (a._group != 0 && a._group == b._group) return a._group > 0;
    // Both directions must match: category 1 with mask 2 meets category 2 with mask 1, but not
    // category 2 with mask 4, as 1 & 4 is 0.
    return (a._categoryBitmask & b._collisionBitmask) != 0 && (b._categoryBitmask & a._collisionBitmask) != 0;
}

// The contact-test mask starts as 0, so it must be set on both shapes: with a mask on one side
// alone, the other test stays 0.
bool PhysicsShape::wantsContactEvents(const PhysicsShape& a, const PhysicsShape& b) {
    return (a._categoryBitmask & b._contactTestBitmask) != 0 &&
           (b._categoryBitmask & a._contactTestBitmask) != 0;
}

// Detaching first frees a shape made for an earlier body. The user data leads from the Chipmunk
// shape back to this object. When createCPShape gives null, the body is still set.
void PhysicsShape::attach(PhysicsBody* body) {
    detach();
    _body = body;
    if (!body) return;
    _cpShape = createCPShape(body->getCPBody());
    if (!_cpShape) return;
    cpShapeSetUserData(_cpShape, this);
    cpShapeSetElasticity(_cpShape, _material.restitution);
    cpShapeSetFriction(_cpShape, _material.friction);
    updateFilter();
}

// Freeing does not take the Chipmunk shape out of a space, so that has to happen before.
void PhysicsShape::detach() {
    if (_cpShape) {
        cpShapeFree(_cpShape);
        _cpShape = nullptr;
    }
    _body = nullptr;
}

// Without a Chipmunk shape there is nothing to update; the group waits in its field until attach
// calls this again.
void PhysicsShape::updateFilter() {
    if (!_cpShape) return;
    // Chipmunk rejects pairs of the same non-zero group before the narrow
    // phase: that matches the rule for negative groups. Positive groups and
    // the masks are decided by the world's contact handler, because a shared
    // positive group overrides the masks there. Categories stay open so that
    // ray casts see every shape.
    const cpGroup group = _group < 0 ? static_cast<cpGroup>(static_cast<intptr_t>(_group)) : CP_NO_GROUP;
    cpShapeSetFilter(_cpShape, cpShapeFilterNew(group, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
}

}  // namespace engine
