/*
 * Drives the BGM volume from an interval action: initialisation stores the two end volumes, and
 * update writes the interpolated value to the audio manager while one exists.
 */
#include "presentation/FadeToBgmVolume.h"

#include "presentation/AudioManager.h"

engine::RefPtr<FadeToBgmVolume> FadeToBgmVolume::create(float duration, float startVolume,
                                                        float targetVolume) {
    engine::RefPtr<FadeToBgmVolume> action(new FadeToBgmVolume());
    return action->initWithDurationVolume(duration, startVolume, targetVolume) ? action : nullptr;
}

bool FadeToBgmVolume::initWithDurationVolume(float duration, float startVolume, float targetVolume) {
    if (!initWithDuration(duration)) return false;
    _startVolume = startVolume;
    _targetVolume = targetVolume;
    return true;
}

void FadeToBgmVolume::update(float t) {
    if (!AudioManager::hasInstance()) return;
    // Fading from 0.8 to 0.2, a progress of 0.5 writes about 0.5.
    AudioManager::getInstance()->setBgmVolume(_startVolume + (_targetVolume - _startVolume) * t, 0.0f);
}
