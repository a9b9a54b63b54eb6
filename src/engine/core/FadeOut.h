#pragma once

#include "engine/core/FadeTo.h"

namespace engine {

// Fades the target to opacity 0.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);

protected:
    FadeOut() = default;
};

}  // namespace engine
