// The scene layer's physics connections: finding what a joint end names,
// where on it the end sits, fixed anchors, joining two ends, and hanging an
// object's physics parts under the object in drawing order.
#include <cmath>

#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "data/ObjectData.h"
#include "data/PhysicsRopeData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsConstants.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsJointPin.h"
#include "engine/physics/PhysicsWorld.h"
#include "object/Object.h"
#include "scene/PhysicsRopeParts.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

constexpr int STATIC_ANCHOR_GROUP = -1;
constexpr int NO_SUB_ID = -1;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// Local z of an object's holders of its physics parts.
constexpr int BACK_PHYSICS_NODE_Z = -9;
constexpr int FRONT_PHYSICS_NODE_Z = 5;

engine::PhysicsBody* bodyOf(const SceneLayer::ConnectTarget* end) {
    engine::Node* node = end ? end->getTarget() : nullptr;
    return node ? node->getPhysicsBody() : nullptr;
}

// The joint goes into the game's world with the two bodies not colliding.
void addWithoutCollision(engine::PhysicsJoint* joint, engine::PhysicsWorld* world) {
    if (!joint) return;
    joint->setCollisionEnable(false);
    world->addJoint(joint);
}

// The object's child list holds its own reference, so the node outlives the returned one, which
// the callers below drop at once.
engine::RefPtr<engine::Node> newHolder(Object* object, int zOrder) {
    engine::RefPtr<engine::Node> holder = engine::Node::create();
    object->addChild(holder.get(), zOrder);
    return holder;
}

}  // namespace

engine::RefPtr<SceneLayer::ConnectTarget> SceneLayer::ConnectTarget::create() {
    return engine::RefPtr<ConnectTarget>(new ConnectTarget());
}

// With convert set, point is in scene coordinates and is turned into node coordinates; otherwise
// it is used as it is. The node comes back without a parent, held only by the returned reference.
engine::RefPtr<engine::Node> SceneLayer::createStaticPhysicNode(const engine::Vec2& point,
                                                                bool convert) const {
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(convert ? Scene::getPositionCocos2dFromScene(point, _sceneData.get()) : point);
    // The anchor's box would have the new node's size of zero, which the
    // world refuses; a body without shapes collides with nothing all the same.
    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::create();
    body->setGroup(STATIC_ANCHOR_GROUP);
    body->setContactTestBitmask(0);
    body->setCategoryBitmask(0);
    body->setCollisionBitmask(0);
    body->setDynamic(false);
    body->setMass(engine::PHYSICS_INFINITY);
    body->setMoment(engine::PHYSICS_INFINITY);
    node->setPhysicsBody(body.get());
    return node;
}

// The first empty entry ends the search, so a part behind a gap is not found. Of two parts with
// the same id the earlier one wins.
PhysicsBase* SceneLayer::getConnectedPhysicsPartsFromList(const PhysicsObjectList* parts, int scenePartsId) {
    if (!parts) return nullptr;
    for (const engine::RefPtr<PhysicsBase>& part : *parts) {
        if (!part) break;
        if (part->getScenePartsId() == scenePartsId) return part.get();
    }
    return nullptr;
}

// Without a sub-id, id names an object whose physics node has a body, else a part in extra, else a
// part in the layer's own list, tried in that order. With a sub-id, id names the object and subId
// one of its parts. isObject is only set to true here, on the object match, so the caller must
// start it at false.
engine::Node* SceneLayer::getConnectedTarget(int id, int subId, const PhysicsObjectList* extra,
                                             bool& isObject) const {
    if (subId == NO_SUB_ID) {
        for (const engine::RefPtr<Object>& object : _objectList) {
            engine::Node* physicsNode = object->getphysicsNode();
            // An object with the right id but no body does not end the search: a part with that id
            // may still match below.
            if (static_cast<int64_t>(object->getScenePartsId()) != id || !physicsNode ||
                !physicsNode->getPhysicsBody())
                continue;
            isObject = true;
            return physicsNode;
        }
        if (PhysicsBase* part = getConnectedPhysicsPartsFromList(extra, id)) return part;
        return getConnectedPhysicsPartsFromList(&_physicsObjectList, id);
    }
    for (const engine::RefPtr<Object>& object : _objectList) {
        if (static_cast<int64_t>(object->getScenePartsId()) != id) continue;
        // The first object with the id decides: if it lacks the part the result is null, and later
        // objects are not tried.
        return getConnectedPhysicsPartsFromList(&object->getPhysicsPartsList(), subId);
    }
    return nullptr;
}

