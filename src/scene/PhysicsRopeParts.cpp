/*
 * Builds and moves one segment of a rope. init leaves the segment with a width and no height;
 * addContentSizeH then gives it its length, drawing and box body, and reArangeMass can afterwards
 * replace the default mass and moment. Each frame update damps the movement by halving the step
 * from _oldPos, then closes the gaps at the limit joints by moving nodes directly. That second
 * step also moves the nodes at the far ends of the joints, so segments affect each other within a
 * frame.
 */
#include "scene/PhysicsRopeParts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/ObjectData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/PhysicsPartData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJointLimit.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GLProgramState.h"
#include "object/Object.h"

namespace zerv {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
constexpr engine::PhysicsMaterial SEGMENT_MATERIAL{1.0f, 0.0f, 0.5f};
constexpr const char* DEFAULT_IMAGE = "img/rope_tex.png";

// A side of a joint follows the pull when its body is dynamic and, on an
// object, when that object is moved by physics.
bool isMovable(const engine::PhysicsBody& body) {
    if (!body.isDynamic()) return false;
    engine::Node* node = body.getNode();
    // The object is looked for one level up, as the parent of the body's node. A body without a
    // node, or whose node has another kind of parent, counts as movable because it is dynamic.
    const auto* object = node ? dynamic_cast<const Object*>(node->getParent()) : nullptr;
    if (!object) return true;
    const data::ObjectData* definition = object->getObjectData();
    return definition && definition->getPhysicsSettingFlag() && definition->getPhysicsSetting() &&
           definition->getPhysicsSetting()->getPhysicsAffected();
}

// The anchor in the parent's axes: turned with its node when that side moves.
engine::Vec2 turnedAnchor(const engine::Vec2& anchor, const engine::Node& node, bool movable) {
    // Node rotation is in degrees clockwise and rotateByAngle takes radians counter-clockwise,
    // hence the minus sign. An anchor of (0, 10) on a node turned by 90 degrees becomes (10, 0).
    return movable ? anchor.rotateByAngle(engine::Vec2::ZERO, -node.getRotation() * DEGREES_TO_RADIANS)
                   : anchor;
}

}  // namespace

engine::RefPtr<PhysicsRopeParts> PhysicsRopeParts::create(data::PhysicsPartData* part,
                                                          data::SceneData* sceneData, int layerId, int idx,
                                                          int parentScenePartId) {
    engine::RefPtr<PhysicsRopeParts> segment(new PhysicsRopeParts());
    return segment->init(part, sceneData, layerId, idx, parentScenePartId) ? segment : nullptr;
}

bool PhysicsRopeParts::init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId, int idx,
                            int parentScenePartId) {
    auto* record = part ? part->getPhysicsDataAs<data::PhysicsRopeData>() : nullptr;
    if (!record) {
        engine::Log::warning("PhysicsRopeParts: physics part %d is not a rope", part ? part->getId() : -1);
        return false;
    }
    if (!PhysicsBase::init(sceneData)) return false;
    _idx = idx;
    initCommon(("RopeParts_" + std::to_string(idx)).c_str(), part, sceneData, layerId, parentScenePartId);
    _physicsData = record;
    const float width = static_cast<float>(record->getWidth());
    // The height starts at 0 because addContentSizeH adds to it. A width that is not finite is
    // stored as 0 here and refused there.
    setContentSize(engine::Size(std::isfinite(width) ? width : 0.0f, 0.0f));
    return true;
}

