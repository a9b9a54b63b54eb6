/*
 * Adds to an object a child node whose own player repeats the object's current motion. Each update
 * copies motion and frame first and then runs the player with zero time, so the frame comes from
 * the object and not from a clock of the copy.
 */
#include "object/ObjectSceneLoop.h"

#include "animation/Player.h"
#include "object/Object.h"
#include "object/ObjectPlayerCopy.h"

namespace zerv {

ObjectSceneLoop::ObjectSceneLoop() = default;

ObjectSceneLoop::~ObjectSceneLoop() = default;

engine::RefPtr<ObjectSceneLoop> ObjectSceneLoop::create(Object* object) {
    engine::RefPtr<ObjectSceneLoop> loop(new ObjectSceneLoop());
    return loop->init(object) ? loop : nullptr;
}

bool ObjectSceneLoop::init(Object* object) {
    if (!object || !engine::Node::init()) return false;
    _object = object;
    _player = createObjectAnimationPlayer(*object);
    if (_player) addChild(_player.get());
    object->addChild(this);
    return true;
}

void ObjectSceneLoop::update(float) {
    if (!_object) {
        setVisible(false);
        return;
    }
    if (!_player) return;
    copyObjectPlayerMotion(*_object, *_player, false);
    _player->update(0.0f);
}

Player* ObjectSceneLoop::getPlayer() const {
    return _player.get();
}

void ObjectSceneLoop::setPlayer(Player* player) {
    _player = player;
}

}  // namespace zerv
