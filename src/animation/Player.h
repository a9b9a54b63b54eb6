#pragma once

#include "engine/core/Node.h"

namespace zerv {

class BasePlayer;

// The display node of an object's animation. Declared here with what the
// play state reads of it; the animation runtime gives it its drawing.
class Player : public engine::Node {
public:
    // The inner player (image, GIF or SpriteStudio); null before one plays.
    virtual BasePlayer* getBasePlayer() const = 0;

protected:
    Player() = default;
};

}  // namespace zerv
