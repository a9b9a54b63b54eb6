#pragma once

#include "engine/core/FadeTo.h"

namespace engine {

// Fades the target to opacity 255.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);

protected:
    FadeIn() = default;
};

}  // namespace engine
