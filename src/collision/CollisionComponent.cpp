/*
 * Ties one collision node to its owner's time in the scene. Adding and removing the component set
 * and clear the slot for its kind on an Object owner; entering and exiting put the node into the
 * detector and take it out. The detector is given the address of a member, so the node must leave
 * its lists before the component dies.
 */
#include "collision/CollisionComponent.h"

#include <array>

#include "collision/CollisionDetaction.h"
#include "object/Object.h"

namespace zerv {

engine::RefPtr<CollisionComponent> CollisionComponent::create(CollisionDetaction* detector, int kind) {
    engine::RefPtr<CollisionComponent> component(new CollisionComponent());
    component->setName(getComponentName(kind));
    return component->init(detector, kind) ? component : nullptr;
}

const std::string& CollisionComponent::getComponentName(int kind) {
    static const std::array<std::string, 6> names = {"CollisionComponent0", "CollisionComponent1",
                                                     "CollisionComponent2", "CollisionComponent3",
                                                     "CollisionComponent4", "CollisionComponent?"};
    // Kinds outside 0 to 4, such as -1 or 7, share the last entry.
    return names[kind >= 0 && kind <= 4 ? static_cast<size_t>(kind) : 5];
}

bool CollisionComponent::init(CollisionDetaction* detector, int kind) {
    if (!engine::Component::init()) return false;
    _detector = detector;
    _kind = kind;
    return true;
}

void CollisionComponent::onAdd() {
    engine::Component::onAdd();
    if (auto* object = dynamic_cast<Object*>(getOwner())) object->setCollisionComponent(_kind, this);
}

void CollisionComponent::onRemove() {
    auto* object = dynamic_cast<Object*>(getOwner());
    // If another component has taken the slot since, its entry stays.
    if (object && object->getCollisionComponent(_kind) == this) object->setCollisionComponent(_kind, nullptr);
    engine::Component::onRemove();
}

void CollisionComponent::onEnter() {
    engine::Component::onEnter();
    // A set owner marks the node as entered, so a repeated enter does not list it twice.
    if (_node.getNode()) return;
    _node.setNode(getOwner());
    _node.setKind(_kind);
    if (_detector) _detector->addNode(&_node);
}

void CollisionComponent::onExit() {
    engine::Component::onExit();
    if (!_node.getNode()) return;
    if (_detector) _detector->removeNode(&_node);
    _node.setNode(nullptr);
}

CollisionComponent::~CollisionComponent() {
    _node.setNode(nullptr);
    // Covers destruction without an exit; after an exit the node is no longer listed and this
    // changes nothing.
    if (_detector) _detector->removeNode(&_node);
}

}  // namespace zerv
