#pragma once

namespace zerv {

class AnimationMotion;

// What the concrete animation players (image, GIF, SpriteStudio) share.
// Declared here with what the play state reads of it.
class BasePlayer {
public:
    virtual ~BasePlayer() = default;
    // The motion being played; null when none plays.
    virtual AnimationMotion* getCurrentAnimationMotion() const = 0;

protected:
    BasePlayer() = default;
};

}  // namespace zerv
