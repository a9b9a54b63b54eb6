#pragma once

#include "engine/core/ActionInterval.h"

namespace engine {

// Waits for its duration.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    void update(float) override {}

protected:
    DelayTime() = default;
};

}  // namespace engine
