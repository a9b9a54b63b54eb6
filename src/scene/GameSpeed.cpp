#include "scene/GameSpeed.h"

#include <cmath>

namespace zerv {

namespace {

// A step of dt seconds in 1/300 s, as the game has always counted it.
constexpr float UNITS_PER_FRAME = 5.0000005f;
constexpr float FRAMES_PER_SECOND = 60.0f;

}  // namespace

void GameSpeed::set(float percent) {
    _previousScale = _timeScale;
    _targetScale = percent * 0.01f;
    _duration = 0.0f;
    _state = State::Set;
}

void GameSpeed::set(float percent, float duration300) {
    set(percent);
    _duration300 = static_cast<int>(duration300);
}

void GameSpeed::setTimeScale(float scale) {
    _previousScale = _timeScale;
    _targetScale = scale;
}

bool GameSpeed::update(float dt) {
    switch (_state) {
        case State::Set:
            if (dt == 0.0f) return true;
            _timeScale = _targetScale;
            _state = State::Running;
            run(dt);
            return true;
        case State::Running:
            run(dt);
            return true;
        case State::Ended:
            _state = State::Idle;
            return false;
        default:
            return true;
    }
}

void GameSpeed::run(float dt) {
    if (_duration300 == -1) return;
    _duration += dt * FRAMES_PER_SECOND * UNITS_PER_FRAME;
    // A relative margin of one float step, so that whole frames that add up
    // to the duration end it.
    if (_duration + _duration * std::ldexp(1.0f, -23) >= static_cast<float>(_duration300)) {
        _timeScale = _targetScale;
        _duration = 0.0f;
        _duration300 = -1;
        _state = State::Ended;
    }
}

}  // namespace zerv
