/*
 * Builds an axis part from its record and, frame by frame, turns switch and key states into a
 * torque on up to two bodies. init refuses a part without an axis record, draws the marker and
 * sets the starting direction. update then reads switches before keys; both write the same
 * direction, waiting and braking fields, so the keys have the last word when a record enables
 * both. The target bodies come in through the setters, and clear drops them together with the
 * record, after which update does nothing.
 */
#include "scene/PhysicsAxis.h"

#include "app/GameManager.h"
#include "data/PhysicsPartData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GLProgramState.h"
#include "input/InputManager.h"
#include "object/Object.h"

namespace zerv {

namespace {

// Key queries on any controller.
constexpr int ANY_PLAYER = -1;

}  // namespace

engine::RefPtr<PhysicsAxis> PhysicsAxis::create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                                int layerId, int parentScenePartId) {
    engine::RefPtr<PhysicsAxis> axis(new PhysicsAxis());
    return axis->init(part, sceneData, layerId, parentScenePartId) ? axis : nullptr;
}

bool PhysicsAxis::init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                       int parentScenePartId) {
    // A null part and a part of another kind both end up as a null record, so one check refuses
    // both.
    auto* record = part ? part->getPhysicsDataAs<data::PhysicsAxisData>() : nullptr;
    if (!record) {
        engine::Log::warning("PhysicsAxis: physics part %d is not an axis", part ? part->getId() : -1);
        return false;
    }
    if (!PhysicsBase::init(sceneData)) return false;
    initCommon("Axis", part, sceneData, layerId, parentScenePartId);
    _physicsData = record;
    setPosition(engine::Vec2::ZERO);
    // The size must be set before drawPart, because an image is scaled, tiled and clipped to the
    // content size.
    setContentSize(
        engine::Size(static_cast<float>(record->getWidth()), static_cast<float>(record->getHeight())));
    const engine::Size size = getContentSize();
    drawPart(*record, engine::Vec2::ZERO, "img/axis_tex.png",
             [&](engine::DrawNode* node, const engine::Color4F& color) {
                 node->drawSolidRect(engine::Vec2::ZERO, engine::Vec2(size.width, size.height), color);
             });
    _rotateDirectionValue = record->getReverseDirection() ? LEFT_DIRECTION : RIGHT_DIRECTION;
    // A record that turns from the start does not wait for a command.
    _waiting = !record->getAddRightRotation();
    return true;
}

void PhysicsAxis::update(float) {
    if (!_physicsData) return;
    const data::PhysicsAxisData& record = *_physicsData;
    // Commands are read even while the axis waits, since one of them is what ends the wait.
    if (record.getEnableBySwitch()) updateBySwitches(record);
    if (record.getUseVerificationKey()) updateByKeys(record);
    if (_waiting) return;
    applyTorqueTo(_axisUpperTarget.get(), record);
    applyTorqueTo(_axisLowerTarget.get(), record);
}

void PhysicsAxis::updateBySwitches(const data::PhysicsAxisData& record) {
    // The id check matters: allSwitchesOn is true for an empty list, so a reference that names no
    // switch would otherwise start the axis.
    if (record.getRightRotationSwitchId() > 0 &&
        allSwitchesOn(record.getRightRotationSwitchId(), record.getRightRotationSwitchObjectId(),
                      record.getRightRotationSwitchQualifierId()))
        turn(RIGHT_DIRECTION);
    // Tested after the right switches, so left wins when both sets are on in the same frame.
    if (record.getLeftRotationSwitchId() > 0 &&
        allSwitchesOn(record.getLeftRotationSwitchId(), record.getLeftRotationSwitchObjectId(),
                      record.getLeftRotationSwitchQualifierId()))
        turn(LEFT_DIRECTION);
    // Braking follows the switches from frame to frame, while a direction stays set after its
    // switches go off.
    if (record.getAddBrakeFunction() && record.getBrakeSwitchId() > 0)
        _isBraking = allSwitchesOn(record.getBrakeSwitchId(), record.getBrakeSwitchObjectId(),
                                   record.getBrakeSwitchQualifierId());
}

void PhysicsAxis::updateByKeys(const data::PhysicsAxisData& record) {
    InputManager* input = InputManager::getInstance();
    using Trigger = InputManager::TriggerType;
    if (input->isTriggered(record.getRightRotationKeyId(), ANY_PLAYER, Trigger::Triggered, -1, 1))
        turn(RIGHT_DIRECTION);
    if (input->isTriggered(record.getLeftRotationKeyId(), ANY_PLAYER, Trigger::Triggered, -1, 1))
        turn(LEFT_DIRECTION);
    // Assigned whether or not the key is down, so letting go releases the brake and a state set by
    // the brake switches is replaced.
    _isBraking = record.getAddBrakeFunction() && input->isPressed(record.getBrakeKeyId(), ANY_PLAYER);
}

bool PhysicsAxis::allSwitchesOn(int switchId, int objectId, int qualifierId) const {
    for (const engine::RefPtr<data::PlaySwitchData>& entry : gatherSwitches(switchId, objectId, qualifierId)) {
        if (!entry) break;
        if (!entry->getValue()) return false;
    }
    return true;
}

// The direction and the end of waiting are kept, so the axis goes on turning without a further
// command.
void PhysicsAxis::turn(float direction) {
    _rotateDirectionValue = direction;
    _waiting = false;
}

void PhysicsAxis::applyTorqueTo(engine::PhysicsBody* body, const data::PhysicsAxisData& record) const {
    if (!body || !body->isDynamic()) return;
    // A record torque of 10 turning right gives 10 x -1 x 48 = -480. Braking at a damping ratio of
    // 50, while the body spins clockwise, turns that into -480 x -0.5 = +240.
    float torque = static_cast<float>(record.getTorque()) * _rotateDirectionValue * PIXELS_PER_METRE;
    // A brake works against the drive while the body turns the drive's way.
    if (_isBraking && body->getAngularVelocity() * _rotateDirectionValue > 0.0f)
        torque *= -static_cast<float>(record.getDampingRatio()) / 100.0f;
    body->applyTorque(torque);
}

void PhysicsAxis::setAxisUpperTarget(engine::PhysicsBody* body) {
    _axisUpperTarget = body;
}

void PhysicsAxis::setAxisLowerTarget(engine::PhysicsBody* body) {
    _axisLowerTarget = body;
}

void PhysicsAxis::clear() {
    PhysicsBase::clear();
    _physicsData = nullptr;
    _axisUpperTarget = nullptr;
    _axisLowerTarget = nullptr;
}

}  // namespace zerv
