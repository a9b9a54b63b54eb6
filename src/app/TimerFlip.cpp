/*
 * Maps pairs of flip flags to the ends 1 and -1 and lets the tween move between them.
 */
#include "app/TimerFlip.h"

namespace zerv {

engine::RefPtr<TimerFlip> TimerFlip::create() {
    return engine::RefPtr<TimerFlip>(new TimerFlip());
}

bool TimerFlip::init() {
    return TweenTimer::init(1.0f);
}

void TimerFlip::start(bool fromFlipped, bool toFlipped, float seconds) {
    // Equal flags leave a running turn as it is.
    if (fromFlipped == toFlipped) return;
    moveBetween(fromFlipped ? -1.0f : 1.0f, toFlipped ? -1.0f : 1.0f, seconds);
}

void TimerFlip::end() {
    EventTimer::end();
    finish();
}

}  // namespace zerv
