#pragma once

#include "engine/core/Node.h"

namespace zerv {

class BasePlayer;

// The display node of an object's animation. Declared here with what the
// play state and the scene layer read of it; the animation runtime gives it
// its drawing.
//
// Not built yet: getTimelineBackside answers false.
class Player : public engine::Node {
public:
    // The inner player (image, GIF or SpriteStudio); null before one plays.
    virtual BasePlayer* getBasePlayer() const = 0;
    // Whether the timeline with that id lies on the back side at the current
    // time of the current direction (what is connected there is drawn
    // behind); false for a negative id or no such timeline.
    virtual bool getTimelineBackside(int /*id*/) const { return false; }

protected:
    Player() = default;
};

}  // namespace zerv
