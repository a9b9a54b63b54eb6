/*
 * Turns one planned shot into a live bullet once its delay has run out. The task begins as
 * Waiting, and the count setters have to run before it fires, because start hands their values to
 * the bullet. While it has a firer, update adds scaled time, tries to fire, carries out a
 * requested end, and last either lets go of the firer or copies its position and facing. A start
 * that fails makes the task Done, with no second try.
 */
#include "object/FireBullet.h"

#include <cmath>

#include "app/GameManager.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/SceneData.h"
#include "object/Bullet.h"
#include "object/BulletLocus.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightObject.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

namespace {

// The scene of the object's own layer comes first; the current scene stands in when there is no
// layer or the layer has no scene. Null without a game manager.
Scene* sceneOf(const Object& object) {
    SceneLayer* layer = object.getSceneLayer();
    if (layer && layer->getScene()) return layer->getScene();
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

}  // namespace

engine::RefPtr<FireBullet> FireBullet::create(Object* object, data::ObjectFireBulletSettingData* setting,
                                              int connectId, int duration300) {
    engine::RefPtr<FireBullet> task(new FireBullet());
    return task->init(object, setting, connectId, duration300) ? task : nullptr;
}

FireBullet::FireBullet() = default;
FireBullet::~FireBullet() = default;

bool FireBullet::init(Object* object, data::ObjectFireBulletSettingData* setting, int connectId, int duration300) {
    _state = EnumState::Waiting;
    _object = object;
    _setting = setting;
    _connectId = connectId;
    _duration300 = duration300;
    _layerId = object ? object->getLayerId() : -1;
    return true;
}

Bullet* FireBullet::getBullet() const {
    return _bullet.get();
}

void FireBullet::setBullet(Bullet* bullet) {
    _bullet = bullet;
}

Object* FireBullet::getObject() const {
    return _object.get();
}

void FireBullet::setObject(Object* object) {
    _object = object;
}

void FireBullet::update(float dt) {
    if (!_object) return;
    const Scene* scene = sceneOf(*_object);
    const SceneGameSpeed* speed = scene ? scene->getGameSpeed() : nullptr;
    _duration += dt * (speed ? speed->getTimeScale(SceneGameSpeed::Type::Object, _object.get()) : 1.0f);

    // The test is strict and counts whole units of 1/300 s: with a delay of 10, 0.02 s gives about
    // 6 and waits, while 0.04 s gives about 12 and fires. Even a delay of 0 needs a full unit to
    // pass.
    if (_state == EnumState::Waiting && _duration300 < static_cast<int>(std::trunc(_duration * 300.0f))) {
        // For a player's shot from a connection point that is not valid now, the state stays
        // Waiting and the next update asks again.
        const Player* player = _object->getPlayer();
        if (!player || _connectId < 0 || player->getTimelineValid(_connectId))
            _state = start() ? EnumState::Fired : EnumState::Done;
    }
    // A task ended before it fired has no bullet to remove and just becomes Done.
    if (_state == EnumState::Ending) {
        if (_bullet) _bullet->removeSelf(false, true);
        _state = EnumState::Done;
    }
    // This comes last, so the shot can still fire in the update that sees the flag. Later updates
    // return at the top, and position and facing keep their last values.
    if (_removeParentObjectFlag) {
        _object = nullptr;
        // Without its firer it can never fire: it is done instead of
        // waiting until the scene ends.
        if (_state == EnumState::Waiting) _state = EnumState::Done;
    } else {
        _position = _object->getPosition();
        _dispDirection = _object->getDispDirection();
    }
}

bool FireBullet::start() {
    if (!_object) return false;
    engine::RefPtr<Bullet> bullet = Bullet::create(_object.get(), _setting.get(), _connectId, _count, _maxCount);
    if (!bullet) return false;
    _bullet = bullet;
    // An ignored bullet is still put on the layer, but its locus is not started.
    if (!bullet->getBulletIgnored()) bullet->getBulletLocus()->start(_count, _maxCount);

    SceneLayer* layer = bullet->getSceneLayer();
    Scene* scene = sceneOf(*bullet);
    if (!layer) return false;
    const data::ObjectData* definition = bullet->getObjectData();
    if (scene && definition && definition->getViewportLightSettingFlag() &&
        !definition->getViewportLightSettingList().empty()) {
        ViewportLight* light = scene->getViewportLight();
        ViewportLightSceneLayer* holder = light ? light->getViewportLightSceneLayer(bullet->getLayerId()) : nullptr;
        if (holder) {
            if (engine::RefPtr<ViewportLightObject> lights = ViewportLightObject::create(bullet.get(), light, layer))
                holder->getViewportLightObjectList().push_back(lights);
        }
    }
    layer->addCollisionDetaction(bullet.get());
    bullet->setId(layer->publishObjectId());
    if (data::PlayObjectData* play = bullet->getPlayObjectData(); play && scene && definition) {
        const int objectId = static_cast<int>(definition->getId());
        const data::SceneData* sceneData = bullet->getSceneData();
        // The instance id is asked for before this bullet is added to the scene's count for its
        // object id.
        play->setInstanceId(scene->getObjectInstanceId(objectId, sceneData && sceneData->isMenuScene()));
        play->setInstanceCount(scene->incrementObjectInstanceCount(objectId));
    }
    layer->addObject(bullet.get());
    return true;
}

}  // namespace zerv
