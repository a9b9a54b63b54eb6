#pragma once

#include <cstdint>

#include "engine/core/ActionInterval.h"

namespace engine {

// Changes the target's opacity to a value over the duration (the value in
// between is truncated to an integer).
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;

    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
};

}  // namespace engine
