/*
 * Builds a bullet from a parent object and one of its fire settings, then lets a BulletLocus steer
 * it. The factory calls init, which has the locus work out place and direction first and then
 * passes both to Object::init. After that, start sends the bullet off, objectUpdateBefore passes
 * the locus's direction to the movement each frame, and end closes the locus. Init must have
 * succeeded before start, because start reads the direction that init left in the initial locus.
 * The ignored flag cuts the locus out of start, update and end alike.
 */
#include "object/Bullet.h"

#include "data/Helpers.h"
#include "data/PlayObjectData.h"
#include "object/BulletLocus.h"
#include "object/ObjectMovement.h"
#include "scene/SceneLayer.h"

namespace zerv {

Bullet::CreateFunc Bullet::create = &Bullet::_create;

engine::RefPtr<Bullet> Bullet::_create(Object* parent, data::ObjectFireBulletSettingData* setting, int connectId,
                                       int count, int maxCount) {
    engine::RefPtr<Bullet> bullet(new Bullet());
    return bullet->init(parent, setting, connectId, count, maxCount) ? bullet : nullptr;
}

Bullet::Bullet() = default;
Bullet::~Bullet() = default;

void Bullet::setBulletLocus(BulletLocus* locus) {
    _bulletLocus = locus;
}

bool Bullet::init(Object* parent, data::ObjectFireBulletSettingData* setting, int connectId, int count,
                  int maxCount) {
    SceneLayer* layer = parent ? parent->getSceneLayer() : nullptr;
    if (!layer || !setting) return false;
    // The locus has to exist and be aimed before Object::init, which takes its start position and
    // facing from the initial locus. The locus gets its parent as an argument because
    // _parentObject is not set until later.
    _bulletLocus = BulletLocus::create(this, parent, setting, connectId);
    if (!_bulletLocus) return false;
    // The connection point must be there in this frame.
    const Player* parentPlayer = parent->getPlayer();
    if (connectId >= 0 && parentPlayer && !parentPlayer->getTimelineValid(connectId)) return false;
    if (!_bulletLocus->initial(count, maxCount)) return false;
    if (setting->getBulletObjectId() < 0) return false;
    InitialBulletLocus* initial = _bulletLocus->getInitialBulletLocus();
    if (!Object::init(layer, setting->getBulletObjectId(), -1, initial->getPosition(), engine::Vec2(1, 1), 0.0f,
                      initial->getDispDirection(), -1, -1, -1))
        return false;

    setLayerId(parent->getLayerId());
    _parentObject = parent;
    _setting = setting;
    _bulletIgnored = false;
    layer->createPhysicsObjectWithObject(this);

    if (isAutoGeneration() && getPlayer()) {
        // True when the initial locus kind is 0 and the setting does not ask for the firing
        // object's direction. The aim then depends on the bullet's own facing, which can only be
        // read once Object::init has run.
        const bool ownFacing = static_cast<int>(setting->getInitialBulletLocus()) == 0 &&
                               !setting->getSetActionDirectionToFireObjectDirection();
        if (ownFacing) {
            // Now that the bullet shows its animation, aim by its own facing.
            int direction = getDispDirection();
            if (direction < 1) direction = calcDispDirection(nullptr);
            // This replaces the direction computed earlier by the locus. It has to happen within
            // init, since BulletLocus::start copies whatever direction the initial locus holds by
            // then into the movement.
            initial->setDirection(BulletLocus::calcDirection(setting, getDegreeFromVector(getDirectionVector(direction)),
                                                             count, maxCount));
            initial->setDispDirection(direction);
        }
        getPlayer()->setCenterRotation(getDegreeFromVector(initial->getDirection()));
    }
    setScale(engine::Vec2(parent->getScaleX(), parent->getScaleY()));
    if (setting->getBulletChild()) {
        if (data::PlayObjectData* play = getPlayObjectData()) play->setParentObjectInstanceId(parent->getInstanceId());
        parent->addChildObject(this, engine::Vec2::ZERO, connectId);
    }
    return true;
}

void Bullet::start(int count, int maxCount) {
    if (!_bulletIgnored && _bulletLocus) _bulletLocus->start(count, maxCount);
}

void Bullet::end() {
    if (!_bulletIgnored && _bulletLocus) _bulletLocus->end();
}

void Bullet::update(float dt) {
    // The object's three phases with the tile effects between them; the
    // before-update is this class's.
    Object::update(dt);
}

void Bullet::objectUpdateBefore(float dt) {
    if (!_bulletIgnored && _bulletLocus) {
        _bulletLocus->update(dt);
        // With next locus kind 0 the locus still steps, but its direction is not passed on, so the
        // movement keeps the one it was given in start.
        if (_setting && static_cast<int>(_setting->getNextBulletLocus()) != 0) {
            if (ObjectMovement* movement = getObjectMovement())
                movement->setDirectionForce(directionCorrection(_bulletLocus->getDirection()), false);
        }
    }
    // This comes after the locus step, so the object's own phase already sees this frame's
    // direction.
    Object::objectUpdateBefore(dt);
}

}  // namespace zerv
