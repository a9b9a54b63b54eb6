#pragma once

#include "engine/base/Ref.h"

namespace zerv {

namespace data {
class DirectionData;
}

// The playing state of one direction of a motion. Declared here with what
// the play state reads of it; the animation runtime gives it its frames.
class AnimationDirection : public engine::Ref {
public:
    virtual data::DirectionData* getDirectionData() const = 0;

protected:
    AnimationDirection() = default;
};

}  // namespace zerv
