#pragma once

#include "engine/core/Node.h"

namespace zerv {

class ObjectAction;
class Player;
class SceneLayer;

namespace data {
class ObjectData;
class PlayObjectData;
class SceneData;
class ScenePartObjectData;
}  // namespace data

// A game object of the running scene. Declared here with the getters that
// the play state reads (position and scale are the node's); the object
// runtime gives it its behaviour.
class Object : public engine::Node {
public:
    // The object's own play state, made when the object is; never null for
    // a live object.
    virtual data::PlayObjectData* getPlayObjectData() const = 0;
    virtual SceneLayer* getSceneLayer() const = 0;
    // Object variable 19 of its play state, truncated.
    virtual int getInstanceId() const = 0;
    // The placement record of an object placed by the scene; null for one
    // made at run time.
    virtual data::ScenePartObjectData* getScenePartObjectData() const = 0;
    virtual data::SceneData* getSceneData() const = 0;
    virtual int getLayerId() const = 0;
    virtual data::ObjectData* getObjectData() const = 0;
    // Null when the object has no animation player.
    virtual Player* getPlayer() const = 0;
    virtual ObjectAction* getCurrentObjectAction() const = 0;
    // Keypad digit; 0 before the first setting.
    virtual int getDispDirection() const = 0;
    virtual int getTakeOverAnimMotionId() const = 0;

protected:
    Object() = default;
};

}  // namespace zerv
