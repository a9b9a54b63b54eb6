/*
 * Turns the width, height, interval and duration of an object command into an offset that swings
 * from side to side. start stores the command and resets the state; after that update drives the
 * shake, with step leading it from Starting through Shaking to Ending and finish taking it back to
 * Idle. Each swing gives both axis timers a new random target, scaled by the fade strength at that
 * moment. update then copies the two timer values into _moveXY, so the timers hold the real
 * position.
 */
#include "scene/SceneShake.h"

#include <cstdlib>

namespace zerv {

namespace {

constexpr float UNITS_PER_SECOND = 300.0f;
// The shake draws from the C library's rand in the range 0..32767 on every
// platform, so that a seeded game swings the same way everywhere.
constexpr int RAND_RANGE = 32768;

float randomUnit() {
    // The result runs from 0 up to just below 1; a draw of 16384 gives 0.5.
    return static_cast<float>(std::rand() % RAND_RANGE) / static_cast<float>(RAND_RANGE);
}

using State = EventTimer::EnumState;

// Starts the timer on a straight move from where it stands to target.
void moveTimer(SceneShakeTimer& timer, float target, float seconds) {
    // Starting from the current value keeps the view from jumping when a swing is replaced before
    // it has ended.
    timer.setStartValue(timer.getValue());
    timer.setTargetValue(target);
    timer.start(seconds);
}

}  // namespace

engine::RefPtr<SceneShake> SceneShake::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneShake> part(new SceneShake());
    return part->init(sceneData) ? part : nullptr;
}

bool SceneShake::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _sceneData = sceneData;
    _fadeType = EnumFadeType::None;
    _state = EnumState::Idle;
    _shakeX = ShakeTimer::create(0.0f);
    _shakeY = ShakeTimer::create(0.0f);
    return _shakeX && _shakeY;
}

void SceneShake::start(data::ObjectCommandSceneShakeData* command) {
    if (!command) return;
    _objCommand = command;
    const bool in = command->getFadeIn();
    const bool out = command->getFadeOut();
    _fadeType = in && out ? EnumFadeType::FadeInOut
                : in      ? EnumFadeType::FadeIn
                : out     ? EnumFadeType::FadeOut
                          : EnumFadeType::Constant;
    _state = EnumState::Starting;
    _moveXY = engine::Vec2::ZERO;
    _elapsed = 0.0f;
    // Each axis draws its first side on its own, so a shake can begin along either diagonal; swing
    // then changes both sides every time.
    _flipX = randomUnit() * 100.0f > 50.0f;
    _flipY = randomUnit() * 100.0f > 50.0f;
}

void SceneShake::stop() {
    _state = EnumState::Ending;
}

void SceneShake::update(float dt) {
    // step comes before the timer updates, so a swing started here already advances by dt in the
    // same frame. Without a fade type no step runs, but the timers still advance.
    if (_fadeType != EnumFadeType::None) step();
    _elapsed += dt;
    _shakeX->update(dt);
    _shakeY->update(dt);
    _moveXY = engine::Vec2(_shakeX->getValue(), _shakeY->getValue());
}

void SceneShake::step() {
    // An interval of 30 units is 0.1 seconds, which makes the first half swing 0.05 seconds long.
    const float interval =
        _objCommand ? static_cast<float>(_objCommand->getInterval300()) / UNITS_PER_SECOND : 0.0f;
    const float duration =
        _objCommand ? static_cast<float>(_objCommand->getDuration300()) / UNITS_PER_SECOND : 0.0f;
    switch (_state) {
        case EnumState::Starting:
            // The first swing goes from the rest position to one side.
            swing(interval * 0.5f);
            _state = EnumState::Shaking;
            break;
        case EnumState::Shaking:
            if (_shakeX->getState() == State::End || _shakeY->getState() == State::End) swing(interval);
            // _elapsed does not include this frame's dt yet, and Ending is handled by the
            // following update, which cuts off a swing still under way.
            if (_elapsed >= duration) _state = EnumState::Ending;
            break;
        case EnumState::Ending:
            finish();
            break;
        case EnumState::Idle:
            break;
    }
}

void SceneShake::swing(float seconds) {
    if (!_objCommand) return;
    const float k = strength();
    const float r = randomUnit();
    const float r2 = randomUnit();
    const float widthDispersion = static_cast<float>(_objCommand->getWidthDispersion());
    const float heightDispersion = static_cast<float>(_objCommand->getHeightDispersion());
    // The dispersion is centred on the width: width 10, dispersion 4 and r 0.25 give 10 + 1 - 2 =
    // 9, and a strength of 0.5 makes that 4.5.
    const float dx =
        (static_cast<float>(_objCommand->getWidth()) + r * widthDispersion - widthDispersion * 0.5f) * k;
    const float dy =
        (static_cast<float>(_objCommand->getHeight()) + r2 * heightDispersion - heightDispersion * 0.5f) * k;
    const float targetX = _flipX ? -dx : dx;
    const float targetY = _flipY ? -dy : dy;
    _flipX = !_flipX;
    _flipY = !_flipY;
    moveTimer(*_shakeX, targetX, seconds);
    moveTimer(*_shakeY, targetY, seconds);
}

float SceneShake::strength() const {
    const float duration =
        _objCommand ? static_cast<float>(_objCommand->getDuration300()) / UNITS_PER_SECOND : 0.0f;
    // A shake of no duration has used up its time: the ratio counts as 1
    // instead of dividing by zero.
    const float ratio = duration > 0.0f ? _elapsed / duration : 1.0f;
    switch (_fadeType) {
        case EnumFadeType::FadeIn:
            return ratio;
        case EnumFadeType::FadeOut:
            return 1.0f - ratio;
        case EnumFadeType::FadeInOut:
            // Climbs to 1 at half time and falls again: ratios 0.25 and 0.75 both give 0.5.
            return ratio < 0.5f ? 2.0f * ratio : 2.0f * (1.0f - ratio);
        default:
            return 1.0f;
    }
}

void SceneShake::finish() {
    _objCommand = nullptr;
    _state = EnumState::Idle;
    // Without a fade type, later updates skip step; the moves to 0 below bring the view back to
    // its rest position.
    _fadeType = EnumFadeType::None;
    _shakeX->end();
    _shakeY->end();
    moveTimer(*_shakeX, 0.0f, 0.0f);
    moveTimer(*_shakeY, 0.0f, 0.0f);
}

}  // namespace zerv
