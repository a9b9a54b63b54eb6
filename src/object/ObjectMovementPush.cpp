// Object movement: pushing the physics parts the object touches.

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"

namespace zerv {

namespace {

bool sameSign(float a, float b) {
    return a != 0.0f && b != 0.0f && (a > 0.0f) == (b > 0.0f);
}

}  // namespace

void ObjectMovement::pushPhysicsObjects(const engine::Vec2& move, bool* onFloor, bool* falling) {
    Object* object = _object;
    const engine::Node* node = object->getphysicsNode();
    const engine::PhysicsBody* own = node ? node->getPhysicsBody<engine::PhysicsBody>() : nullptr;
    if (!own) return;
    const float ownMass = own->getMass();
    // The contact callbacks may add or drop records while an impulse wakes
    // a body: walk a copy.
    const Object::HitPhysicsObjList touched = object->getHitPhysicsObjList();
    for (const engine::RefPtr<Object::HitPhysicsObjData>& record : touched) {
        engine::PhysicsBody* other = record ? record->getPhysicsBody() : nullptr;
        if (!other) continue;
        const engine::Vec2 c = record->getNormal();
        const bool floor = c.y < 0.0f && move.y < 0.0f;
        if (floor) {
            *onFloor = true;
            *falling = false;
        }
        if (!floor && !(c.y > 0.0f && move.y > 0.0f) && !sameSign(c.x, move.x)) continue;
        const engine::PhysicsShape* shape = other->getFirstShape();
        const float k = shape ? shape->getFriction() : 0.0f;
        const float otherMass = other->getMass();
        // The reduced mass of the pair; a body of infinite mass, or a pair
        // without mass, takes no push.
        const float total = otherMass + ownMass;
        if (!std::isfinite(total) || total <= 0.0f) continue;
        const engine::Vec2 impulse = (move - other->getVelocity()) * (k * (otherMass * ownMass / total));
        if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y)) continue;
        other->applyImpulse(impulse);
    }
}

}  // namespace zerv
