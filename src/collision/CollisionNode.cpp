/*
 * Replaces the owner and both cast pointers together, so a null owner clears all three.
 */
#include "collision/CollisionNode.h"

#include "object/Object.h"
#include "scene/Portal.h"

namespace zerv {

void CollisionNode::setNode(engine::Node* owner) {
    _owner = owner;
    _object = dynamic_cast<Object*>(owner);
    _portal = dynamic_cast<Portal*>(owner);
}

}  // namespace zerv
