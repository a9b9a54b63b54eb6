/*
 * Builds a contact that holds references to both its shapes.
 */
#include "engine/physics/PhysicsContact.h"

namespace engine {

PhysicsContact::PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b)
    : _world(world), _shapeA(a), _shapeB(b) {}

}  // namespace engine
