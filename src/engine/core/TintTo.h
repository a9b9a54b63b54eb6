#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/core/ActionInterval.h"

namespace engine {

// Changes the target's colour to a value over the duration (each component
// truncated to an integer).
class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    bool initWithDuration(float duration, const Color3B& color);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;

    Color3B _to;
    Color3B _from;
};

}  // namespace engine