// Swaps a rope for the segment that carries the wanted point and sets anchor and position from
// that segment. If node is no rope or no segment matches, node itself comes back and both values
// stay as they were. isRope tells only whether node is a rope, not whether a segment was found.
engine::Node* SceneLayer::checkConnectToRope(engine::Node* node, int id, int pointIndex, engine::Vec2& anchor,
                                             engine::Vec2& position, const PhysicsObjectList* ropes,
                                             bool& isRope) {
    const auto* rope = dynamic_cast<const PhysicsRopeParts*>(node);
    isRope = rope != nullptr;
    if (!rope || !ropes || ropes->empty()) return node;
    const data::PhysicsRopeData* record = rope->getPhysicsData();
    const int pointCount = record ? static_cast<int>(record->getPointList().size()) : 0;
    // Point i is the upper end of segment i; the index one past the point count is the lower end
    // of the segment before it. With 3 points and segments 40 high, index 2 gives segment 2 and
    // anchor (0, 20), index 4 gives segment 3 and anchor (0, -20).
    const bool lowerEnd = pointIndex == pointCount + 1;
    const int wanted = lowerEnd ? pointIndex - 1 : pointIndex;
    for (const engine::RefPtr<PhysicsBase>& part : *ropes) {
        if (!part) break;
        auto* segment = dynamic_cast<PhysicsRopeParts*>(part.get());
        if (!segment || segment->getScenePartsId() != id || segment->getIdx() != wanted) continue;
        const float h = segment->getContentSize().height;
        anchor = engine::Vec2(0.0f, h * (lowerEnd ? -0.5f : 0.5f));
        position = segment->getPosition();
        return segment;
    }
    return node;
}

// The origin is added to position, so the caller must have filled it in, and a second call would
// add the origin again. The anchor is left alone.
void SceneLayer::getObjectAnchorAndPos(const Object* object, engine::Vec2&, engine::Vec2& position) {
    const BasePlayer* player = object ? object->getBasePlayer() : nullptr;
    position += player ? player->getOrigin() : engine::Vec2::ZERO;
}

// The minus sign turns clockwise degrees into counter-clockwise radians: (0, 10) at 90 degrees
// becomes about (10, 0).
engine::Vec2 SceneLayer::rotateAnchor(const engine::Vec2& anchor, float degrees) {
    return anchor.rotateByAngle(engine::Vec2::ZERO, -degrees * DEGREES_TO_RADIANS);
}

void SceneLayer::jointTwoConnectTarget(const ConnectTarget* first, const ConnectTarget* second) {
    engine::PhysicsBody* a = bodyOf(first);
    engine::PhysicsBody* b = bodyOf(second);
    engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    if (!a || !b || !world) {
        engine::Log::warning("SceneLayer: a connection without %s is not joined",
                             world ? "a body at both ends" : "a physics world");
        return;
    }
    // Two joints hold the same pair of anchors: a pin, and a limit whose least and greatest
    // distance are both 0. Neither end can be null here, because bodyOf returns a body only for an
    // end that exists.
    addWithoutCollision(
        engine::PhysicsJointPin::construct(a, b, first->getAnchor(), second->getAnchor()).get(), world);
    addWithoutCollision(
        engine::PhysicsJointLimit::construct(a, b, first->getAnchor(), second->getAnchor(), 0.0f, 0.0f).get(),
        world);
}

// Parts below the object's physics priority go behind it, equal or higher ones in front: with a
// physics priority of 3, a part of 2 goes to the back holder and a part of 3 to the front one. A
// holder is made when the first part needs it and is reused after that.
void SceneLayer::registDrawListForPhysicsPartsWithObjectByDrawPriority(Object* object, PhysicsBase* part) {
    if (!object || !part) return;
    const int priority = part->getPriority();
    const data::ObjectData* definition = object->getObjectData();
    const int physicsPriority = definition ? definition->getPriorityInPhysics() : 0;
    engine::Node* holder = nullptr;
    if (priority < physicsPriority) {
        if (!object->getBackPhysicsNode())
            object->setBackPhysicsNode(newHolder(object, BACK_PHYSICS_NODE_Z).get());
        holder = object->getBackPhysicsNode();
    } else {
        if (!object->getFrontPhysicsNode())
            object->setFrontPhysicsNode(newHolder(object, FRONT_PHYSICS_NODE_Z).get());
        holder = object->getFrontPhysicsNode();
    }
    // A part that already has a parent stays where it is, since a node can hang under one parent
    // only. Inside the holder the priority serves as the z order.
    if (!part->getParent()) holder->addChild(part, priority);
}

}  // namespace zerv
