#pragma once

#include "engine/base/Ref.h"

namespace zerv {

class AnimationDirection;

// The playing state of one motion. Declared here with what the play state
// and the object read of it; the animation runtime gives it its clock.
//
// Not built yet: it keeps only its ignored flag.
class AnimationMotion : public engine::Ref {
public:
    // The direction being played.
    virtual AnimationDirection* getCurrentDirection() const = 0;
    // An ignored motion does not advance.
    virtual bool getIgnored() const { return _ignored; }
    virtual void setIgnored(bool ignored) { _ignored = ignored; }

protected:
    AnimationMotion() = default;

private:
    bool _ignored = false;
};

}  // namespace zerv
