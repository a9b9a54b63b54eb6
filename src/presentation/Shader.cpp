#include "presentation/Shader.h"

#include <algorithm>

namespace zerv {

engine::RefPtr<Shader> Shader::create(ShaderKind kind, const engine::Size& size, float value) {
    engine::RefPtr<Shader> shader(new Shader());
    shader->_kind = kind;
    shader->_size = size;
    shader->_value = shader->_startValue = shader->_targetValue = value;
    return shader;
}

void Shader::setIntensity(float value, float seconds, EndCallback onEnd) {
    _startValue = _value;
    _targetValue = value;
    _seconds = std::max(seconds, 0.0f);
    _elapsed = 0.0f;
    _onEnd = std::move(onEnd);
    _moving = true;
    if (_seconds == 0.0f) update(0.0f);
}

void Shader::update(float dt) {
    if (!_moving) return;
    _elapsed = std::min(_elapsed + std::max(dt, 0.0f), _seconds);
    _value = _elapsed >= _seconds ? _targetValue
                                  : _startValue + (_targetValue - _startValue) * (_elapsed / _seconds);
    if (_elapsed < _seconds) return;
    _moving = false;
    // The callback may start another move.
    EndCallback onEnd = std::move(_onEnd);
    _onEnd = nullptr;
    if (onEnd) onEnd();
}

}  // namespace zerv
