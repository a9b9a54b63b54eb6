/*
 * Shows a project image whose opacity follows a timer. Creation finds the image through the game
 * manager, loads its file and starts a fade from 0 to the requested opacity; each update advances
 * the timer and copies its integer value to the sprite.
 */
#include "animation/PlayerSprite.h"

#include <algorithm>
#include <cstdint>

#include "app/GameManager.h"
#include "data/ImageData.h"
#include "data/ProjectData.h"

namespace zerv {

engine::RefPtr<PlayerSprite::OpacityTimer> PlayerSprite::OpacityTimer::create() {
    engine::RefPtr<OpacityTimer> timer(new OpacityTimer());
    return timer->init(0) ? timer : nullptr;
}

bool PlayerSprite::OpacityTimer::init(int value) {
    if (!EventTimer::init()) return false;
    _value = _endValue = _startValue = _previousValue = value;
    setProcessingFunc([this](float) {
        _previousValue = _value;
        if (_startValue == _endValue) {
            _value = _endValue;
            return;
        }
        const float duration = getDuration();
        const float elapsed = getElapsed();
        // A weighted average of both ends: from 0 to 255 with duration 2 and elapsed 0.5 it gives
        // 127.5 / 2 = 63.75, stored as 63. A zero duration skips the division and takes the end
        // value.
        _value = duration > 0.0f ? static_cast<int>(((duration - elapsed) * static_cast<float>(_startValue) +
                                                     static_cast<float>(_endValue) * elapsed) /
                                                    duration)
                                 : _endValue;
    });
    setEndFunc([this] {
        _previousValue = _value;
        _value = _endValue;
    });
    return true;
}

void PlayerSprite::OpacityTimer::restart(int endValue, float seconds) {
    // A fade interrupted at 63 continues from 63, without a jump.
    _startValue = _value;
    _endValue = endValue;
    start(seconds);
}

engine::RefPtr<PlayerSprite> PlayerSprite::create(int imageId, int opacity, float seconds) {
    engine::RefPtr<PlayerSprite> sprite(new PlayerSprite());
    return sprite->init(imageId, opacity, seconds) ? sprite : nullptr;
}

bool PlayerSprite::init(int imageId, int opacity, float seconds) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    const data::ImageData* image =
        project && imageId >= 0 ? project->getImageData(static_cast<uint32_t>(imageId)) : nullptr;
    if (!image || !engine::Sprite::initWithFile(image->getFilename())) return false;
    _opacityTimer = OpacityTimer::create();
    if (!_opacityTimer) return false;
    _imageId = imageId;
    // Matches the new timer's value of 0, where the fade starts.
    setOpacity(0);
    _opacityTimer->restart(std::clamp(opacity, 0, 255), seconds);
    return true;
}

void PlayerSprite::update(float dt) {
    if (!_opacityTimer) return;
    _opacityTimer->update(dt);
    // The timer accepts end values outside a byte; without the clamp 256 would wrap to 0.
    setOpacity(static_cast<uint8_t>(std::clamp(_opacityTimer->getValue(), 0, 255)));
}

}  // namespace zerv
