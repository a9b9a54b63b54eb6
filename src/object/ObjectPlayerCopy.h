#pragma once

#include "engine/base/RefPtr.h"

namespace zerv {

class Object;
class Player;

// Helpers of the copies of an object's animation (after-images, the
// scene-loop copy, the silhouette): each has its own player of an
// animation and takes the object's look into it when it refreshes.

// A player of the object's own animation; null when it has none.
engine::RefPtr<Player> createObjectAnimationPlayer(const Object& object);
// The copy takes the object's player transform: the auto-generation node's
// rotation and scale, the player's rotation, the centre node's rotation,
// the position and the scale.
void copyObjectPlayerTransform(const Object& object, Player& copy);
// The copy plays the motion and direction the object shows, at the frame
// the object's player is at.
void copyObjectPlayerMotion(const Object& object, Player& copy, bool ignoredSound);

}  // namespace zerv
