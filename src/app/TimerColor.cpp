/*
 * Turns a relative colour change into an absolute target and passes it to setValue().
 */
#include "app/TimerColor.h"

#include <cstdint>

namespace zerv {

engine::Color3B TimerColor::addValue(const engine::Color3B& delta, float seconds) {
    const engine::Color3B& value = getValue();
    // A channel at 250 with a delta of 10 gives 260, stored as 4.
    const engine::Color3B target(static_cast<uint8_t>(value.r + delta.r),
                                 static_cast<uint8_t>(value.g + delta.g),
                                 static_cast<uint8_t>(value.b + delta.b));
    return setValue(target, seconds);
}

}  // namespace zerv
