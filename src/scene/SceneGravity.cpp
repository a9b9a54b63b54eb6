/*
 * Holds the vector that objects fall by and hands a matching gravity to the physics world. init
 * takes direction and strength from the scene data and set replaces both, for a time or without
 * end. update lets a running rotation timer steer the direction; otherwise it counts a timed
 * change and, once it is used up, calls set again with the scene's own values. A duration below 0
 * means that nothing is being counted.
 */
#include "scene/SceneGravity.h"

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "engine/physics/PhysicsWorld.h"

namespace zerv {

engine::RefPtr<SceneGravity> SceneGravity::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneGravity> gravity(new SceneGravity());
    return gravity->init(sceneData) ? gravity : nullptr;
}

bool SceneGravity::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _timerRotation = TimerFloat::create(0.0f);
    if (!_timerRotation) return false;
    _sceneData = sceneData;
    _duration300 = -1;
    _rotation = static_cast<float>(sceneData->getGravityDirection());
    const engine::Vec2 direction = getVectorFromDegree(_rotation);
    _gravity = direction * sceneStrength();
    _elapsed300 = 0;
    setPhysicsGravity(direction * (sceneStrength() * GameManager::PIXELS_PER_METRE));
    return true;
}

float SceneGravity::sceneStrength() const {
    return _sceneData ? static_cast<float>(_sceneData->getGravityAccel()) : 0.0f;
}

void SceneGravity::setPhysicsGravity(const engine::Vec2& gravity) {
    if (!GameManager::hasInstance()) return;
    if (engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld())
        world->setGravity(gravity);
}

void SceneGravity::set(float percent, float direction, int duration300, bool unlimited, bool applyToPhysics) {
    _rotation = direction;
    const engine::Vec2 unit = getVectorFromDegree(direction);
    _gravity = unit * (sceneStrength() * percent * 0.01f);
    _duration300 = unlimited ? -1 : duration300;
    _elapsed300 = 0;
    if (applyToPhysics) setPhysicsGravity(unit * (sceneStrength() * GameManager::PIXELS_PER_METRE));
}

void SceneGravity::update(float dt) {
    // The timer wins over a timed change: the strength goes back to the full value and the
    // duration to -1, so the return below is not reached for that change.
    if (_timerRotation && _timerRotation->getState() != EventTimer::EnumState::Idle) {
        _timerRotation->update(dt);
        _rotation = _timerRotation->getValue();
        _gravity = getVectorFromDegree(_rotation) * sceneStrength();
        _duration300 = -1;
        _elapsed300 = 0;
    }
    if (_duration300 < 0) return;
    // With 300 units a second, a dt of 0.5 adds 150, so a change of 300 units ends on the second
    // such update.
    _elapsed300 += static_cast<int>(dt * UNITS_PER_SECOND);
    if (_elapsed300 >= _duration300) {
        const float sceneDirection =
            _sceneData ? static_cast<float>(_sceneData->getGravityDirection()) : 180.0f;
        set(100.0f, sceneDirection, 0, true, true);
    }
}

}  // namespace zerv
