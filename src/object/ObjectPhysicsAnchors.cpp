#include "object/ObjectPhysicsAnchors.h"

#include "object/Object.h"

namespace zerv {

ObjectPhysicsAnchors* ObjectPhysicsAnchors::attach(Object& object) {
    if (ObjectPhysicsAnchors* held = find(object)) return held;
    engine::RefPtr<ObjectPhysicsAnchors> made(new ObjectPhysicsAnchors());
    made->setName(NAME);
    made->setEnabled(false);  // nothing to do per frame
    const bool added = object.addComponent(made.get());
    // Adding a component schedules the node's update; an object is updated
    // by its layer alone.
    object.unscheduleUpdate();
    return added ? made.get() : nullptr;
}

ObjectPhysicsAnchors* ObjectPhysicsAnchors::find(const engine::Node& object) {
    return object.getComponent<ObjectPhysicsAnchors>(NAME);
}

void ObjectPhysicsAnchors::add(engine::Node* anchor) {
    if (anchor) _anchorList.emplace_back(anchor);
}

void ObjectPhysicsAnchors::moveBy(const engine::Vec2& offset) {
    for (const engine::RefPtr<engine::Node>& anchor : _anchorList) anchor->setPosition(anchor->getPosition() + offset);
}

void ObjectPhysicsAnchors::removeAll() {
    // Taken out first: removing a node may reach back here.
    const AnchorList anchors = std::move(_anchorList);
    _anchorList.clear();
    for (const engine::RefPtr<engine::Node>& anchor : anchors) anchor->removeFromParent();
}

}  // namespace zerv
