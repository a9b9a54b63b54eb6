/*
 * Starts an eased vector move from the present value; a repeated target is ignored while running
 * and ends at once when idle.
 */
#include "app/CameraVec2.h"

namespace zerv {

engine::Vec2 CameraVec2::setValue(const engine::Vec2& target, float seconds) {
    const engine::Vec2 before = getValue();
    if (getState() != EnumState::Idle) {
        if (target == getTargetValue()) return before;
    } else if (target == before) {
        seconds = 0.0f;
    }
    moveBetween(before, target, seconds);
    return before;
}

}  // namespace zerv
