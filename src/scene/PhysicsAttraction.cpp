/*
 * Applies a pulling or pushing force along a set of rays. Setting up a part fixes its shape and
 * ray length and refuses a record that fails the checks. Each update then moves the area to the
 * node it is connected to, refreshes the two active flags from switches and keys, and casts the
 * rays. The ray callback is static, so strength, direction, layer and the node to ignore reach it
 * through one ForceData object, which is filled before the casts.
 */
#include "scene/PhysicsAttraction.h"

#include <algorithm>

#include "app/GameManager.h"
#include "data/ObjectData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/PlaySwitchData.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "scene/PhysicsForceRays.h"

namespace zerv {

namespace {

// Key queries on any controller, trigger type 1, no precede-input window.
constexpr int ANY_PLAYER = -1;

// An object without data or without a physics setting counts as not following.
bool followsConnectedPhysics(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    const data::ObjectPhysicsSettingData* setting = definition ? definition->getPhysicsSetting() : nullptr;
    return setting && setting->getFollowConnectedPhysics();
}

}  // namespace

engine::RefPtr<PhysicsAttraction> PhysicsAttraction::create(data::PhysicsForceData* record,
                                                            data::SceneData* sceneData, int layerId,
                                                            int parentScenePartId) {
    engine::RefPtr<PhysicsAttraction> part(new PhysicsAttraction());
    return part->init(record, sceneData, layerId, parentScenePartId) ? part : nullptr;
}

bool PhysicsAttraction::init(data::PhysicsForceData* record, data::SceneData* sceneData, int layerId,
                             int parentScenePartId) {
    if (!record || !PhysicsBase::init(sceneData)) return false;
    setupUnlistedPart("Attraction", sceneData, layerId, parentScenePartId);
    _physicsData = record;
    _isFan = record->isFanShaped();
    // With neither switches nor keys, update never touches the two flags, so the record turns on
    // exactly one of them here. Otherwise both start off.
    if (!record->getEnableBySwitch() && !record->getUseVerificationKey()) {
        _isActiveAttract = record->getAttractiveForce();
        _isActiveRepulsive = !record->getAttractiveForce();
    }
    const double distance = PhysicsForceRays::reach(record->getDistance(), record->getInfinite(), sceneData);
    // The reach is checked while still a double and narrowed to float only after it has passed.
    if (!PhysicsForceRays::checkRecord(*record, distance, "attraction")) return false;
    _forceDistance = static_cast<float>(distance);
    return true;
}

void PhysicsAttraction::clear() {
    PhysicsBase::clear();
    // Without a target, update leaves the position alone and castRays sets no node to ignore.
    _connectedTarget = nullptr;
}

void PhysicsAttraction::update(float) {
    if (!_physicsData) return;
    const data::PhysicsForceData& record = *_physicsData;
    // The position comes first because the rays below start from it.
    if (_connectedTarget)
        setPosition(PhysicsForceRays::followedPosition(_connectedTarget.get(), _connectedAnchor));
    // Switches are read before keys, so when a record uses both, a key press can turn on a force
    // that its switch has just turned off. The next update reads the switch again.
    if (record.getEnableBySwitch()) updateSwitches(record);
    if (record.getUseVerificationKey()) updateKeys(record);
    castRays(record);
}

void PhysicsAttraction::updateSwitches(const data::PhysicsForceData& record) {
    // A switch id of 0 or less leaves the flag as it is.
    if (record.getAttractiveForceSwitchId() > 0)
        _isActiveAttract =
            anySwitchOn(record.getAttractiveForceSwitchId(), record.getAttractiveForceSwitchObjectId(),
                        record.getAttractiveForceSwitchQualifierId());
    if (record.getRepulsiveForceSwitchId() > 0)
        _isActiveRepulsive =
            anySwitchOn(record.getRepulsiveForceSwitchId(), record.getRepulsiveForceSwitchObjectId(),
                        record.getRepulsiveForceSwitchQualifierId());
}

void PhysicsAttraction::updateKeys(const data::PhysicsForceData& record) {
    InputManager* input = InputManager::getInstance();
    using Trigger = InputManager::TriggerType;
    if (input->isTriggered(record.getAttractiveForceKeyId(), ANY_PLAYER, Trigger::Triggered, -1, 1))
        _isActiveAttract = true;
    if (input->isTriggered(record.getRepulsiveForceKeyId(), ANY_PLAYER, Trigger::Triggered, -1, 1))
        _isActiveRepulsive = true;
}

void PhysicsAttraction::castRays(const data::PhysicsForceData& record) {
    engine::RefPtr<ForceData> data = ForceData::create(getLayerId());
    data->setStrength(static_cast<float>(record.getStrength()));
    data->setIsConstant(record.getConstantForce());
    data->setDistance(_forceDistance);
    engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    if (!world || (!_isActiveAttract && !_isActiveRepulsive)) return;
    const int angle = PhysicsForceRays::centralAngle(record, _connectedTarget.get(), _connectedInitAngle);
    // The pulling ray and the pushing ray of one line; the node the area is
    // fixed to is passed from the first line's second ray on.
    const auto cast = [&](const engine::Vec2& start, const engine::Vec2& end, const engine::Vec2& d) {
        // Both rays of a line share one data object, so the direction has to be set again right
        // before each cast.
        if (_isActiveAttract) {
            data->setDirection(d * static_cast<float>(ATTRACT_DIRECTION));
            world->rayCast(&PhysicsAttraction::rayCastCallback, start, end, data.get());
        }
        if (_isActiveRepulsive) {
            data->setDirection(d * static_cast<float>(REPULSIVE_DIRECTION));
            world->rayCast(&PhysicsAttraction::rayCastCallback, start, end, data.get());
        }
        if (_connectedTarget) data->setIgnoreNode(_connectedTarget.get());
    };
    if (_isFan) {
        const int opening = PhysicsForceRays::fanAngle(record);
        // The callback divides the strength by this count, so a wider area spreads the same
        // strength over its lines: strength 90 with an opening of 30 gives 3 per hit before
        // fading.
        data->setSplitCount(opening);
        PhysicsForceRays::castFan(angle, opening, getPosition(), _forceDistance, cast);
    } else {
        const int width = PhysicsForceRays::bandWidth(record);
        data->setSplitCount(width);
        PhysicsForceRays::castBand(angle, width, getPosition(), _forceDistance, cast);
    }
}

bool PhysicsAttraction::rayCastCallback(engine::PhysicsWorld&, const engine::PhysicsRayCastInfo& info,
                                        void* raw) {
    const auto* data = static_cast<const ForceData*>(raw);
    // A contact exactly at the ray's end counts as no hit, even for a constant force.
    if (!data || !info.shape || info.contact == info.end) return true;
    const int group = info.shape->getGroup();
    // Walls, slopes and anchors stop the ray.
    if (group < 1) return false;
    engine::PhysicsBody* body = info.shape->getBody();
    engine::Node* owner = nullptr;
    int layerId = 0;
    Object* object = nullptr;
    // A body whose owner cannot be found is passed over, and the ray goes on to what lies behind
    // it.
    if (!PhysicsForceRays::ownerOf(body, group, &owner, &layerId, &object)) return true;
    if (owner == data->getIgnoreNode() || followsConnectedPhysics(object)) return true;
    // Bodies on other layers do not block the ray. The distance test also protects the division
    // below.
    if (layerId != data->getLayerId() || data->getDistance() <= 0.0f) return true;
    // The force fades linearly with the distance from the ray's start: a contact 50 along a reach
    // of 200 gives 0.75.
    const float factor =
        data->getIsConstant() ? 1.0f : std::min(1.0f - info.contact.distance(info.start) / data->getDistance(), 1.0f);
    // The count is raised to at least 1, so a zero split cannot divide by zero. Strength 90,
    // factor 0.75 and a split of 30 give 2.25.
    const float share =
        data->getStrength() * factor / static_cast<float>(std::max(data->getSplitCount(), 1));
    // The force acts at the point of contact, not at the body's centre, so an off-centre hit can
    // also turn the body.
    body->applyForce(PhysicsForceRays::vectorInBody(body, data->getDirection()) * share,
                     PhysicsForceRays::pointInBody(body, info.contact));
    return true;
}

}  // namespace zerv
