/*
 * Shows a spring joint as a stretched picture. init stores the record and the joint, setUp fixes
 * the unstretched height and draws once, and update then only moves, turns and scales that drawing
 * to fit the two anchors. Until setUp has given a height, update leaves the scale alone. Once the
 * joint is destroyed, the next update takes the part out of its parent.
 */
#include "scene/PhysicsSpring.h"

#include <cmath>

#include "data/PhysicsPartData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GLProgramState.h"

namespace zerv {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// Where the joint's anchor on the body lies, in the space of the body's node.
engine::Vec2 anchorPlace(const engine::PhysicsBody* body, const engine::Vec2& anchor) {
    // A missing body or node leaves the anchor unturned and unshifted, as if the node stood at the
    // origin.
    const engine::Node* node = body ? body->getNode() : nullptr;
    if (!node) return anchor;
    return node->getPosition() +
           anchor.rotateByAngle(engine::Vec2::ZERO, -node->getRotation() * DEGREES_TO_RADIANS);
}

}  // namespace

engine::RefPtr<PhysicsSpring> PhysicsSpring::create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                                    int layerId, engine::PhysicsJointSpring* joint,
                                                    int parentScenePartId) {
    engine::RefPtr<PhysicsSpring> spring(new PhysicsSpring());
    return spring->init(part, sceneData, layerId, joint, parentScenePartId) ? spring : nullptr;
}

bool PhysicsSpring::init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                         engine::PhysicsJointSpring* joint, int parentScenePartId) {
    auto* record = part ? part->getPhysicsDataAs<data::PhysicsSpringData>() : nullptr;
    if (!record) {
        engine::Log::warning("PhysicsSpring: physics part %d is not a spring", part ? part->getId() : -1);
        return false;
    }
    if (!PhysicsBase::init(sceneData)) return false;
    initCommon("Spring", part, sceneData, layerId, parentScenePartId);
    _physicsData = record;
    _joint = joint;
    setPosition(engine::Vec2::ZERO);
    const float width = static_cast<float>(record->getWidth());
    // Only the width is known here; the height stays 0 until setUp.
    setContentSize(engine::Size(std::isfinite(width) ? width : 0.0f, 0.0f));
    return true;
}

void PhysicsSpring::setUp(float length) {
    // This height is the divisor for the scale in update, so it must be the length at which the
    // drawing looks unstretched.
    setContentSize(engine::Size(getContentSize().width, length));
    if (!_physicsData) return;
    const engine::Size size = getContentSize();
    drawPart(*_physicsData, engine::Vec2::ZERO, "img/spring_tex.png",
             [&](engine::DrawNode* node, const engine::Color4F& color) {
                 node->drawSolidRect(engine::Vec2::ZERO, engine::Vec2(size.width, size.height), color);
             });
}

void PhysicsSpring::update(float) {
    if (!_joint) return;
    // Tested before the invisible check below, so that a hidden spring is removed with its joint
    // too.
    if (_joint->isDestroyed()) {
        // The part may be the last owner of itself through its parent.
        engine::RefPtr<PhysicsSpring> self(this);
        // Dropped before the removal, so any later update stops at the null test.
        _joint = nullptr;
        removeFromParent();
        return;
    }
    if (!_physicsData || _physicsData->getInvisible()) return;
    const engine::Vec2 a = anchorPlace(_joint->getBodyA(), _joint->getAnchr1());
    const engine::Vec2 b = anchorPlace(_joint->getBodyB(), _joint->getAnchr2());
    setPosition((a + b) * 0.5f);
    setRotationFromTwoVec(a, b);
    const float height = getContentSize().height;
    // A spring set up at 100 with its anchors 150 apart is scaled by 1.5. A height of 0 is skipped
    // because it cannot be divided by.
    if (height != 0.0f) setScaleY((a - b).length() / height);
}

void PhysicsSpring::clear() {
    PhysicsBase::clear();
    _physicsData = nullptr;
    _joint = nullptr;
}

}  // namespace zerv
