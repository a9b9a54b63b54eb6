#include "app/TimerFlip.h"

#include "app/Linear.h"

namespace zerv {

engine::RefPtr<TimerFlip> TimerFlip::create() {
    engine::RefPtr<TimerFlip> timer(new TimerFlip());
    if (!timer->init()) return nullptr;
    return timer;
}

bool TimerFlip::init() {
    if (!EventTimer::init()) return false;
    _fromScale = _toScale = _scale = 1.0f;
    return true;
}

void TimerFlip::start(bool fromFlipped, bool toFlipped, float seconds) {
    if (fromFlipped == toFlipped) return;
    EventTimer::start(seconds);
    _fromScale = fromFlipped ? -1.0f : 1.0f;
    _toScale = toFlipped ? -1.0f : 1.0f;
}

void TimerFlip::update(float dt) {
    EventTimer::update(dt);
    const EnumState state = getState();
    if (state == EnumState::Start || state == EnumState::Processing) {
        _scale = linear(_fromScale, _toScale, getElapsed(), getDuration());
    } else if (state == EnumState::End) {
        end();
    }
}

void TimerFlip::end() {
    EventTimer::end();
    _scale = _toScale;
}

void TimerFlip::reset() { _fromScale = _toScale = _scale = 1.0f; }

}  // namespace zerv