void PhysicsRopeParts::addContentSizeH(float length) {
    if (!_physicsData) return;
    // The new length is added to the present height: a fresh segment given 20 becomes 28 high. A
    // second call would start from 28 and give 56, overlap included twice.
    const engine::Size size(getContentSize().width,
                            getContentSize().height + length + static_cast<float>(ContentHeightAddition));
    // The width is read from the record again because init has already turned a non-finite one
    // into 0, which would otherwise be reported as a zero width.
    if (!std::isfinite(static_cast<float>(_physicsData->getWidth())) || !std::isfinite(size.height)) {
        refuseBody("a value that is not a finite number");
        return;
    }
    if (size.width <= 0.0f || size.height <= 0.0f) {
        refuseBody("a width or length of zero or less");
        return;
    }
    setContentSize(size);
    drawPart(*_physicsData, engine::Vec2::ZERO, DEFAULT_IMAGE,
             [&](engine::DrawNode* node, const engine::Color4F& color) {
                 node->drawSolidRect(engine::Vec2::ZERO, engine::Vec2(size.width, size.height), color);
             });

    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::createBox(size, SEGMENT_MATERIAL);
    if (!body || body->getShapes().empty()) {
        refuseBody("a shape the physics world refused");
        return;
    }
    body->setMass(SEGMENT_MASS);
    body->setMoment(SEGMENT_MOMENT);
    body->setLinearDamping(SEGMENT_DAMPING);
    body->setAngularDamping(SEGMENT_DAMPING);
    body->setGroup(BODY_GROUP);
    body->setAngularVelocityLimit(SEGMENT_ANGULAR_VELOCITY_LIMIT);
    attachBody(body.get(), *_physicsData);
}

void PhysicsRopeParts::reArangeMass() {
    // Without a body there is nothing to weigh, so this has an effect only after addContentSizeH
    // has succeeded; it overwrites SEGMENT_MASS and SEGMENT_MOMENT.
    engine::PhysicsBody* body = getPhysicsBody();
    if (!body || !_physicsData) return;
    const int points = static_cast<int>(_physicsData->getPointList().size());
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    // The quotient is a whole number: with 5 points, segment 1 weighs 6 times its area, segment 2
    // three times and segment 4 once. Index 0 is treated as 1 to avoid dividing by zero.
    const float mass = static_cast<float>((points + 1) / std::max(_idx, 1)) * w * h;
    body->setMass(mass);
    body->setMoment((w * w + h * h) * mass / 3.0f);
}

void PhysicsRopeParts::update(float) {
    // Half of the movement since the last update is taken back: from 100 to 110 the segment lands
    // on 105.
    setPosition(_oldPos + (getPosition() - _oldPos) * 0.5f);
    // When a joint's ends already meet, _oldPos keeps its earlier value, so the next frame is
    // damped towards that older place.
    if (!pullLimitJointEnds()) return;
    _oldPos = getPosition();
}

bool PhysicsRopeParts::pullLimitJointEnds() {
    engine::PhysicsBody* body = getPhysicsBody();
    if (!body) return true;
    for (engine::PhysicsJoint* joint : body->getJoints()) {
        auto* limit = dynamic_cast<engine::PhysicsJointLimit*>(joint);
        // Only live limit joints with both bodies present are handled; pin joints on the same body
        // fail the cast and are passed over.
        if (!limit || limit->isDestroyed() || !limit->getBodyA() || !limit->getBodyB()) continue;
        engine::Node* nodeA = limit->getBodyA()->getNode();
        engine::Node* nodeB = limit->getBodyB()->getNode();
        if (!nodeA || !nodeB) continue;
        const bool movableA = isMovable(*limit->getBodyA());
        const bool movableB = isMovable(*limit->getBodyB());
        const engine::Vec2 anchorA = turnedAnchor(limit->getAnchr1(), *nodeA, movableA);
        const engine::Vec2 anchorB = turnedAnchor(limit->getAnchr2(), *nodeB, movableB);
        // The gap runs from A's end to B's end, so A moves along it and B against it.
        const engine::Vec2 d = (nodeB->getPosition() + anchorB) - (nodeA->getPosition() + anchorA);
        // This leaves the whole loop, so joints later in the list are not pulled this frame.
        if (d.length() == 0.0f) return false;
        // Each movable side covers half the gap. For a gap of 10 both move 5 and meet; if one side
        // is fixed, 5 remain for later frames.
        if (movableA) nodeA->setPosition(nodeA->getPosition() + d * 0.5f);
        if (movableB) nodeB->setPosition(nodeB->getPosition() - d * 0.5f);
    }
    return true;
}

void PhysicsRopeParts::clear() {
    PhysicsBase::clear();
    _physicsData = nullptr;
    _ignoreBody = nullptr;
}

// The reference taken here keeps the body alive until clear or another call replaces it.
void PhysicsRopeParts::setIgnoreBody(engine::PhysicsBody* body) {
    _ignoreBody = body;
}

}  // namespace zerv
