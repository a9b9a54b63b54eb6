/*
 * Fires an explosion and spreads its push over many rays. init fixes the ray length and refuses
 * records with unusable numbers. Each update follows the connected target, counts the remaining
 * time down, asks trigger when idle and casts one round of rays while active. castRays packs
 * strength, layer and direction into a ForceData, which the world passes to rayCastCallback for a
 * shape the ray meets; the callback applies the impulse and decides whether the ray goes on.
 */
#include "scene/PhysicsExprosion.h"

#include <algorithm>

#include "app/GameManager.h"
#include "collision/Slope.h"
#include "collision/Tile.h"
#include "data/PlaySwitchData.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsWorld.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "scene/PhysicsForceRays.h"

namespace zerv {

namespace {

constexpr int TILE_GROUP = -2;
constexpr int SLOPE_GROUP = -3;
// Key queries on any controller, trigger type 1, no precede-input window.
constexpr int ANY_PLAYER = -1;
// dt is in seconds: a frame of 1/60 s takes 5 units off the remaining time.
constexpr float TIME_UNITS_PER_SECOND = 300.0f;

// A tile edge stops the ray when the ray meets it from the side its normal
// (left of A to B) faces, on the explosion's layer; a box never does.
bool tileStopsRay(const engine::PhysicsShape* shape, const engine::Vec2& normal, int layerId) {
    const auto* edge = dynamic_cast<const engine::PhysicsShapeEdgeSegment*>(shape);
    if (!edge) return false;
    // For an edge from (0, 0) to (10, 0) side is (0, 1). A ray from above has normal (0, 1), the
    // product is -1 and the ray stops; from below the normal is (0, -1), the product is 1 and the
    // ray passes.
    const engine::Vec2 u = (edge->getPointB() - edge->getPointA()).getNormalized();
    const engine::Vec2 side(-u.y, u.x);
    const engine::PhysicsBody* body = shape->getBody();
    const auto* tile = dynamic_cast<const Tile*>(body ? body->getNode() : nullptr);
    return (engine::Vec2::ZERO - normal).dot(side) < 0.0f && tile && tile->getLayerId() == layerId;
}

bool slopeStopsRay(const engine::PhysicsShape* shape, int layerId) {
    const engine::PhysicsBody* body = shape->getBody();
    const auto* slope = dynamic_cast<const Slope*>(body ? body->getNode() : nullptr);
    return slope && slope->getLayerId() == layerId;
}

}  // namespace

engine::RefPtr<PhysicsExprosion> PhysicsExprosion::create(data::PhysicsExplosionData* record,
                                                          data::SceneData* sceneData, int layerId,
                                                          int parentScenePartId) {
    engine::RefPtr<PhysicsExprosion> part(new PhysicsExprosion());
    return part->init(record, sceneData, layerId, parentScenePartId) ? part : nullptr;
}

bool PhysicsExprosion::init(data::PhysicsExplosionData* record, data::SceneData* sceneData, int layerId,
                            int parentScenePartId) {
    if (!record || !PhysicsBase::init(sceneData)) return false;
    setupUnlistedPart("explosion", sceneData, layerId, parentScenePartId);
    _physicsData = record;
    _isFan = record->isFanShaped();
    const double distance = PhysicsForceRays::reach(record->getEffectiveDistance(), record->getEffectiveInfinite(), sceneData);
    // Checked before the narrowing below and before castRays turns the angles and the width into
    // ints.
    if (!PhysicsForceRays::checkRecord(*record, distance, "explosion")) return false;
    _forceDistance = static_cast<float>(distance);
    return true;
}

// With the record gone update returns at once, and letting go of the target keeps a cleared
// explosion from holding that node alive.
void PhysicsExprosion::clear() {
    PhysicsBase::clear();
    _physicsData = nullptr;
    _connectedTarget = nullptr;
}

void PhysicsExprosion::update(float dt) {
    if (!_physicsData) return;
    const data::PhysicsExplosionData& record = *_physicsData;
    if (_connectedTarget)
        setPosition(PhysicsForceRays::followedPosition(_connectedTarget.get(), _connectedAnchor));
    // The countdown runs before the trigger, so the firing frame casts with the whole duration
    // still left.
    if (_duration300 > 0.0f) _duration300 = std::max(0.0f, _duration300 - dt * TIME_UNITS_PER_SECOND);
    if (!_isActive) {
        if (!trigger(record)) return;
        _duration300 = static_cast<float>(record.getDuration300());
    }
    castRays(record);
    // Tested after the cast, so the frame that reaches zero still pushes at full strength and a
    // duration of 0 gets its one cast. A switch that is still on starts the explosion again at the
    // next update.
    if (_duration300 == 0.0f) _isActive = false;
}

// Called only while idle. The switch assigns its state first and the key can only raise it, so
// either is enough; the other way round, a switch that is off would wipe out the key. With either
// one enabled the explosion does not fire by itself, even when the switch id is 0.
bool PhysicsExprosion::trigger(const data::PhysicsExplosionData& record) {
    if (record.getEnableBySwitch() && record.getSwitchId() > 0) _isActive = anySwitchOn(record.getSwitchId(), record.getSwitchObjectId(), record.getSwitchQualifierId());
    if (record.getUseVerificationKey() &&
        InputManager::getInstance()->isTriggered(record.getKeyId(), ANY_PLAYER,
                                                 InputManager::TriggerType::Triggered, -1, 1))
        _isActive = true;
    if (!_isActiveOnce && !record.getEnableBySwitch() && !record.getUseVerificationKey()) {
        _isActive = true;
        _isActiveOnce = true;
    }
    return _isActive;
}

void PhysicsExprosion::castRays(const data::PhysicsExplosionData& record) {
    engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    if (!world) return;
    const int angle = PhysicsForceRays::centralAngle(record, _connectedTarget.get(), _connectedInitAngle);
    const float full = static_cast<float>(record.getDuration300());
    // With a duration of 300 and 150 left the ratio is 0.5. Durations below 1 take 1 outright,
    // which also avoids dividing by zero.
    const float ratio = record.getDuration300() < 1 ? 1.0f : (full - _duration300) / full;
    engine::RefPtr<ForceData> data = ForceData::create(getLayerId());
    data->setStrength(static_cast<float>(record.getStrength()) * ratio);
    data->setDistance(_forceDistance);
    // The rays of a round share one ForceData, so the direction has to be set before each cast.
    const auto cast = [&](const engine::Vec2& start, const engine::Vec2& end, const engine::Vec2& d) {
        data->setDirection(d);
        world->rayCast(&PhysicsExprosion::rayCastCallback, start, end, data.get());
    };
    if (_isFan) {
        const int opening = PhysicsForceRays::fanAngle(record);
        data->setSplitCount(opening);
        if (_connectedTarget) data->setIgnoreNode(_connectedTarget.get());
        PhysicsForceRays::castFan(angle, opening, getPosition(), _forceDistance, cast);
    } else {
        const int width = PhysicsForceRays::bandWidth(record);
        data->setSplitCount(width);
        PhysicsForceRays::castBand(angle, width, getPosition(), _forceDistance, cast);
    }
}

bool PhysicsExprosion::rayCastCallback(engine::PhysicsWorld&, const engine::PhysicsRayCastInfo& info,
                                       void* raw) {
    const auto* data = static_cast<const ForceData*>(raw);
    // A contact exactly at the end of the ray counts as no hit.
    if (!data || !info.shape || info.contact == info.end) return true;
    const int group = info.shape->getGroup();
    if (group == TILE_GROUP) return !tileStopsRay(info.shape, info.normal, data->getLayerId());
    if (group == SLOPE_GROUP) return !slopeStopsRay(info.shape, data->getLayerId());
    if (group <= 0) return true;
    engine::PhysicsBody* body = info.shape->getBody();
    engine::Node* owner = nullptr;
    int layerId = 0;
    Object* object = nullptr;
    if (!PhysicsForceRays::ownerOf(body, group, &owner, &layerId, &object)) return false;
    if (owner == data->getIgnoreNode()) return true;
    if (layerId == data->getLayerId()) {
        // A strength of 450 over an opening of 90 gives each ray 5. The floor of 1 covers an
        // opening or width of 0, which still casts one ray.
        const float share = data->getStrength() / static_cast<float>(std::max(data->getSplitCount(), 1));
        body->applyImpulse(PhysicsForceRays::vectorInBody(body, data->getDirection()) * share,
                           PhysicsForceRays::pointInBody(body, info.contact));
    }
    // Any body stops the ray, pushed or not: another layer's body shields.
    return false;
}

}  // namespace zerv
