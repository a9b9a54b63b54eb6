#pragma once

#include "engine/base/Ref.h"

namespace zerv {

class AnimationDirection;

// The playing state of one motion. Declared here with what the play state
// reads of it; the animation runtime gives it its clock.
class AnimationMotion : public engine::Ref {
public:
    // The direction being played.
    virtual AnimationDirection* getCurrentDirection() const = 0;

protected:
    AnimationMotion() = default;
};

}  // namespace zerv
